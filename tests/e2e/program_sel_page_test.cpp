/*
 * End-to-end tests of the elective-program N選M rule page, each run against a fresh demo database.
 * Each test opens a unit in the year-114 tree, drives the page with the user's own gestures (a
 * double-click adds a program, the Delete key removes one, typing M and pressing the save button
 * stores the rule), then reads back rule_program_selmas and rule_program_seldet through server
 * queries. Where it matters, a test also checks the rule name on the rule definition page and the
 * N選M cell of the program grid. Extra elective programs are seeded with elective_programs before
 * open_rule_of, so the page's first load lists them. One test adds a second connection with its
 * own workspace to race a first insert.
 */
#include "tests/e2e/rules_fixture.h"
#include "core/unit_kind.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/common/tab_pages.h"
#include "workspace/programs/program_page.h"
#include "workspace/programs/rule_definition_page.h"
#include "workspace/rules/program_sel_page.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace {

using namespace rules_fixture;
using Kind = DialogsRecorder::Kind;
using Shown = DialogsRecorder::Shown;

// SQL conditions that pick out one unit's rule rows. rules() and the seeding updates paste them
// into where clauses as text, so they must stay valid SQL fragments.
const QString ma_unit = QStringLiteral("rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114B0001'");
const QString ph_unit = QStringLiteral("rule_year = 114 and dep_id = 'PH__' and depyr_code = '2200114B0001'");

// List texts as the page shows them: the program id, a colon, then the name.
const QString computing = QStringLiteral("1140000006:計算數學學程");
const QString teaching = QStringLiteral("1140000007:數學教育學程");

// Elective programs of a class added for a test, numbered from 1140000900.
QString elective_programs(const QString &dep_id, const QString &depyr_code, int count)
{
    // The inserts are joined with spaces into one batch, sent by a single server.query call.
    // Example: count 2 for MA__ gives ids 1140000900 and 1140000901, names 選修學程1 and 選修學程2, and
    // program_seq 100 and 110. Each row is type 3, 選, 9 credits, at 系 level, with program_dna
    // equal to its id.
    QString batch;
    for (int i = 0; i < count; ++i)
        batch += QStringLiteral("insert into velm_dbase..rule_program_basic (program_id, rule_year, dep_id, depyr_code, "
                                "program_type_id, program_must_sele, program_credit, program_name, unit_level, "
                                "program_seq, program_dna) values (%1, 114, '%2', '%3', 3, '選', 9, '選修學程%4', "
                                "'系', %5, %1) ")
                     .arg(1140000900 + i)
                     .arg(dep_id, depyr_code)
                     .arg(i + 1)
                     .arg(100 + i * 10);
    return batch;
}

// The page 專業選修學程N選M of a class chosen in the tree of 114.
class ProgramSelPageTest : public WorkspaceTest {
protected:
    // The window comes from WorkspaceTest, so this reference is bound while the fixture is built
    // and stays valid for the whole test.
    ProgramSelPage &page = *window.program_sel_page;

    void open_rule_of(const QStringList &path)
    {
        open_unit(path);
        ASSERT_TRUE(tab_shown(window.Tab_prgsel));
        // Going to the program tab and back makes the rule tab current again, which reloads it
        // (see the reload test), so each test starts from the stored rule.
        activate_tab(window.Tab_program);
        activate_tab(window.Tab_prgsel);
        // Dialogs are cleared so later expectations see only what the test itself causes.
        dialogs.clear();
    }

    static void select(QListWidget *list, const QString &text)
    {
        // An exact match that must be unique. A failed ASSERT in this void helper returns only
        // from the helper, not from the test.
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->setCurrentItem(found.first());
        list->scrollToItem(found.first());
    }

    // A mouse double-click on the elective program, as the user adds it.
    void add_program(const QString &text)
    {
        const QList<QListWidgetItem *> found = page.List_sele->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        double_click(page.List_sele, found.first());
    }

    // The Delete key on a program of the rule.
    void remove_program(const QString &text)
    {
        select(page.List_sele_nm, text);
        // Delete acts on the current item, which select has just set.
        QTest::keyClick(page.List_sele_nm, Qt::Key_Delete);
    }

    void save(const QString &m)
    {
        // Only M is typed. N is left for the page to count from the rule's list.
        page.e_prgsel_m->setText(m);
        // Clearing first makes dialogs.shown() hold just the messages of this save.
        dialogs.clear();
        page.btn_prgsel_save->click();
    }

    // The unit's rule rows as key|n|m, and the programs of the rule with the key they hang on.
    QStringList rules(const QString &unit) const
    {
        QStringList rows;
        // Each stored rule row becomes key|n|m, for example "1140000201|3|2".
        for (const QStringList &row : server.query(QStringLiteral("select program_selmas_id, program_n, program_m "
                                                                  "from velm_dbase..rule_program_selmas where %1")
                                                       .arg(unit))
                                          .rows)
            rows << row.join(u'|');
        return rows;
    }
    QStringList details(const QString &selmas_id) const
    {
        // Ordered by program_id, so expectations compare sorted ids whatever order the programs
        // were added in.
        return server.column(QStringLiteral("select program_id from velm_dbase..rule_program_seldet "
                                            "where program_selmas_id = %1 order by program_id")
                                 .arg(selmas_id));
    }

    // The program grid's N選M cell of a program, or null when the grid has no such row.
    QString grid_rule_of(const QString &program_id) const
    {
        const StringGrid &grid = *window.program_page->adg_program;
        // Row 0 is the header row. Column 1 holds the program id and column 7 holds the N選M text.
        for (int row = 1; row < grid.RowCount(); ++row)
            if (grid.Cells(1, row) == program_id)
                return grid.Cells(7, row);
        // A null string tells a missing row apart from a row whose cell is the empty string.
        return {};
    }
};

TEST_F(ProgramSelPageTest, LoadShowsTheUnitsElectivesTheRulesProgramsAndTheStoredN)
{
    // N as stored, although the rule lists three programs.
    server.query(QStringLiteral("update velm_dbase..rule_program_selmas set program_n = 4 where %1").arg(ma_unit));
    // N is set to 4 while the rule lists three programs, so the expected 4 proves the page shows N
    // as stored rather than counting it.
    open_rule_of(ma_class);
    EXPECT_EQ(items_of(page.List_sele), QStringList({statistics, computing, teaching}));
    EXPECT_EQ(items_of(page.List_sele_nm), QStringList({statistics, computing, teaching}));
    EXPECT_EQ(page.e_prgsel_n->text(), "4");
    EXPECT_EQ(page.e_prgsel_m->text(), "2");
    EXPECT_EQ(page.e_selmas_id->text(), "1140000201");
    // N cannot be typed; the hidden key field and fetch button stay hidden in the page.
    EXPECT_FALSE(page.e_prgsel_n->isEnabled());
    EXPECT_FALSE(page.e_selmas_id->isVisibleTo(&page));
    EXPECT_FALSE(page.btn_getprgsel->isVisibleTo(&page));

    // A unit without electives or rule: everything empty.
    choose(ph_class);
    // Choosing another unit replaces everything the page showed, even when that unit has nothing
    // to show.
    EXPECT_TRUE(items_of(page.List_sele).isEmpty());
    EXPECT_TRUE(items_of(page.List_sele_nm).isEmpty());
    EXPECT_EQ(page.e_prgsel_n->text(), "");
    EXPECT_EQ(page.e_prgsel_m->text(), "");
    EXPECT_EQ(page.e_selmas_id->text(), "");
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(ProgramSelPageTest, EveryUnitShowsItsOwnRuleAndACollegeHasNoRuleTab)
{
    // A four-level path reaches a group under the master's class, which has a one-program rule of
    // its own, named 一選一 on the definition page.
    open_rule_of({QStringLiteral("理工學院"), QStringLiteral("數學系"), QStringLiteral("碩士班"), QStringLiteral("甲組")});
    EXPECT_EQ(items_of(page.List_sele_nm), QStringList({"1140000008:甲組專業學程"}));
    EXPECT_EQ(page.e_selmas_id->text(), "1140000202");
    EXPECT_EQ(window.rule_definition_page->e_program_nm->text(), "一選一");

    choose(se_class);
    // A college-level unit does not get the rule tab at all.
    EXPECT_FALSE(tab_shown(window.Tab_prgsel));
}

TEST_F(ProgramSelPageTest, ChoosingTheTabReloadsItAndDropsUnsavedAdditions)
{
    // The program is seeded before the first load so that List_sele offers it.
    server.query(elective_programs(QStringLiteral("MA__"), QStringLiteral("2100114B0001"), 1));
    open_rule_of(ma_class);
    add_program(QStringLiteral("1140000900:選修學程1"));
    EXPECT_EQ(page.List_sele_nm->count(), 4);

    // The user goes to another tab and back.
    activate_tab(window.tab_prg);
    QTabBar *tabs = window.Page_prg->tabBar();
    const int index = window.Page_prg->indexOf(window.Tab_prgsel);
    // A real mouse click on the tab bar lets the page's own tab-change handling run; it reloads
    // the page and drops the unsaved addition.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    ASSERT_EQ(window.Page_prg->currentWidget(), window.Tab_prgsel);
    EXPECT_EQ(items_of(page.List_sele_nm), QStringList({statistics, computing, teaching}));
    EXPECT_EQ(page.e_prgsel_n->text(), "3");
}

TEST_F(ProgramSelPageTest, DoubleClickAddsAProgramOnceAndCountsN)
{
    server.query(elective_programs(QStringLiteral("MA__"), QStringLiteral("2100114B0001"), 1));
    open_rule_of(ma_class);
    add_program(computing);
    // A program already in the rule is refused with a notice, and the rule list keeps its three
    // entries.
    EXPECT_EQ(dialogs.shown(),
              QList<Shown>({{Kind::Notice, computing + " 已列入『專業選修N選M學程』，重複選項，請確認!!"}}));
    EXPECT_EQ(page.List_sele_nm->count(), 3);

    add_program(QStringLiteral("1140000900:選修學程1"));
    EXPECT_EQ(page.List_sele_nm->count(), 4);
    // N follows the number of programs in the rule's list.
    EXPECT_EQ(page.e_prgsel_n->text(), "4");
    // Nothing is sent before 確定.
    EXPECT_EQ(details(QStringLiteral("1140000201")).size(), 3);
}

TEST_F(ProgramSelPageTest, FirstSaveInsertsTheRuleUnderANewKeyWithOneRowPerProgram)
{
    // The rule's programs are deleted before the rule, in one batch, leaving the unit with no rule
    // at all.
    server.query(QStringLiteral("delete from velm_dbase..rule_program_seldet where program_selmas_id = 1140000201 "
                                "delete from velm_dbase..rule_program_selmas where %1")
                     .arg(ma_unit));
    open_rule_of(ma_class);
    EXPECT_EQ(page.e_selmas_id->text(), "");
    add_program(teaching);
    add_program(statistics);
    save(QStringLiteral("1"));

    EXPECT_EQ(dialogs.shown(), QList<Shown>({{Kind::Notice, "新增完成!!"}}));
    // Rule year × 10,000,000 + the next number of the series.
    EXPECT_EQ(rules(ma_unit), QStringList({first_new_key + "|2|1"}));
    // The order of adding (teaching first) does not show, since details() sorts by id.
    EXPECT_EQ(details(first_new_key), QStringList({"1140000005", "1140000007"}));
    EXPECT_EQ(page.e_selmas_id->text(), first_new_key);
    EXPECT_EQ(window.rule_definition_page->e_program_nm->text(), "二選一");
    EXPECT_EQ(grid_rule_of("1140000005"), "2選1");
    // A program left out of the rule keeps an empty N選M cell in the grid.
    EXPECT_EQ(grid_rule_of("1140000006"), "");
    EXPECT_EQ(grid_rule_of("1140000007"), "2選1");
}

TEST_F(ProgramSelPageTest, RefusalsStopBeforeAnythingIsSent)
{
    // Each invalid M is refused. After each case the seeded rule must still read 3|2, so nothing
    // reached the server.
    const struct {
        const char *what;
        const char *m;
        Shown shown;
    } cases[] = {
        {"M above N", "4", {Kind::Notice, "選M不可大於科目N選!!"}},
        {"M empty", "", {Kind::Notice, "請填寫『選M』!!"}},
        {"M negative", "-1", {Kind::Notice, "『選M』不可為負數!!"}},
        {"M screened", "1--", {Kind::Notice, "中斷執行!輸入資料有安全疑慮!!"}},
        {"M not a number", "二", {Kind::Error, "'二' is not a valid integer value"}},
    };
    open_rule_of(ma_class);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        save(QString::fromUtf8(c.m));
        EXPECT_EQ(dialogs.shown(), QList<Shown>({c.shown}));
        EXPECT_EQ(rules(ma_unit), QStringList({"1140000201|3|2"}));
    }
    // M equal to N is a rule.
    save(QStringLiteral("3"));
    // M equal to N (3 of 3) is accepted and stored.
    EXPECT_EQ(rules(ma_unit), QStringList({"1140000201|3|3"}));
}

TEST_F(ProgramSelPageTest, UnitWithNothingChosenNeedsM)
{
    open_rule_of(ph_class);
    save({});
    EXPECT_EQ(dialogs.texts(), QStringList({"請填寫『選M』!!"}));
    // N is empty, so a typed M cannot be compared with it.
    save(QStringLiteral("1"));
    // With no programs N is empty, so converting it to an integer fails and shows this error
    // before any comparison with M.
    EXPECT_EQ(dialogs.shown(), QList<Shown>({{Kind::Error, "'' is not a valid integer value"}}));
    EXPECT_TRUE(rules(ph_unit).isEmpty());
}

TEST_F(ProgramSelPageTest, UpdateWritesNAndMAndAddsOnlyTheMissingPrograms)
{
    server.query(elective_programs(QStringLiteral("MA__"), QStringLiteral("2100114B0001"), 1));
    open_rule_of(ma_class);
    add_program(QStringLiteral("1140000900:選修學程1"));
    // The existing rule is updated: N becomes 4 from the list, and M is 3.
    save(QStringLiteral("3"));

    EXPECT_EQ(dialogs.shown(), QList<Shown>({{Kind::Notice, "修改完成!!"}}));
    EXPECT_EQ(rules(ma_unit), QStringList({"1140000201|4|3"}));
    EXPECT_EQ(details("1140000201"), QStringList({"1140000005", "1140000006", "1140000007", "1140000900"}));
    // The seeded rows stay as they were; the rule keeps its update date.
    EXPECT_EQ(server.column("select count(*) from velm_dbase..rule_program_seldet where program_selmas_id = 1140000201 "
                            "and create_date = '2025-02-17 09:00:00'"),
              QStringList({"3"}));
    EXPECT_EQ(server.column("select update_date from velm_dbase..rule_program_selmas where program_selmas_id = 1140000201"),
              QStringList({"2025-02-17 09:00:00.000"}));
    EXPECT_EQ(window.rule_definition_page->e_program_nm->text(), "四選三");
    EXPECT_EQ(grid_rule_of("1140000900"), "4選3");
}

TEST_F(ProgramSelPageTest, UpdateKeysTheProgramsByTheStoredRuleNotByTheHiddenField)
{
    server.query(elective_programs(QStringLiteral("MA__"), QStringLiteral("2100114B0001"), 1));
    open_rule_of(ma_class);
    // The hidden key field is tampered with. The save must still use the key read from the store,
    // and it rewrites the field afterwards.
    page.e_selmas_id->setText(QStringLiteral("999"));
    add_program(QStringLiteral("1140000900:選修學程1"));
    save(QStringLiteral("2"));
    EXPECT_EQ(details("1140000201"), QStringList({"1140000005", "1140000006", "1140000007", "1140000900"}));
    EXPECT_TRUE(details("999").isEmpty());
    EXPECT_EQ(page.e_selmas_id->text(), "1140000201");
}

TEST_F(ProgramSelPageTest, DeleteKeyAsksThenRemovesTheStoredProgramAtOnce)
{
    open_rule_of(ma_class);
    // The recorded question is answered no, so the list and the stored rows both stay as they
    // were.
    dialogs.answer({false});
    remove_program(computing);
    EXPECT_EQ(dialogs.shown(), QList<Shown>({{Kind::Question, "確定取消『" + computing + "』之學程N選M設定?"}}));
    EXPECT_EQ(page.List_sele_nm->count(), 3);
    EXPECT_EQ(details("1140000201").size(), 3);

    dialogs.clear();
    dialogs.answer({true});
    remove_program(computing);
    EXPECT_EQ(items_of(page.List_sele_nm), QStringList({statistics, teaching}));
    EXPECT_EQ(page.e_prgsel_n->text(), "2");
    EXPECT_EQ(page.e_prgsel_m->text(), "2");
    // Removal deletes the detail row at once, while N and M in the rule row wait for the save.
    EXPECT_EQ(details("1140000201"), QStringList({"1140000005", "1140000007"}));
    // N and M change only with 確定.
    EXPECT_EQ(rules(ma_unit), QStringList({"1140000201|3|2"}));

    // Other keys and a list without a selection do nothing.
    QTest::keyClick(page.List_sele_nm, Qt::Key_Backspace);
    page.List_sele_nm->clearSelection();
    // With no selection, Delete has no current program to act on and the list keeps two.
    QTest::keyClick(page.List_sele_nm, Qt::Key_Delete);
    EXPECT_EQ(page.List_sele_nm->count(), 2);
}

TEST_F(ProgramSelPageTest, RemovingEveryProgramAndSavingKeepsTheRuleAsZeroOfZero)
{
    open_rule_of(ma_class);
    // One yes answer is queued for each of the three removals.
    dialogs.answer({true, true, true});
    for (const QString &program : {statistics, computing, teaching})
        remove_program(program);
    EXPECT_EQ(page.e_prgsel_n->text(), "0");
    EXPECT_EQ(page.e_prgsel_m->text(), "0");
    // With N at 0 the typed M of 5 is replaced by 0 rather than refused, so the rule is stored as
    // 0 of 0.
    save(QStringLiteral("5")); // a typed M gives way to N 0
    EXPECT_EQ(page.e_prgsel_m->text(), "0");
    EXPECT_EQ(rules(ma_unit), QStringList({"1140000201|0|0"}));
    EXPECT_TRUE(details("1140000201").isEmpty());
    EXPECT_EQ(window.rule_definition_page->e_program_nm->text(), "零選零");
}

// Two users press 確定 for a unit without a rule at once, each having looked
// before the other inserted: the store keeps the first rule, and the second
// user is told so and shown it.
TEST_F(ProgramSelPageTest, TwoUsersCreatingTheRuleAtOnceEndWithOneRuleAndOneNotice)
{
    server.query(elective_programs(QStringLiteral("PH__"), QStringLiteral("2200114B0001"), 2));
    const QString first = QStringLiteral("1140000900:選修學程1");
    const QString second = QStringLiteral("1140000901:選修學程2");

    // The other user, on a connection of its own, with the unit's rule page filled.
    TDM other_dm;
    // The second user logs in over a connection of their own with the demo password, independent
    // of the fixture's window.
    other_dm.set_server(server.address(), server.port());
    ASSERT_TRUE(other_dm.connect_server(QStringLiteral("prog"), SeededServer::demoPassword()));
    Tf_kestrova other(other_dm);
    WorkContext::Unit unit;
    unit.rule_year = QStringLiteral("114");
    unit.dep_id = QStringLiteral("PH__");
    unit.depyr_code = QStringLiteral("2200114B0001");
    unit.unit_kind = unit_kind::department;
    // The unit is set directly, without the tree, giving the other workspace the same physics
    // class.
    other.set_unit(unit);
    ProgramSelPage &theirs = *other.program_sel_page;
    // The fetch button is hidden, so its click handler is called directly to load the page.
    theirs.btn_getprgselClick();
    // The other user's rule holds only the first program, with M 1.
    double_click(theirs.List_sele, theirs.List_sele->findItems(first, Qt::MatchExactly).first());
    theirs.e_prgsel_m->setText(QStringLiteral("1"));

    open_rule_of(ph_class);
    add_program(first);
    add_program(second);
    // Their 確定 runs while this one waits for its look at the store: the
    // server is held until both have asked, so this one's wait is a long one.
    const pid_t server_pid = pid_t(server.process().serverPid());
    // SIGSTOP freezes the server process, so neither save gets an answer until both requests are
    // waiting.
    ASSERT_EQ(::kill(server_pid, SIGSTOP), 0);
    // The queued call runs the other user's save once the event loop turns, which happens while
    // this user's save is waiting.
    QMetaObject::invokeMethod(&theirs, [&theirs] { theirs.btn_prgsel_save->click(); }, Qt::QueuedConnection);
    // After 200 ms the server resumes, and both waiting requests go on.
    QTimer::singleShot(200, [server_pid] { ::kill(server_pid, SIGCONT); });
    save(QStringLiteral("2"));

    EXPECT_EQ(dialogs.texts(), QStringList({"新增完成!!", "本單位本學年度的專業選修學程N選M已由其他使用者新增，"
                                                         "畫面已重新取出目前的設定，請確認後再修改!!"}));
    // The store keeps a single rule: the other user's, with one program and M 1. This page reloads
    // and shows that rule instead of its own two programs.
    EXPECT_EQ(rules(ph_unit), QStringList({first_new_key + "|1|1"}));
    EXPECT_EQ(details(first_new_key), QStringList({"1140000900"}));
    EXPECT_EQ(items_of(page.List_sele_nm), QStringList({first}));
    EXPECT_EQ(page.e_selmas_id->text(), first_new_key);
    EXPECT_EQ(grid_rule_of("1140000900"), "1選1");
}

TEST_F(ProgramSelPageTest, TenProgramsThreeToChoose)
{
    server.query(elective_programs(QStringLiteral("PH__"), QStringLiteral("2200114B0001"), 10));
    open_rule_of(ph_class);
    ASSERT_EQ(page.List_sele->count(), 10);
    // All ten seeded programs are added, giving N 10.
    for (int row = 0; row < 10; ++row)
        add_program(page.List_sele->item(row)->text());
    save(QStringLiteral("3"));
    EXPECT_EQ(rules(ph_unit), QStringList({first_new_key + "|10|3"}));
    EXPECT_EQ(details(first_new_key).size(), 10);
    // The rule definition page names the rule in Chinese numerals, so 10 choose 3 reads 十選三.
    EXPECT_EQ(window.rule_definition_page->e_program_nm->text(), "十選三");

    // Choosing the unit again shows the stored rule on both pages.
    choose(ph_class);
    // Choosing the same unit again reloads both pages from the store.
    EXPECT_EQ(window.rule_definition_page->e_program_nm->text(), "十選三");
    EXPECT_EQ(page.e_prgsel_n->text(), "10");
    EXPECT_EQ(page.List_sele_nm->count(), 10);
}

} // namespace
