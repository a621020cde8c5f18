/*
 * Renders a page model as one HTML string. A stylesheet comes first, then a fixed-size div per
 * page and an absolutely positioned div per item, all measured in mm. export_html encodes that
 * string as UTF-8 and writes it through write_export_file, so failures surface as ExportError.
 */
#include "reports/html_export.h"
#include "reports/export_file.h"
#include "reports/text_measure.h"

namespace report {

namespace {

QString mm(double value)
{
    // Two decimals plus the unit, for example 6.7 → "6.70mm".
    return QString::number(value, 'f', 2) + QStringLiteral("mm");
}

QString text_align(Qt::Alignment align)
{
    // Centre is tested before right. Any other alignment, including none, falls back to left.
    if (align & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (align & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

QString borders(int frame)
{
    // Each framed side gets a 0.26 mm black line. The .i class uses border-box, so borders stay
    // inside the item's width and height.
    static const QString line = QStringLiteral(":0.26mm solid #000;");
    QString css;
    if (frame & FrameLeft)
        css += QStringLiteral("border-left") + line;
    if (frame & FrameTop)
        css += QStringLiteral("border-top") + line;
    if (frame & FrameRight)
        css += QStringLiteral("border-right") + line;
    if (frame & FrameBottom)
        css += QStringLiteral("border-bottom") + line;
    return css;
}

QString item_block(const Item &item)
{
    QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                        .arg(mm(item.rect.left()), mm(item.rect.top()), mm(item.rect.width()), mm(item.rect.height()));
    style += borders(item.frame);
    QString body;
    // Items with no lines get only their box and borders, such as empty framed cells.
    if (!item.lines.isEmpty()) {
        // The top padding is the first line's offset within the item, so text starts where the
        // layout measured it. The font list puts report_font's resolved family first and the
        // model's family second.
        style += QStringLiteral("font-family:'%1','%2';font-size:%3px;%4line-height:%5;text-align:%6;"
                                "padding:%7 %8 0 %8;")
                     .arg(report_font(item.font).family(), item.font.family, QString::number(item.font.px),
                          item.font.bold ? QStringLiteral("font-weight:bold;") : QString(), mm(item.line_height),
                          text_align(item.align), mm(first_line_top(item) - item.rect.top()), mm(text_padding_x));
        QStringList lines;
        // Each line is escaped so characters like < and & show literally. white-space:pre keeps
        // its spaces, and lines are joined with <br>.
        for (const QString &line : item.lines)
            lines << line.toHtmlEscaped();
        body = lines.join(QStringLiteral("<br>"));
    }
    return QStringLiteral("<div class=\"i\" style=\"%1\">%2</div>\n").arg(style, body);
}

} // namespace

QString html_document(const PageModel &model, const QString &title)
{
    // Each page div takes the paper size and ends with a page break. In print, the grey background
    // and the gaps between sheets are removed.
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n<style>\n"
        "body{background:#888;margin:0;padding:8mm 0}\n"
        ".p{position:relative;overflow:hidden;background:#fff;margin:0 auto 8mm;width:%2;height:%3;"
        "page-break-after:always}\n"
        ".i{position:absolute;box-sizing:border-box;white-space:pre;overflow:hidden;color:#000}\n"
        "@media print{body{background:none;padding:0}.p{margin:0}}\n"
        "</style></head><body>\n")
                       .arg(title.toHtmlEscaped(), mm(model.paper.width()), mm(model.paper.height()));
    for (const Page &page : model.pages) {
        html += QStringLiteral("<div class=\"p\">\n");
        for (const Item &item : page.items)
            html += item_block(item);
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body></html>\n");
    return html;
}

void export_html(const PageModel &model, const QString &path, const QString &title)
{
    write_export_file(path, html_document(model, title).toUtf8());
}

} // namespace report
