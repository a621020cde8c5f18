/*
 * Drives the rule definition page end to end against a fresh demo database. Each test opens a
 * class with open_page_of, types credits, presses save and then checks two things: the dialogs the
 * recorder caught and the rows that stored() reads back from rule_basic_definition. Both helpers
 * clear the recorder first, so each expectation sees only the dialogs of the step that follows.
 * The tests cover loading and defaults, the order of refusals, insert versus update, how notes are
 * stored, a row deleted during a save, a year that is no number, Enter handling, the note radio
 * reset and report-only mode.
 */
#include "core/input_screen.h"
#include "statements/sql_literal.h"
#include "tests/support/workspace_fixture.h"
#include "widgets/color_button.h"
#include "workspace/common/tab_pages.h"
#include "workspace/rules/program_sel_page.h"
#include "workspace/programs/rule_definition_page.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <utility>

namespace {

// A class of the demo year 114 and its path in the office's unit tree.
struct Unit {
    // dep_id and depyr_code, together with rule_year 114, are the key that stored() and the direct
    // server queries filter on.
    const char *dep_id;
    const char *depyr_code;
    // The node names from the tree's top down, handed to open_unit and choose.
    QStringList path;
};
const Unit mathematics{"MA__", "2100114B0001", {"理工學院", "數學系", "學士班"}}; // has a definition
const Unit physics{"PH__", "2200114B0001", {"理工學院", "物理系", "學士班"}};     // has none
// A college's class, which CollegeMaySaveZeroCredits shows may save three zero credits that a
// department's class is refused.
const Unit science_college{"SE__", "2000114B0001", {"理工學院", "理工學院學士班"}}; // a college (院)

using Kind = DialogsRecorder::Kind;
using Shown = DialogsRecorder::Shown;

// A fresh copy of the demo database on a real server; the test logs in
// through the log-in tab and chooses its class in the unit tree.
class RuleDefinitionPageTest : public WorkspaceTest {
protected:
    RuleDefinitionPage &page() { return *window.rule_definition_page; }

    // Logged in as the office, the class chosen and its definition page shown.
    void open_page_of(const Unit &unit)
    {
        // The unit must be chosen before the tabs show, and Tab_bs must be active before its
        // sub-tab tab_bs_mas can be activated.
        open_unit(unit.path);
        activate_tab(window.Tab_bs);
        activate_tab(window.tab_bs_mas);
        // Any notice raised while opening is dropped, so tests see only what their own actions
        // show.
        dialogs.clear();
    }

    void type_credits(const QString &graduate, const QString &must, const QString &general)
    {
        page().e_graduate_credit->setText(graduate);
        page().e_bs_must_credit->setText(must);
        page().e_bs_general_credit->setText(general);
    }

    void save()
    {
        // Clearing before the click leaves dialogs.shown() holding exactly the dialogs of this
        // save.
        dialogs.clear();
        page().ColorButton17->click();
    }

    // The stored rows of the unit for year 114, each as its columns joined by "|".
    QStringList stored(const Unit &unit, const QString &columns = QStringLiteral(
                           "graduate_credit, bs_must_credit, bs_general_credit, rule_memo, rule_engmemo"))
    {
        QStringList rows;
        // columns goes into the select list unquoted, so callers may pass "*". Joining with "|"
        // keeps empty columns visible: a row with empty notes reads "0|0|0||".
        for (const QStringList &row :
             server.query(QStringLiteral("select %1 from velm_dbase..rule_basic_definition where rule_year = 114 "
                                         "and dep_id = '%2' and depyr_code = '%3'")
                              .arg(columns, QString::fromUtf8(unit.dep_id), QString::fromUtf8(unit.depyr_code)))
                 .rows)
            rows << row.join(u'|');
        return rows;
    }
};

// Choosing physics without reopening the tab reloads the page. A class with no row gets 128/0/0
// and empty texts, and no dialog.
TEST_F(RuleDefinitionPageTest, ChosenUnitShowsItsDefinitionAndAUnitWithoutOneTheDefaults)
{
    open_page_of(mathematics);
    EXPECT_EQ(page().e_graduate_credit->text(), "128");
    EXPECT_EQ(page().e_bs_must_credit->text(), "60");
    EXPECT_EQ(page().e_bs_general_credit->text(), "28");
    EXPECT_EQ(page().e_program_nm->text(), "三選二");
    EXPECT_TRUE(page().e_rule_memo->toPlainText().startsWith("一、本系學生須修畢基礎科學學程。"));
    EXPECT_TRUE(page().e_rule_engmemo->toPlainText().contains("The department's minimum"));

    choose(physics.path);
    EXPECT_EQ(page().e_graduate_credit->text(), "128");
    EXPECT_EQ(page().e_bs_must_credit->text(), "0");
    EXPECT_EQ(page().e_bs_general_credit->text(), "0");
    EXPECT_EQ(page().e_program_nm->text(), "");
    EXPECT_EQ(page().e_rule_memo->toPlainText(), "");
    EXPECT_EQ(page().e_rule_engmemo->toPlainText(), "");
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// Besides the credit and note defaults, clear_rule_fields empties e_selmas_id on the program
// selection page, which is filled after opening mathematics.
TEST_F(RuleDefinitionPageTest, ClearPutsTheDefaultsAndEmptiesTheProgramRuleKey)
{
    open_page_of(mathematics);
    EXPECT_FALSE(window.program_sel_page->e_selmas_id->text().isEmpty());
    window.clear_rule_fields();
    EXPECT_EQ(page().e_graduate_credit->text(), "128");
    EXPECT_EQ(page().e_bs_must_credit->text(), "0");
    EXPECT_EQ(page().e_bs_general_credit->text(), "0");
    EXPECT_EQ(page().e_rule_memo->toPlainText(), "");
    EXPECT_EQ(page().e_rule_engmemo->toPlainText(), "");
    EXPECT_EQ(window.program_sel_page->e_selmas_id->text(), "");
}

TEST_F(RuleDefinitionPageTest, RefusalsStopBeforeAnythingIsWritten)
{
    // Each case types one credit triple and expects exactly one Notice. Emptiness or zero is
    // checked per field in the order graduation, required, general, so an all-empty triple names
    // graduation. Non-numbers, spaces only, full-width points, a minus sign and exponents get the
    // numeric message. A quote or an SQL word gets sql_alert_msg instead.
    const struct {
        const char *what;
        const char *graduate;
        const char *must;
        const char *general;
        QString message;
    } cases[] = {
        {"graduation credits 0", "0", "60", "28", "請填寫『最低畢業學分』!!"},
        {"graduation credits empty", "", "60", "28", "請填寫『最低畢業學分』!!"},
        {"required credits 0", "128", "0", "28", "請填寫『必修學分』!!"},
        {"general credits 0", "128", "60", "0", "請填寫『通識學分』!!"},
        {"the first empty field is named", "", "", "", "請填寫『最低畢業學分』!!"},
        {"graduation credits not a number", "12a", "60", "28", "『最低畢業學分』須為數字，請確認!!"},
        {"required credits only spaces", "128", "  ", "28", "『必修學分』須為數字，請確認!!"},
        {"general credits with a full-width point", "128", "60", "２８．５", "『校核心課程』須為數字，請確認!!"},
        {"negative graduation credits", "-128", "60", "28", "『最低畢業學分』須為數字，請確認!!"},
        {"required credits with an exponent", "128", "6e1", "28", "『必修學分』須為數字，請確認!!"},
        {"an SQL word in a credit", "128;drop", "60", "28", sql_alert_msg},
        {"a quote in a credit", "128", "6'0", "28", sql_alert_msg},
    };
    open_page_of(mathematics);
    // A snapshot of every column before the loop; comparing it afterwards proves that no refused
    // case wrote anything.
    const QStringList before = stored(mathematics, QStringLiteral("*"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        type_credits(QString::fromUtf8(c.graduate), QString::fromUtf8(c.must), QString::fromUtf8(c.general));
        save();
        EXPECT_EQ(dialogs.shown(), QList<Shown>({{Kind::Notice, c.message}}));
        // A refusal leaves the typed texts in the fields.
        EXPECT_EQ(page().e_graduate_credit->text(), QString::fromUtf8(c.graduate)); // the fields keep their texts
    }
    EXPECT_EQ(stored(mathematics, QStringLiteral("*")), before);
}

TEST_F(RuleDefinitionPageTest, CollegeMaySaveZeroCredits)
{
    open_page_of(science_college);
    type_credits(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    save();
    EXPECT_EQ(dialogs.shown(), QList<Shown>({{Kind::Notice, "新增成功!!"}}));
    // Three zero credits, then the two empty notes.
    EXPECT_EQ(stored(science_college), QStringList{"0|0|0||"});
}

TEST_F(RuleDefinitionPageTest, UnitWithoutARowInsertsOnceAndUpdatesAfter)
{
    open_page_of(physics);
    EXPECT_TRUE(stored(physics).isEmpty());

    // Two zeros are not the text "0"; full-width digits are stored as digits.
    type_credits(QStringLiteral("１２８"), QStringLiteral("00"), QStringLiteral(" 2.5"));
    page().e_rule_memo->setPlainText(QStringLiteral("物理系"));
    save();
    // The first save inserts; the second finds the row and updates it, so stored() still returns
    // one row.
    EXPECT_EQ(dialogs.shown(), QList<Shown>({{Kind::Notice, "新增成功!!"}}));
    EXPECT_EQ(stored(physics), QStringList{"128|0|2.5|物理系|"});

    page().e_bs_must_credit->setText(QStringLiteral("40"));
    save();
    EXPECT_EQ(dialogs.shown(), QList<Shown>({{Kind::Notice, "修改成功!!"}}));
    EXPECT_EQ(stored(physics), QStringList{"128|40|2.5|物理系|"});
}

TEST_F(RuleDefinitionPageTest, NotesKeepApostrophesOnceAndStoreColonsFullWidth)
{
    open_page_of(mathematics);
    // The notes are not screened: SQL words in them are plain text.
    const QString memo = QStringLiteral("一、Students' projects: two\n二、'引號' 與 delete = 1");
    // The doubled apostrophe is stored doubled, the single ones stay single, and each ASCII colon
    // comes back as a full-width colon.
    const QString engmemo = QStringLiteral("It's: 2 O''Neil");
    page().e_rule_memo->setPlainText(memo);
    page().e_rule_engmemo->setPlainText(engmemo);
    save();
    EXPECT_EQ(dialogs.shown(), QList<Shown>({{Kind::Notice, "修改成功!!"}}));
    EXPECT_EQ(stored(mathematics, QStringLiteral("rule_memo, rule_engmemo")),
              QStringList{"一、Students' projects： two\n二、'引號' 與 delete = 1|It's： 2 O''Neil"});
    // After a save the page still shows the typed text; only choosing the class again reads the
    // stored, converted note.
    EXPECT_EQ(page().e_rule_memo->toPlainText(), memo); // not reloaded

    choose(mathematics.path);
    EXPECT_EQ(page().e_rule_engmemo->toPlainText(), "It's： 2 O''Neil");
}

TEST_F(RuleDefinitionPageTest, LongNoteIsReadWholeSoASaveKeepsIt)
{
    // About 11400 bytes in the server's code page, over the old 8000-byte cut.
    QString memo;
    // 300 numbered lines. sql_text quotes the memo for the direct update that puts it in the row
    // before the page opens.
    for (int line = 0; line < 300; ++line)
        memo += QStringLiteral("第%1行：課程規劃說明文字重要相關事項\n").arg(line, 3, 10, QLatin1Char('0'));
    server.query(QStringLiteral("update velm_dbase..rule_basic_definition set rule_memo = %1 "
                                "where rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114B0001'")
                     .arg(sql_text(memo)));

    open_page_of(mathematics);
    EXPECT_EQ(page().e_rule_memo->toPlainText(), memo);
    save();
    EXPECT_EQ(dialogs.shown(), QList<Shown>({{Kind::Notice, "修改成功!!"}}));
    EXPECT_EQ(stored(mathematics, QStringLiteral("rule_memo")), QStringList{memo});
}

TEST_F(RuleDefinitionPageTest, UpdateThatFindsNoRowAnymoreIsReportedAsAFailure)
{
    open_page_of(mathematics);
    // Another client deletes the row between the save's query and its update.
    bool deleted = false;
    // The hook runs when the save scrolls q_title, after the save has read the row. std::exchange
    // makes only the first call delete it; later calls return at once.
    dm.q_title.AfterScroll = [&] {
        if (std::exchange(deleted, true))
            return;
        server.query(QStringLiteral("delete from velm_dbase..rule_basic_definition "
                                    "where rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114B0001'"));
    };
    save();
    // The hook is unset right after the save so that later queries in the test do not run it.
    dm.q_title.AfterScroll = nullptr;
    EXPECT_TRUE(deleted);
    EXPECT_EQ(dialogs.shown(),
              QList<Shown>({{Kind::Notice, "修改失敗!!查無本單位的基本資料，請重新取出資料!!"}}));
    // The save reports failure and does not fall back to an insert, so no row remains.
    EXPECT_TRUE(stored(mathematics).isEmpty());
}

TEST_F(RuleDefinitionPageTest, RuleYearThatIsNoNumberEndsTheSaveWithTheConversionError)
{
    open_page_of(physics);
    type_credits(QStringLiteral("128"), QStringLiteral("40"), QStringLiteral("20"));
    // change_unit rewrites the working unit's rule_year to a text that does not convert. The save
    // then ends in one Error dialog and inserts nothing.
    change_unit([](WorkContext::Unit &unit) { unit.rule_year = QStringLiteral("11４x"); });
    save();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().kind, Kind::Error);
    EXPECT_TRUE(stored(physics).isEmpty());
}

TEST_F(RuleDefinitionPageTest, EnterInACreditFieldMovesToTheNextField)
{
    open_page_of(mathematics);
    page().e_graduate_credit->setFocus();
    // Return in the graduation field moves focus to the required-credit field without saving, so
    // no dialog appears.
    QTest::keyClick(page().e_graduate_credit, Qt::Key_Return);
    EXPECT_TRUE(page().e_bs_must_credit->hasFocus());
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(RuleDefinitionPageTest, EveryPageChangeBringsBackTheChineseNote)
{
    open_page_of(mathematics);
    RuleDefinitionPage &p = page();
    // The starting state: the chinese radio checked, GroupBox3 shown and GroupBox14 hidden.
    EXPECT_TRUE(p.RadioGroup1_chinese->isChecked());
    EXPECT_TRUE(p.GroupBox3->isVisible());
    EXPECT_FALSE(p.GroupBox14->isVisible());

    // One sibling sub-tab and one top-level tab, so both kinds of page change are covered.
    for (QWidget *elsewhere : {window.tab_bs_det, window.Tab_program}) {
        SCOPED_TRACE(elsewhere->objectName().toStdString());
        // The click lands 8 pixels in from the radio's left edge at half its height, where a user
        // would click.
        QTest::mouseClick(p.RadioGroup1_english, Qt::LeftButton, {}, QPoint(8, p.RadioGroup1_english->height() / 2));
        EXPECT_FALSE(p.GroupBox3->isVisible());
        EXPECT_TRUE(p.GroupBox14->isVisible());

        // Leaving and coming back through Tab_bs and then tab_bs_mas resets the radio to chinese
        // and shows GroupBox3 again.
        activate_tab(elsewhere);
        activate_tab(window.Tab_bs);
        activate_tab(window.tab_bs_mas);
        EXPECT_TRUE(p.RadioGroup1_chinese->isChecked());
        EXPECT_TRUE(p.GroupBox3->isVisible());
        EXPECT_FALSE(p.GroupBox14->isVisible());
    }
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(RuleDefinitionPageTest, ReportOnlyModeLeavesThePageOutOfReach)
{
    // Department staff and a year other than the planning year 114.
    log_in("dept");
    // A year other than 114 as department staff puts the window in report-only mode.
    query_year(QStringLiteral("113"));
    // Department staff see their class at the top of the tree, so its path is a single name.
    choose({QStringLiteral("學士班")});
    // Choosing the class raises one notice; the rule tab stays hidden and only the print tab
    // Tab_prt is offered.
    EXPECT_EQ(dialogs.texts(Kind::Notice).size(), 1);
    EXPECT_FALSE(tab_shown(window.Tab_bs));
    EXPECT_TRUE(tab_shown(window.Tab_prt));
    EXPECT_FALSE(page().isVisible());
}

} // namespace
