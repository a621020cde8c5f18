// Each output carries the page model's texts: PDF read back with pdftotext,
// HTML and RTF read back as text.
#include "reports/html_export.h"
#include "reports/pdf_export.h"
#include "reports/report_layout.h"
#include "reports/rtf_export.h"
#include "tests/reports/export_readers.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

namespace {

// Texts a reader must find, in reading order, including what needs escaping.
const QStringList kTexts = {
    QStringLiteral("示範大學"),
    QStringLiteral("114學年度統計學程"),
    QStringLiteral("機率論 Probability"),
    QStringLiteral("Students' projects: <two> & {three} \\ four"),
};

// prepare turns the template and three data rows into pages. The title band holds kTexts, a footer
// holds the page number, and a 150-high data band shows one row's "name" field. The tests expect
// three pages, one per row.
PageModel two_page_model()
{
    ReportTemplate report;
    // This left margin appears in the HTML output as left:20.00mm.
    report.page.left = 20;
    const FontSpec font{QStringLiteral("細明體"), 13};
    Band &title = report.add_band(BandKind::ReportTitle, QStringLiteral("Title"), 30);
    for (int i = 0; i < kTexts.size(); ++i) {
        TextObject text;
        text.name = QStringLiteral("T%1").arg(i);
        text.rect = QRectF(0, i * 7, 180, 7);
        text.text = kTexts[i];
        // Only the first text uses the larger font and is centred; only the fourth, with the
        // characters that need escaping, is framed.
        text.font = i == 0 ? FontSpec{QStringLiteral("標楷體"), 21} : font;
        text.align = i == 0 ? Qt::AlignHCenter | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
        text.frame = i == 3 ? FrameAll : FrameNone;
        title.add(text);
    }
    TextObject page;
    page.name = QStringLiteral("Page");
    page.rect = QRectF(80, 0, 30, 6);
    // [#page] is replaced by the page number, giving 第1頁 to 第3頁 on the three pages.
    page.text = QStringLiteral("第[#page]頁");
    page.expand = true;
    page.font = font;
    report.add_band(BandKind::PageFooter, QStringLiteral("Foot"), 8).add(page);
    Band &rows = report.add_band(BandKind::MasterData, QStringLiteral("Rows"), 150);
    TextObject row;
    row.name = QStringLiteral("Row");
    row.rect = QRectF(0, 0, 180, 150);
    row.field = QStringLiteral("name");
    row.font = font;
    rows.add(row);
    ReportData data({QStringLiteral("name")});
    for (int i = 1; i <= 3; ++i)
        data.add_row({QStringLiteral("第%1列").arg(i)});
    return prepare(report, data);
}

TEST(ReportExport, PdfCarriesTheTextsWithEmbeddedFonts)
{
    QTemporaryDir dir;
    // Setting KEEP_EXPORTS to any non-empty value keeps the PDF on disk for inspection.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP_EXPORTS"));
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    const PageModel model = two_page_model();
    ASSERT_EQ(model.pages.size(), 3u);
    export_pdf(model, path, QStringLiteral("測試"));

    // pdftotext ends each page with a form feed, so the pages come out as separate parts.
    const QStringList pages = pdf_text(path).split(u'\f');
    ASSERT_GE(pages.size(), 3);
    QStringList first_page = kTexts;
    first_page << QStringLiteral("第1列") << QStringLiteral("第1頁");
    expect_in_order(pages[0], first_page);
    expect_in_order(pages[2], {QStringLiteral("第3列"), QStringLiteral("第3頁")});

    const QString fonts = run_tool(QStringLiteral("pdffonts"), {path});
    // The first two lines of pdffonts output are its header; every following line describes one
    // font.
    const QStringList rows = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(rows.isEmpty());
    for (const QString &row : rows)
        EXPECT_TRUE(row.contains(QStringLiteral(" yes "))) << "font not embedded: " << row.toStdString();
}

TEST(ReportExport, PdfToAPlaceThatCannotBeWrittenFails)
{
    // A directory that does not exist makes the write fail, and export_pdf must throw rather than
    // return.
    EXPECT_THROW(export_pdf(two_page_model(), QStringLiteral("/nonexistent/dir/report.pdf")), std::runtime_error);
}

TEST(ReportExport, HtmlCarriesTheTextsEscapedInPageOrder)
{
    const PageModel model = two_page_model();
    const QString html = html_document(model, QStringLiteral("統計學程"));
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    // One page div for each of the three pages.
    EXPECT_EQ(html.count(QStringLiteral("<div class=\"p\">")), 3);
    QStringList escaped;
    for (const QString &text : kTexts)
        escaped << text.toHtmlEscaped();
    escaped << QStringLiteral("第1列") << QStringLiteral("第1頁") << QStringLiteral("第2列") << QStringLiteral("第3頁");
    expect_in_order(html, escaped);
    EXPECT_TRUE(html.contains(QStringLiteral("left:20.00mm;top:10.00mm;width:180.00mm;height:7.00mm;")));

    QTemporaryDir dir;
    export_html(model, dir.filePath(QStringLiteral("r.html")));
    QFile file(dir.filePath(QStringLiteral("r.html")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // export_html is given no title here, so the file is compared with html_document called
    // without a title.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), html_document(model));
}

TEST(ReportExport, RtfIsAsciiAndCarriesTheTextsInReadingOrder)
{
    const QByteArray rtf = rtf_document(two_page_model());
    ASSERT_TRUE(rtf.startsWith("{\\rtf1"));
    // Every byte must be below 0x80; CJK text may appear only as escapes.
    for (const char c : rtf)
        ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80) << "non-ASCII byte in RTF";
    EXPECT_EQ(rtf.count('{'), rtf.count('}')) << "groups balance; text braces are escaped";
    // 示 is U+793A, which is 31034 in decimal.
    EXPECT_TRUE(rtf.contains("\\u31034?")) << "示 as a \\uN escape";

    const QStringList pages = rtf_plain_text(rtf).split(u'\f');
    // Three parts means two \sect breaks, one between each pair of pages.
    ASSERT_EQ(pages.size(), 3);
    QStringList first_page = kTexts;
    first_page << QStringLiteral("第1列") << QStringLiteral("第1頁");
    expect_in_order(pages[0], first_page);
    expect_in_order(pages[1], {QStringLiteral("第2列"), QStringLiteral("第2頁")});
}

TEST(ReportExport, RtfEscapesCharactersOutsideTheBasicPlane)
{
    EXPECT_EQ(rtf_text(QStringLiteral("a{b}\\")), QByteArray("a\\{b\\}\\\\"));
    // U+20000 is 0xD840 0xDC00 in UTF-16; read as signed 16-bit numbers, those are -10176 and
    // -9216.
    EXPECT_EQ(rtf_text(QString::fromUtf8("\xF0\xA0\x80\x80")), QByteArray("\\u-10176?\\u-9216?")) << "U+20000 as a surrogate pair";
}

} // namespace
