/*
 * Draws a prepared page model with a QPainter, converting its millimetre rectangles to device dots
 * at the device's resolution. paint_pages starts a device page for each model page after the
 * first. paint_page sets a pen one frame line wide, then for each item draws the flagged frame
 * sides and then the text. Each text line is shaped into glyph runs. When a DrawnText list is
 * given, every run appends its glyph texts in draw order, and the PDF text map later pairs these
 * with the file's text blocks.
 */
#include "reports/page_painter.h"
#include "reports/shaped_line.h"
#include "reports/text_measure.h"
#include "reports/units.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

namespace report {

namespace {

constexpr double frame_line_mm = 0.26; // one pixel at 96 dpi

QRectF dots(const QRectF &mm, double dpi)
{
    return {dots_from_mm(mm.left(), dpi), dots_from_mm(mm.top(), dpi), dots_from_mm(mm.width(), dpi),
            dots_from_mm(mm.height(), dpi)};
}

void paint_frame(QPainter &painter, const Item &item, double dpi)
{
    if (item.frame == FrameNone)
        return;
    const QRectF r = dots(item.rect, dpi);
    if (item.frame & FrameLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (item.frame & FrameTop)
        painter.drawLine(r.topLeft(), r.topRight());
    if (item.frame & FrameRight)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (item.frame & FrameBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

void paint_text(QPainter &painter, const Item &item, double dpi, DrawnText *drawn)
{
    if (item.lines.isEmpty())
        return;
    // Text wider than its object is cut at the object's sides; glyphs may
    // reach a little above and below their line.
    const double reach = mm_from_px96(item.font.px);
    const QRectF clip = dots(item.rect.adjusted(0, -reach, 0, reach), dpi);
    if (clip.isEmpty())
        return; // nothing of it would show, and a PDF would leave its glyphs out unseen by the text map
    painter.setClipRect(clip);
    const QFont font = report_font(item.font);
    double top = first_line_top(item);
    for (const QString &line : item.lines) {
        const QRectF line_rect = dots(QRectF(item.rect.left() + text_padding_x, top,
                                             item.rect.width() - 2 * text_padding_x, item.line_height),
                                      dpi);
        const ShapedLine shaped =
            shape_line(line, font, painter.device(), drawn ? GlyphTexts::Find : GlyphTexts::Skip);
        // Each shaped line is centred vertically in its line_height slot. Horizontally it starts
        // at the padded left edge, or is centred or pushed to the right edge by the alignment
        // flags.
        QPointF origin(line_rect.left(), line_rect.top() + (line_rect.height() - shaped.height) / 2);
        if (item.align & Qt::AlignHCenter)
            origin.rx() += (line_rect.width() - shaped.width) / 2;
        else if (item.align & Qt::AlignRight)
            origin.rx() += line_rect.width() - shaped.width;
        for (size_t r = 0; r < shaped.runs.size(); ++r) {
            painter.drawGlyphRun(origin, shaped.runs[r]);
            if (drawn)
                drawn->push_back(shaped.glyph_texts[r]);
        }
        top += item.line_height;
    }
    // Clipping is turned off so the next item is not cut to this one's rectangle.
    painter.setClipping(false);
}

} // namespace

void paint_page(QPainter &painter, const Page &page, double dpi, DrawnText *drawn)
{
    painter.save();
    QPen pen(Qt::black);
    pen.setWidthF(dots_from_mm(frame_line_mm, dpi));
    painter.setPen(pen);
    for (const Item &item : page.items) {
        paint_frame(painter, item, dpi);
        paint_text(painter, item, dpi, drawn);
    }
    painter.restore();
}

void paint_pages(QPainter &painter, QPagedPaintDevice &device, const PageModel &model, DrawnText *drawn)
{
    const double dpi = device.logicalDpiY();
    for (size_t p = 0; p < model.pages.size(); ++p) {
        if (p > 0)
            device.newPage();
        paint_page(painter, model.pages[p], dpi, drawn);
    }
}

} // namespace report
