/*
 * Checks the program overview print. prepare() stores the plan lines of the current unit in
 * rule_prt_tmp, reads them back and lays them out into a page model. The tests compare the stored
 * rows and the page items, and cover unsaved page fields, line wrapping, a rollback after a failed
 * insert, and the report page's button. Each test first opens the program pages of a class.
 */
#include "core/tdm.h"
#include "middleware/client_errors.h"
#include "reports/overview_lines.h"
#include "reports/overview_report.h"
#include "reports/text_measure.h"
#include "tests/e2e/program_fixture.h"
#include "workspace/print/overview_print.h"
#include "workspace/print/print_page.h"
#include "workspace/programs/rule_definition_page.h"

#include <QDate>
#include <QPlainTextEdit>

#include <sqlite3.h>

namespace {

class OverviewPrintTest : public ProgramPageTest {
protected:
    // Reads back one unit's stored lines in ident order, which is the order they were inserted.
    QStringList stored_lines(const QString &dep_id, const QString &depyr_code)
    {
        return server.column(QStringLiteral("select prt_memo from velm_dbase..rule_prt_tmp where dep_id = '%1' "
                                            "and depyr_code = '%2' order by ident")
                                 .arg(dep_id, depyr_code));
    }

    // prepare() is called on the same object the report page prints with, so no preview window
    // opens.
    OverviewPrint &print = window.print_page->overview_print; // as the report page prints it
};

// The expected start of the mathematics plan: an empty first line, then the numbered sections,
// with sub-items indented by two full-width spaces.
const QStringList ma_lines = {
    "",
    "一、本系學士班最低畢業學分數128學分",
    "二、本系學士班主修領域(major)，由以下學程組成",
    "　　1.基礎科學學程(20學分)[院訂基礎學程]",
    "　　2.數學核心學程(30學分)",
    "　　3.應用數學學程(24學分)",
    "三、本系學士班專業選修學程",
    "　　1.統計學程(12學分)[三選二之一]",
    "　　2.計算數學學程(12學分)[三選二之一]",
    "　　3.數學教育學程(12學分)[三選二之一]",
    "四、校核心課程28 學分(語文9學分、資訊科技2學分、體育3學分、選修核心課程17學分)",
    "五、重要相關事項",
};

TEST_F(OverviewPrintTest, DepartmentPlanIsStoredReadBackAndLaidOut)
{
    open_programs_of(ma_class);
    server.query(QStringLiteral("insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) "
                                "values ('PH__', '2200114B0001', '物理系的行')"));

    // Printed twice, the second run must give the same result, and the row another unit stored
    // beforehand must stay untouched.
    for (int print_count = 1; print_count <= 2; ++print_count) {
        SCOPED_TRACE(print_count);
        const report::PageModel model = print.prepare();

        const QStringList stored = stored_lines(QStringLiteral("MA__"), QStringLiteral("2100114B0001"));
        // At least the fixed heading lines, one body line and the closing empty line.
        ASSERT_GT(stored.size(), ma_lines.size() + 2);
        EXPECT_EQ(stored.mid(0, ma_lines.size()), ma_lines);
        EXPECT_EQ(stored.last(), ""); // the closing empty line
        EXPECT_TRUE(stored.contains("一、本系學生須修畢基礎科學學程。"));
        EXPECT_EQ(stored_lines(QStringLiteral("PH__"), QStringLiteral("2200114B0001")), QStringList{"物理系的行"});

        ASSERT_EQ(model.pages.size(), 1u);
        const report::Page &page = model.pages[0];
        EXPECT_EQ(page.find(QStringLiteral("Memo1"))->text(), "數學系學士班114學年度學程規劃表");
        EXPECT_EQ(page.find(QStringLiteral("Memo7"))->text(), "示範大學");
        // Trimmed because only the date's text is compared, in yy/MM/dd form for today.
        EXPECT_EQ(page.find(QStringLiteral("Memo20"))->text().trimmed(),
                  QDate::currentDate().toString(QStringLiteral("yy/MM/dd")));
        // One printed row for every stored line.
        EXPECT_EQ(static_cast<int>(page.find_all(QStringLiteral("frxDBDataset3prt_memo")).size()), stored.size());
    }
    EXPECT_EQ(dialogs.texts(), QStringList{});
}

// The rule definition prints as the page shows it, saved or not.
TEST_F(OverviewPrintTest, UnsavedRuleDefinitionFieldsArePrinted)
{
    open_programs_of(ma_class);
    RuleDefinitionPage &rules = *window.rule_definition_page;
    rules.e_graduate_credit->setText(QStringLiteral("0"));
    rules.e_bs_must_credit->setText(QStringLiteral("0"));
    rules.e_rule_memo->setPlainText(QStringLiteral("Note: it's new"));
    rules.e_rule_engmemo->clear();

    print.prepare();

    const QStringList stored = stored_lines(QStringLiteral("MA__"), QStringLiteral("2100114B0001"));
    // A credit of "0" typed but not saved prints as blank spaces between the words.
    EXPECT_EQ(stored[1], "一、本系學士班最低畢業學分數  學分");
    EXPECT_EQ(stored[2], "二、本系學士班必修學分數至少  學分，由以下學程組成");
    // The memo's colon is stored widened to "："; three empty lines close the plan.
    EXPECT_EQ(stored.mid(stored.size() - 4), (QStringList{"Note： it's new", "", "", ""}));
}

TEST_F(OverviewPrintTest, CollegePlanShowsTheBasicProgramsCreditRange)
{
    open_programs_of(se_class);
    const report::PageModel model = print.prepare();
    const QStringList stored = stored_lines(QStringLiteral("SE__"), QStringLiteral("2000114B0001"));
    EXPECT_EQ(stored.mid(0, 7), (QStringList{"", "一、本院基礎學程", "　　1.基礎科學學程(20~24學分)", "二、跨領域學程",
                                             "　　1.跨域資料科學學程(15學分)", "三、專業選修學程", "四、重要相關事項"}));
    EXPECT_EQ(model.pages.at(0).find(QStringLiteral("Memo1"))->text(),
              "理工學院基礎學程及跨領域學程114學年度學程規劃表");
}

// Colons widen to "：" when a line is stored: a long English note full of
// them is wrapped as stored, so each stored line fits its row and prints on
// it whole, and nothing of the note is lost.
TEST_F(OverviewPrintTest, ALongEnglishNoteWithColonsFitsItsRowsAsStoredAndPrinted)
{
    open_programs_of(ma_class);
    const QString note = QStringLiteral(
        "Requirements: the basic science program: 20 credits; the core program: 30 credits; electives: two of "
        "three: statistics, computation, education; minimum: 128 credits: general education included: 28 credits: "
        "see the office: room 101: for the details: of every program: and its subjects: before you enrol.");
    window.rule_definition_page->e_rule_engmemo->setPlainText(note);

    const report::PageModel model = print.prepare();

    const QStringList stored = stored_lines(QStringLiteral("MA__"), QStringLiteral("2100114B0001"));
    report::TextMeasure measure;
    // The font the rows are printed in; every stored line must measure within overview_line_width
    // in it.
    const report::FontSpec print_font{QStringLiteral("細明體"), 13};
    for (const QString &line : stored)
        EXPECT_LE(measure.width(line, print_font), report::overview_line_width()) << line.toStdString();
    QStringList printed;
    for (const report::Page &page : model.pages)
        for (const report::Item *row : page.find_all(QStringLiteral("frxDBDataset3prt_memo"))) {
            // A row that needed a second line inside itself would mean the stored wrapping was too
            // wide.
            EXPECT_EQ(row->lines.size(), 1) << "wrapped inside its row, the rest cut off: " << row->text().toStdString();
            printed << row->text();
        }
    ASSERT_EQ(printed.size(), stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i)
        EXPECT_EQ(printed[i], u' ' + stored[i]);
    // With spaces removed on both sides, the whole note as stored by overview_stored_line must
    // appear across the joined lines, so wrapping lost nothing.
    EXPECT_TRUE(stored.join(QString()).remove(u' ').contains(report::overview_stored_line(note).remove(u' ')));
}

// A failing insert rolls the whole store back: the unit keeps its earlier
// lines and no preview is prepared.
TEST_F(OverviewPrintTest, AFailedInsertLeavesThePrintTableAsItWas)
{
    open_programs_of(ma_class);
    // Earlier lines for both units, so the test can check that the failed store restores them.
    server.query(QStringLiteral("insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) "
                                "values ('MA__', '2100114B0001', '上次的行')\n"
                                "insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) "
                                "values ('PH__', '2200114B0001', '物理系的行')"));
    // A fault the client cannot cause: the store fails halfway through the plan.
    sqlite3 *db = nullptr;
    // The server's SQLite file is opened directly to add a trigger that the client could not
    // create.
    ASSERT_EQ(sqlite3_open((server.dataDir() + QStringLiteral("/velm_dbase.db")).toUtf8().constData(), &db), SQLITE_OK);
    // The insert fails on the "五、重要相關事項" line, after the earlier plan lines were already inserted
    // in the same store.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER fail_notes BEFORE INSERT ON rule_prt_tmp "
                           "WHEN NEW.prt_memo = '五、重要相關事項' BEGIN SELECT RAISE(ABORT, 'forced'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    EXPECT_THROW(print.prepare(), ServerError);

    // The mathematics unit gets back only its earlier line, and the physics row is untouched.
    EXPECT_EQ(stored_lines(QStringLiteral("MA__"), QStringLiteral("2100114B0001")), QStringList{"上次的行"});
    EXPECT_EQ(stored_lines(QStringLiteral("PH__"), QStringLiteral("2200114B0001")), QStringList{"物理系的行"});
}

// The report page's button prints the plan into the preview; its exports
// propose a name with the year and the unit.
TEST_F(OverviewPrintTest, TheButtonOpensThePreviewOfThePlan)
{
    open_programs_of(ma_class);
    QStringList titles;
    QStringList file_stems;
    size_t pages = 0;
    // Replacing show_preview captures what would be shown without opening a window.
    window.print_page->show_preview = [&](const report::PageModel &model, const QString &title,
                                          const QString &file_stem) {
        titles << title;
        file_stems << file_stem;
        pages = model.pages.size();
    };
    window.print_page->ColorButton19->click();
    EXPECT_EQ(titles, QStringList{"列印學程總表"});
    EXPECT_EQ(file_stems, QStringList{"列印學程總表_114_數學系學士班"});
    EXPECT_EQ(pages, 1u);
    EXPECT_EQ(dialogs.texts(), QStringList{});
}

} // namespace
