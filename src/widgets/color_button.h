#pragma once
#include <QColor>
#include <QPushButton>

#include <functional>

// A push button that draws its own face so that it can carry a face colour and
// a caption colour of its own. A double click presses it a second time (the
// widget default turns the double click into a press).
class TColorButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE SetFontColor)

public:
    enum TOwnerDrawStateFlag {
        odSelected = 0x1, // pressed
        odFocused = 0x2,
        odDisabled = 0x4,
    };
    Q_DECLARE_FLAGS(TOwnerDrawState, TOwnerDrawStateFlag)

    // Called after the face is drawn, with the painter, the face rectangle and
    // the state, so that a window can draw on top of the face.
    using TDrawButtonEvent =
        std::function<void(TColorButton *sender, QPainter &canvas, const QRect &rect, TOwnerDrawState state)>;

    explicit TColorButton(QWidget *parent = nullptr);
    TColorButton(const QString &caption, QWidget *parent = nullptr);

    QColor Color() const { return color_; }
    void SetColor(const QColor &color);         // the face colour; aqua when created
    QColor FontColor() const { return font_color_; }
    void SetFontColor(const QColor &color);     // the caption colour; blue when created

    TDrawButtonEvent OnDrawButton;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The window's current default button: the default one, or the focused one.
    bool is_default_button() const;
    void DrawButton(QPainter &canvas, QRect rect, TOwnerDrawState state);

    QColor color_ = QColor(0, 255, 255);
    QColor font_color_ = Qt::blue;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TColorButton::TOwnerDrawState)
