/*
 * Paints a push button in a chosen fill and text colour. paintEvent turns the pressed, focus and
 * enabled states into owner-draw flags and calls DrawButton, which frames, bevels, fills and
 * labels the rect, then lets OnDrawButton draw over the result. The setters repaint only on a real
 * change.
 */
#include "widgets/color_button.h"

#include <QEvent>
#include <QPainter>
#include <qdrawutil.h>

TColorButton::TColorButton(QWidget *parent) : QPushButton(parent) {}

TColorButton::TColorButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {}

void TColorButton::SetColor(const QColor &color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void TColorButton::SetFontColor(const QColor &color)
{
    if (color == font_color_)
        return;
    font_color_ = color;
    update();
}

bool TColorButton::is_default_button() const
{
    // Focus alone makes this true.
    return isDefault() || hasFocus();
}

void TColorButton::paintEvent(QPaintEvent *)
{
    TOwnerDrawState state;
    if (isDown())
        state |= odSelected;
    if (hasFocus())
        state |= odFocused;
    if (!isEnabled())
        state |= odDisabled;
    QPainter canvas(this);
    canvas.setFont(font());
    DrawButton(canvas, rect(), state);
}

void TColorButton::DrawButton(QPainter &canvas, QRect rect, TOwnerDrawState state)
{
    const QRect given = rect;
    const bool pressed = state.testFlag(odSelected);
    const bool focused = state.testFlag(odFocused);
    const bool disabled = state.testFlag(odDisabled);
    const QPalette &colours = palette();

    if (is_default_button() || focused) {
        canvas.setPen(QPen(Qt::black, 1)); // the window frame
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(rect.adjusted(0, 0, -1, -1));
        // Each border drawn shrinks rect, so fill and text land inside every frame: a focused,
        // unpressed button loses 1 + 2 = 3 pixels per side.
        rect.adjust(1, 1, -1, -1);
    }
    if (pressed) {
        canvas.setPen(QPen(colours.color(QPalette::Dark), 1));
        canvas.setBrush(colours.color(QPalette::Button));
        canvas.drawRect(rect.adjusted(0, 0, -1, -1));
        rect.adjust(1, 1, -1, -1);
        // The one-pixel shift moves fill and text down and right so the press looks sunken.
        rect.translate(1, 1);
    } else {
        qDrawWinButton(&canvas, rect, colours, false, nullptr);
        rect.adjust(2, 2, -2, -2);
    }

    canvas.fillRect(rect, color_);

    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    if (disabled) {
        // Embossed, with the ampersand shown as it stands.
        canvas.setPen(colours.color(QPalette::Light));
        canvas.drawText(rect.translated(1, 1), flags, text());
        canvas.setPen(colours.color(QPalette::Dark));
        canvas.drawText(rect, flags, text());
    } else {
        canvas.setPen(font_color_);
        canvas.drawText(rect, flags | Qt::TextShowMnemonic, text());
    }

    // The hook gets the inner rect after fill and text, so it can draw over them.
    if (OnDrawButton)
        OnDrawButton(this, canvas, rect, state);

    if (is_default_button() && focused) {
        canvas.setPen(QPen(Qt::black, 1, Qt::DotLine));
        canvas.setBrush(Qt::NoBrush);
        // The dotted focus rectangle uses the untouched rect, inset 4 pixels, and is drawn last
        // over everything.
        canvas.drawRect(given.adjusted(4, 4, -5, -5));
    }
}

void TColorButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // Enable and font changes alter the painting without a palette change, so a repaint is
    // requested.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
}

