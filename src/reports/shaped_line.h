#pragma once
#include <QGlyphRun>
#include <QString>
#include <QStringList>

#include <vector>

class QFont;
class QPaintDevice;

namespace report {

// One line of text shaped for a paint device: the glyph runs that draw it
// (one per font the text falls back to), in device units with the line's
// top left corner at (0, 0).
struct ShapedLine {
    std::vector<QGlyphRun> runs;
    // With texts asked for: per run, the text each glyph stands for, in glyph
    // order: its character, a ligature's characters, or nothing for a second
    // glyph of one character.
    std::vector<QStringList> glyph_texts;
    double width = 0;  // the natural width of the text
    double height = 0; // ascent plus descent
};

enum class GlyphTexts { Skip, Find };

// The text is one line: it is never wrapped.
ShapedLine shape_line(const QString &text, const QFont &font, QPaintDevice *device, GlyphTexts texts = GlyphTexts::Skip);

} // namespace report
