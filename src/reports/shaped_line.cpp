#include "reports/shaped_line.h"

#include <QFont>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>
#include <optional>
#include <utility>

namespace report {

namespace {

// Whether two glyphs are one: the same glyph of the same font in the same
// place, as a glyph of the part of a line that one character makes stands
// where the whole line's glyph stands.
bool same_glyph(const QGlyphRun &a, qsizetype i, const QGlyphRun &b, qsizetype j)
{
    constexpr double tolerance = 0.01; // device units
    const QPointF pa = a.positions().at(i);
    const QPointF pb = b.positions().at(j);
    return a.glyphIndexes().at(i) == b.glyphIndexes().at(j) && a.rawFont() == b.rawFont()
        && std::abs(pa.x() - pb.x()) < tolerance && std::abs(pa.y() - pb.y()) < tolerance;
}

// The run and glyph of the whole line that draw the same glyph as a glyph of
// a part of it; none when the line has no such glyph.
std::optional<std::pair<size_t, qsizetype>> locate(const std::vector<QGlyphRun> &runs, const QGlyphRun &part,
                                                   qsizetype j)
{
    for (size_t r = 0; r < runs.size(); ++r)
        for (qsizetype i = 0; i < runs[r].glyphIndexes().size(); ++i)
            if (same_glyph(runs[r], i, part, j))
                return std::pair(r, i);
    return std::nullopt;
}

// Each character (a surrogate pair as one) asks the layout which glyphs
// draw it; the first of them takes its text, so the characters of a
// ligature join on its one glyph.
std::vector<QStringList> find_glyph_texts(const QTextLayout &layout, const std::vector<QGlyphRun> &runs)
{
    std::vector<QStringList> texts;
    for (const QGlyphRun &run : runs)
        texts.emplace_back(run.glyphIndexes().size());
    const QString &text = layout.text();
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        for (const QGlyphRun &part : layout.glyphRuns(static_cast<int>(at), static_cast<int>(length))) {
            if (part.glyphIndexes().isEmpty())
                continue;
            if (const auto found = locate(runs, part, 0)) {
                texts[found->first][found->second] += text.mid(at, length);
                break;
            }
        }
        at += length;
    }
    return texts;
}

} // namespace

ShapedLine shape_line(const QString &text, const QFont &font, QPaintDevice *device, GlyphTexts texts)
{
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();

    ShapedLine shaped;
    if (!line.isValid())
        return shaped;
    shaped.width = line.naturalTextWidth();
    shaped.height = line.ascent() + line.descent();
    for (const QGlyphRun &run : layout.glyphRuns())
        if (!run.glyphIndexes().isEmpty())
            shaped.runs.push_back(run);
    if (texts == GlyphTexts::Find)
        shaped.glyph_texts = find_glyph_texts(layout, shaped.runs);
    return shaped;
}

} // namespace report
