#pragma once
#include <QByteArray>
#include <QStringList>

#include <vector>

namespace report {

// The text of every glyph drawn, one list per glyph run in drawing order.
using DrawnText = std::vector<QStringList>;

// A PDF's text map gives each glyph one character, found from the font
// alone: a glyph that several characters share reads as the lowest of them
// (示 as the Kangxi radical ⽰) and a glyph that shaping chose (the digits of
// "2002") reads as nothing. This appends an update to a PDF that QPdfWriter
// wrote, in which the text map of every font is made from what was drawn:
// each text block of the pages, in order, is one run of `drawn`, each glyph
// of it one entry. Raises std::runtime_error when the blocks do not match
// the runs, so a PDF never carries a map that reads wrong.
QByteArray with_drawn_text_map(const QByteArray &pdf, const DrawnText &drawn);

} // namespace report
