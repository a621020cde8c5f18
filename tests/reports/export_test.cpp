// Each output carries the page model's texts: PDF read back with pdftotext,
// HTML and RTF read back as text.
#include "reports/html_export.h"
#include "reports/pdf_export.h"
#include "reports/report_layout.h"
#include "reports/rtf_export.h"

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

PageModel two_page_model()
{
    ReportTemplate report;
    report.page.left = 20;
    const FontSpec font{QStringLiteral("細明體"), 13};
    Band &title = report.add_band(BandKind::ReportTitle, QStringLiteral("Title"), 30);
    for (int i = 0; i < kTexts.size(); ++i) {
        TextObject text;
        text.name = QStringLiteral("T%1").arg(i);
        text.rect = QRectF(0, i * 7, 180, 7);
        text.text = kTexts[i];
        text.font = i == 0 ? FontSpec{QStringLiteral("標楷體"), 21} : font;
        text.align = i == 0 ? Qt::AlignHCenter | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
        text.frame = i == 3 ? FrameAll : FrameNone;
        title.add(text);
    }
    TextObject page;
    page.name = QStringLiteral("Page");
    page.rect = QRectF(80, 0, 30, 6);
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

QString squeezed(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.replace(blanks, QStringLiteral(" "));
}

// The texts in order: each found after the previous one.
void expect_in_order(const QString &document, const QStringList &texts)
{
    qsizetype from = 0;
    for (const QString &text : texts) {
        const qsizetype at = document.indexOf(text, from);
        EXPECT_GE(at, 0) << "missing or out of order: " << text.toStdString();
        if (at >= 0)
            from = at + text.size();
    }
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// RTF to plain text: groups and control words dropped, \uN? decoded,
// \line and \par as line ends, \sect as a page break (form feed).
QString rtf_plain_text(const QByteArray &rtf)
{
    const qsizetype fonts = rtf.indexOf("{\\fonttbl");
    const QByteArray body = rtf.mid(rtf.indexOf("}\n", fonts) + 2);
    QString text;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '{' || c == '}' || c == '\n')
            continue;
        if (c != '\\') {
            text += QLatin1Char(c);
            continue;
        }
        const char next = i + 1 < body.size() ? body[i + 1] : '\0';
        if (next == '\\' || next == '{' || next == '}') {
            text += QLatin1Char(next);
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < body.size() && std::isalpha(static_cast<unsigned char>(body[end])))
            ++end;
        const QByteArray word = body.mid(i + 1, end - i - 1);
        qsizetype number_end = end;
        while (number_end < body.size() && (body[number_end] == '-' || std::isdigit(static_cast<unsigned char>(body[number_end]))))
            ++number_end;
        const QByteArray number = body.mid(end, number_end - end);
        if (number_end < body.size() && body[number_end] == ' ')
            ++number_end; // the delimiting space belongs to the control word
        if (word == "u") {
            text += QChar(static_cast<char16_t>(static_cast<qint16>(number.toInt())));
            ++number_end; // the ? fallback
        } else if (word == "line" || word == "par") {
            text += u'\n';
        } else if (word == "sect") {
            text += u'\f';
        }
        i = number_end - 1;
    }
    return text;
}

TEST(ReportExport, PdfCarriesTheTextsWithEmbeddedFonts)
{
    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP_EXPORTS"));
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    const PageModel model = two_page_model();
    ASSERT_EQ(model.pages.size(), 3u);
    export_pdf(model, path, QStringLiteral("測試"));

    // The PDF's text map gives some ideographs as the Kangxi radical of the
    // same glyph (示 as U+2F70); compatibility normalisation folds them back.
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                             .normalized(QString::NormalizationForm_KC);
    const QStringList pages = text.split(u'\f');
    ASSERT_GE(pages.size(), 3);
    QStringList first_page = kTexts;
    first_page << QStringLiteral("第1列") << QStringLiteral("第1頁");
    expect_in_order(squeezed(pages[0]), first_page);
    expect_in_order(squeezed(pages[2]), {QStringLiteral("第3列"), QStringLiteral("第3頁")});

    const QString fonts = run(QStringLiteral("pdffonts"), {path});
    const QStringList rows = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(rows.isEmpty());
    for (const QString &row : rows)
        EXPECT_TRUE(row.contains(QStringLiteral(" yes "))) << "font not embedded: " << row.toStdString();
}

TEST(ReportExport, PdfToAPlaceThatCannotBeWrittenFails)
{
    EXPECT_THROW(export_pdf(two_page_model(), QStringLiteral("/nonexistent/dir/report.pdf")), std::runtime_error);
}

TEST(ReportExport, HtmlCarriesTheTextsEscapedInPageOrder)
{
    const PageModel model = two_page_model();
    const QString html = html_document(model, QStringLiteral("統計學程"));
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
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
    EXPECT_EQ(QString::fromUtf8(file.readAll()), html_document(model));
}

TEST(ReportExport, RtfIsAsciiAndCarriesTheTextsInReadingOrder)
{
    const QByteArray rtf = rtf_document(two_page_model());
    ASSERT_TRUE(rtf.startsWith("{\\rtf1"));
    for (const char c : rtf)
        ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80) << "non-ASCII byte in RTF";
    EXPECT_EQ(rtf.count('{'), rtf.count('}')) << "groups balance; text braces are escaped";
    EXPECT_TRUE(rtf.contains("\\u31034?")) << "示 as a \\uN escape";

    const QStringList pages = rtf_plain_text(rtf).split(u'\f');
    ASSERT_EQ(pages.size(), 3);
    QStringList first_page = kTexts;
    first_page << QStringLiteral("第1列") << QStringLiteral("第1頁");
    expect_in_order(pages[0], first_page);
    expect_in_order(pages[1], {QStringLiteral("第2列"), QStringLiteral("第2頁")});
}

TEST(ReportExport, RtfEscapesCharactersOutsideTheBasicPlane)
{
    EXPECT_EQ(rtf_text(QStringLiteral("a{b}\\")), QByteArray("a\\{b\\}\\\\"));
    EXPECT_EQ(rtf_text(QString::fromUtf8("\xF0\xA0\x80\x80")), QByteArray("\\u-10176?\\u-9216?")) << "U+20000 as a surrogate pair";
}

} // namespace
