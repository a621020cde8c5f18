#pragma once
#include "reports/report_template.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QStringList>

namespace report {

// The resolution at which text is measured and the PDF is written, so that
// the lines wrapped in the page model are the lines that print.
inline constexpr int layout_dpi = 1200;

// The font a renderer uses for a spec: the family through the font table,
// the size in points, hinting off so every device measures alike.
QFont report_font(const FontSpec &spec);

// Wraps and measures text with the metrics of a layout_dpi device.
class TextMeasure {
public:
    TextMeasure();

    double line_height(const FontSpec &spec);              // mm
    double width(const QString &line, const FontSpec &spec); // mm
    // The lines of a text: each CR LF, LF or CR ends a line; with word_wrap,
    // lines longer than width_mm break at word boundaries, or anywhere in a
    // word (CJK) wider than the width. Never empty: an empty text is one empty line.
    QStringList wrap(const QString &text, const FontSpec &spec, double width_mm, bool word_wrap);

private:
    const QFont &font(const FontSpec &spec);

    QImage m_device;
    QHash<QString, QFont> m_fonts;
};

} // namespace report
