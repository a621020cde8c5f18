// Both reports of the demo exported as the preview exports them and read
// back with the readers a user has: pdftotext and pdffonts for the PDF, an
// HTML parser, an RTF reader.
#include "reports/report_export.h"
#include "tests/reports/export_readers.h"
#include "tests/support/workspace_fixture.h"
#include "widgets/color_button.h"
#include "workspace/print/print_page.h"
#include "workspace/programs/rule_definition_page.h"

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace report;

namespace {

const QStringList mathematics{"理工學院", "數學系", "學士班"};

struct Exported {
    const char *report;
    PageModel model;
    QString title;
};

class DemoExportsTest : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        dir.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP_EXPORTS")); // to look at them
        page().show_preview = [this](const PageModel &model, const QString &title, const QString &) {
            shown.push_back({"", model, title});
        };
        open_unit(mathematics);
    }

    PrintPage &page() { return *window.print_page; }

    // 列印學程明細 of 統計學程 (MA2002, a subject without a code, MA@001 of
    // 2.5 credits, a rule group, notes with a quote and a colon) and
    // 列印學程總表 of the class.
    std::vector<Exported> both_reports()
    {
        page().cmb_bs_prt->setCurrentIndex(page().cmb_bs_prt->findText(QStringLiteral("1140000005:"), Qt::MatchStartsWith));
        page().ColorButton18->click();
        page().ColorButton19->click();
        EXPECT_EQ(dialogs.texts(), QStringList{});
        if (shown.size() != 2)
            throw std::runtime_error("the two previews did not open");
        shown[0].report = "detail";
        shown[1].report = "overview";
        return shown;
    }

    QString export_to(const Exported &exported, ExportFormat format)
    {
        const QString path = dir.filePath(QString::fromUtf8(exported.report) + export_kind(format).suffix);
        export_report(exported.model, format, path, exported.title);
        return path;
    }

    QTemporaryDir dir;
    std::vector<Exported> shown;
};

// The lines of a page's items in the order they are drawn.
QStringList drawn_lines(const Page &page)
{
    QStringList lines;
    for (const Item &item : page.items)
        lines << item.lines;
    return lines;
}

QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST_F(DemoExportsTest, PdfTextIsTheDrawnTextCharacterForCharacter)
{
    // What a search or a copy must find whole: ideographs that share a glyph
    // with a radical, codes with digits, credits, colons widened on storing.
    const QStringList detail_texts = {"示範大學", "114學年度統計學程", "一、規劃單位:數學系學士班", "列印日期:",
                                      "二、依重要相關事項，修滿下列科目達12學分，完成本學程", "機率論", "Probability",
                                      "數理統計", "Mathematical Statistics", "迴歸分析", "Regression Analysis",
                                      "MA2002", "MA@001", "2.5", "**以下科目3選2至少需修習(5.5)學分",
                                      "Students' projects: two", "系所主管："};
    const QStringList overview_texts = {"示範大學", "數學系學士班114學年度學程規劃表", "一、本系學士班最低畢業學分數128學分",
                                        "2.數學核心學程(30學分)", "1.統計學程(12學分)[三選二之一]",
                                        "四、校核心課程28 學分(語文9學分、資訊科技2學分、體育3學分、選修核心課程17學分)",
                                        "五、重要相關事項", "The department's minimum： 128 credits."};
    for (const Exported &exported : both_reports()) {
        SCOPED_TRACE(exported.report);
        const QString path = export_to(exported, ExportFormat::Pdf);
        const QString text = pdf_text(path);
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        ASSERT_EQ(pages.size(), static_cast<qsizetype>(exported.model.pages.size()));
        for (size_t p = 0; p < exported.model.pages.size(); ++p)
            EXPECT_EQ(without_blanks(pages[static_cast<qsizetype>(p)]),
                      without_blanks(drawn_lines(exported.model.pages[p]).join(QString())))
                << "page " << p + 1;
        for (const QString &expected : exported.report == std::string("detail") ? detail_texts : overview_texts)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString();

        const QStringList fonts = run_tool(QStringLiteral("pdffonts"), {path}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        ASSERT_FALSE(fonts.isEmpty());
        for (const QString &font : fonts)
            EXPECT_TRUE(font.contains(QStringLiteral(" yes "))) << "not embedded: " << font.toStdString();
    }
}

// A plan whose notes end on the last row of page 2, read back from its PDF:
// two pages, each with more than its footer, the notes' last line on the last.
TEST_F(DemoExportsTest, ALongPlanEndsOnThePageOfItsLastText)
{
    const auto note = [](int number) { return QStringLiteral("第%1條　修習本學程應依本校規定辦理。").arg(number); };
    RuleDefinitionPage &rules = *window.rule_definition_page;
    const auto print_plan = [&](int notes) {
        QStringList lines;
        for (int i = 1; i <= notes; ++i)
            lines << note(i);
        rules.e_rule_memo->setPlainText(lines.join(u'\n'));
        rules.e_rule_engmemo->clear();
        shown.clear();
        page().ColorButton19->click();
        if (shown.size() != 1)
            throw std::runtime_error("no preview opened");
        shown[0].report = "overview";
        return shown[0];
    };

    // Where the notes start and how many rows the first two pages hold.
    const PageModel probe = print_plan(100).model;
    ASSERT_GE(probe.pages.size(), 3u);
    int rows_before_notes = -1;
    int rows_on_two_pages = 0;
    for (size_t p = 0; p < 2; ++p)
        for (const Item *row : probe.pages[p].find_all(QStringLiteral("frxDBDataset3prt_memo"))) {
            if (row->text().trimmed() == note(1))
                rows_before_notes = rows_on_two_pages;
            ++rows_on_two_pages;
        }
    ASSERT_GT(rows_before_notes, 0);

    const int notes = rows_on_two_pages - rows_before_notes;
    const Exported plan = print_plan(notes);
    const QStringList pages = pdf_text(export_to(plan, ExportFormat::Pdf)).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(plan.model.pages.size(), 2u);
    for (qsizetype p = 0; p < pages.size(); ++p) {
        QString body = without_blanks(pages[p]);
        for (const QString &footer : {QStringLiteral("系所主管："), QStringLiteral("院長："), QString::number(p + 1)})
            body.remove(footer);
        EXPECT_FALSE(body.isEmpty()) << "page " << p + 1 << " holds its footer alone";
    }
    EXPECT_TRUE(without_blanks(pages[1]).contains(without_blanks(note(notes))));
}

TEST_F(DemoExportsTest, HtmlAndRtfCarryEveryDrawnLine)
{
    for (const Exported &exported : both_reports()) {
        SCOPED_TRACE(exported.report);
        QTextDocument html;
        html.setHtml(QString::fromUtf8(file_bytes(export_to(exported, ExportFormat::Html))));
        const QStringList rtf_pages = rtf_plain_text(file_bytes(export_to(exported, ExportFormat::Rtf))).split(u'\f');
        ASSERT_EQ(rtf_pages.size(), static_cast<qsizetype>(exported.model.pages.size()));

        QStringList all_lines;
        for (size_t p = 0; p < exported.model.pages.size(); ++p) {
            const QStringList lines = drawn_lines(exported.model.pages[p]);
            for (const QString &line : lines)
                EXPECT_TRUE(rtf_pages[static_cast<qsizetype>(p)].contains(line)) << "RTF page " << p + 1 << ": "
                                                                                 << line.toStdString();
            all_lines << lines;
        }
        // The HTML's blocks follow the drawing order, page after page.
        EXPECT_EQ(without_blanks(html.toPlainText()), without_blanks(all_lines.join(QString())));
    }
}

} // namespace
