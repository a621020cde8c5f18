// The text map written from the glyphs drawn, checked on a PDF of one line.
#include "reports/page_painter.h"
#include "reports/pdf_text_map.h"
#include "reports/text_measure.h"
#include "tests/reports/export_readers.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

namespace {

// Ideographs that share a glyph with a radical, a code whose digits shaping
// substitutes, a full-width colon.
const QString line = QStringLiteral("示範大學 長 MA2002 至：目");

struct Painted {
    QByteArray pdf; // as QPdfWriter wrote it
    DrawnText drawn;
};

Painted paint_line()
{
    Item item;
    item.rect = QRectF(20, 20, 170, 8);
    item.lines = {line};
    item.line_height = 5;
    item.font = {QStringLiteral("細明體"), 13};
    PageModel model;
    model.pages.push_back(Page{{item}});

    Painted painted;
    QBuffer buffer(&painted.pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(layout_dpi);
    QPainter painter(&writer);
    paint_pages(painter, writer, model, &painted.drawn);
    painter.end();
    return painted;
}

QString text_of(const QByteArray &pdf)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("line.pdf")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    return pdf_text(file.fileName());
}

TEST(PdfTextMap, EachGlyphReadsAsTheCharacterDrawnWithIt)
{
    const Painted painted = paint_line();
    QString drawn;
    for (const QStringList &run : painted.drawn)
        drawn += run.join(QString());
    EXPECT_EQ(drawn, line) << "every character is the text of one glyph drawn";

    EXPECT_EQ(without_blanks(text_of(with_drawn_text_map(painted.pdf, painted.drawn))), without_blanks(line));
}

// A map that does not follow what the pages show would read wrong: it is refused.
TEST(PdfTextMap, RunsThatAreNotTheTextBlocksAreRefused)
{
    const Painted painted = paint_line();
    DrawnText one_run_less = painted.drawn;
    one_run_less.pop_back();
    DrawnText one_glyph_less = painted.drawn;
    one_glyph_less.back().removeLast();
    DrawnText one_run_more = painted.drawn;
    one_run_more.push_back({QStringLiteral("x")});
    for (const DrawnText &drawn : {one_run_less, one_glyph_less, one_run_more})
        EXPECT_THROW(with_drawn_text_map(painted.pdf, drawn), std::runtime_error);
    EXPECT_THROW(with_drawn_text_map(QByteArray("not a PDF"), painted.drawn), std::runtime_error);
}

} // namespace
