/*
 * Measures and wraps report text with fonts made for a 1x1 image set to layout_dpi, so widths come
 * from the resolution the PDF is written at. Fonts are cached by their spec, and wrap uses a
 * QTextLayout only for paragraphs wider than the box.
 */
#include "reports/text_measure.h"
#include "core/font_map.h"
#include "reports/units.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace report {

namespace {

// Line spacing as a multiple of the font size: Noto CJK's own spacing is much
// looser than the Windows faces the layouts were drawn for.
constexpr double line_spacing_factor = 1.2;

QString font_key(const FontSpec &spec)
{
    // The key joins family, size and boldness, so specs that differ only in bold get separate
    // fonts.
    return spec.family + u'|' + QString::number(spec.px) + (spec.bold ? QStringLiteral("|b") : QStringLiteral("|"));
}

double mm_from_dots(double dots)
{
    // 1200 dots are one inch, 25.4 mm.
    return dots / layout_dpi * mm_per_inch;
}

} // namespace

QFont report_font(const FontSpec &spec)
{
    QFont font = mapped_font(spec.family);
    // Points are 72 to the inch, so 13 px at 96 dpi becomes 9.75 pt.
    font.setPointSizeF(pt_from_px96(spec.px));
    if (spec.bold)
        font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

TextMeasure::TextMeasure() : m_device(1, 1, QImage::Format_ARGB32)
{
    // QImage keeps whole dots per metre: 1200 / 25.4 * 1000 = 47244.09 is stored as 47244.
    const int dots_per_metre = static_cast<int>(std::lround(layout_dpi / mm_per_inch * 1000));
    m_device.setDotsPerMeterX(dots_per_metre);
    m_device.setDotsPerMeterY(dots_per_metre);
}

const QFont &TextMeasure::font(const FontSpec &spec)
{
    const QString key = font_key(spec);
    auto found = m_fonts.find(key);
    if (found == m_fonts.end())
        found = m_fonts.insert(key, QFont(report_font(spec), &m_device));
    return *found;
}

double TextMeasure::line_height(const FontSpec &spec)
{
    // 13 px is 3.44 mm, so its line is 4.13 mm.
    return mm_from_px96(spec.px) * line_spacing_factor;
}

double TextMeasure::width(const QString &line, const FontSpec &spec)
{
    return mm_from_dots(QFontMetricsF(font(spec), &m_device).horizontalAdvance(line));
}

QStringList TextMeasure::wrap(const QString &text, const FontSpec &spec, double width_mm, bool word_wrap)
{
    static const QRegularExpression line_end(QStringLiteral("\r\n|\n|\r"));
    const QStringList paragraphs = text.split(line_end);
    if (!word_wrap)
        return paragraphs;

    const QFont &measured_font = font(spec);
    const double width_dots = std::max(0.0, width_mm) / mm_per_inch * layout_dpi;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    for (const QString &paragraph : paragraphs) {
        // Paragraphs that fit, and empty ones, are kept whole without a layout; an empty paragraph
        // still yields one line.
        if (paragraph.isEmpty() || width(paragraph, spec) <= width_mm) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, measured_font, &m_device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width_dots);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace report
