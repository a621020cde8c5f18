/*
 * Turns a page model into RTF text and writes it out. rtf_document walks the pages and places each
 * item as a frame positioned on the page, built from the helpers below, while it collects the font
 * families it meets. The font table is then written ahead of the body, and each family's index is
 * its place in that collection order.
 */
#include "reports/rtf_export.h"
#include "reports/export_file.h"
#include "reports/text_measure.h"
#include "reports/units.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

QByteArray twips(double mm)
{
    // RTF has 1440 twips to the inch: 10 mm gives 10 / 25.4 * 1440 = 566.9, rounded to 567.
    return QByteArray::number(std::lround(mm / mm_per_inch * 1440));
}

QByteArray alignment(Qt::Alignment align)
{
    // Centering is tested first, so a value with both centre and right flags centres; anything
    // else, justify included, gives left.
    if (align & Qt::AlignHCenter)
        return "\\qc";
    if (align & Qt::AlignRight)
        return "\\qr";
    return "\\ql";
}

QByteArray borders(int frame)
{
    static const QByteArray line = "\\brdrs\\brdrw15\\brsp0";
    QByteArray rtf;
    if (frame & FrameLeft)
        rtf += "\\brdrl" + line;
    if (frame & FrameTop)
        rtf += "\\brdrt" + line;
    if (frame & FrameRight)
        rtf += "\\brdrr" + line;
    if (frame & FrameBottom)
        rtf += "\\brdrb" + line;
    return rtf;
}

// Items top to bottom, left to right, as a reader follows the page.
std::vector<const Item *> reading_order(const Page &page)
{
    std::vector<const Item *> items;
    for (const Item &item : page.items)
        items.push_back(&item);
    std::stable_sort(items.begin(), items.end(), [](const Item *a, const Item *b) {
        // Tops within 0.01 mm count as one row and are ordered by left edge; stable_sort keeps
        // page order for exact ties.
        if (std::abs(a->rect.top() - b->rect.top()) > 0.01)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    return items;
}

} // namespace

QByteArray rtf_text(const QString &text)
{
    QByteArray rtf;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            rtf += '\\';
            rtf += static_cast<char>(unit);
        } else if (unit >= 0x20 && unit < 0x7f) {
            rtf += static_cast<char>(unit);
        } else {
            rtf += "\\u" + QByteArray::number(static_cast<qint16>(unit)) + '?';
        }
    }
    return rtf;
}

QByteArray rtf_document(const PageModel &model)
{
    QStringList fonts;
    QByteArray body;
    for (size_t p = 0; p < model.pages.size(); ++p) {
        if (p > 0)
            body += "\\sect\\sectd\\sbkpage\n";
        for (const Item *item : reading_order(model.pages[p])) {
            const QString family = report_font(item->font).family();
            if (!fonts.contains(family))
                fonts << family;
            const QStringList &lines = item->lines;
            // The negative \absh and \sl ask for exact frame height and line spacing; \fs counts
            // half points, so 13 px, which is 9.75 pt, gives 20.
            body += "{\\pard\\plain\\pvpg\\phpg\\posx" + twips(item->rect.left()) + "\\posy" + twips(item->rect.top())
                + "\\absw" + twips(item->rect.width()) + "\\absh-" + twips(item->rect.height()) + borders(item->frame)
                + alignment(item->align) + "\\li" + twips(text_padding_x) + "\\ri" + twips(text_padding_x) + "\\sb"
                + twips(std::max(0.0, first_line_top(*item) - item->rect.top())) + "\\sl-" + twips(item->line_height)
                + "\\slmult0\\f" + QByteArray::number(fonts.indexOf(family)) + "\\fs"
                + QByteArray::number(std::lround(pt_from_px96(item->font.px) * 2)) + (item->font.bold ? "\\b " : " ");
            for (int i = 0; i < lines.size(); ++i)
                body += (i > 0 ? "\\line " : "") + rtf_text(lines[i]);
            body += "\\par}\n";
        }
        body += "\\pard\\plain\\par\n"; // the anchor of the page's frames
    }

    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n{\\fonttbl";
    for (int f = 0; f < fonts.size(); ++f)
        rtf += "{\\f" + QByteArray::number(f) + "\\fnil\\fcharset136 " + rtf_text(fonts[f]) + ";}";
    rtf += "}\n\\paperw" + twips(model.paper.width()) + "\\paperh" + twips(model.paper.height())
        + "\\margl0\\margr0\\margt0\\margb0\n";
    return rtf + body + "}\n";
}

void export_rtf(const PageModel &model, const QString &path)
{
    write_export_file(path, rtf_document(model));
}

} // namespace report
