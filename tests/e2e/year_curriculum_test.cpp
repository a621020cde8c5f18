/*
 * End-to-end tests of the year-curriculum browser panel, which is opened from the subject tab. The
 * panel picks a department, a class and optionally a program and a typed name, lists matching
 * program subjects in a grid, and turns a double click on a row into an armed add on the subject
 * page. YearCurriculumTest shares one seeded server across its suite because its tests only read.
 * Its helpers drive combo boxes the way a user does and read the StringGrid, whose row 0 is the
 * heading. TakeOverSaveTest reruns the same suite hooks so that its save lands on a server of its
 * own, and TakeOverStoreTest takes a fresh demo per test to inspect the stored rule tables. Each
 * test calls open_browser first, then query, then double_click, then the save.
 */
#include "core/input_screen.h"
#include "tests/e2e/modal_driver.h"
#include "widgets/color_button.h"
#include "tests/e2e/program_fixture.h"
#include "workspace/common/tab_pages.h"
#include "workspace/shell/unit_panel.h"
#include "workspace/subjects/pre_subject_page.h"
#include "workspace/subjects/subject_page.h"
#include "workspace/subjects/year_curriculum_panel.h"

#include <QListWidget>

#include <QHeaderView>
#include <QLabel>

namespace {

// Rows added to the demo for these tests: a department whose class has a
// short code, a subject in the G class 甲組, and rows of the mathematics
// class's program rule that list 統計學程 again and 應用數學學程 twice.
const char *const browser_test_seed = R"sql(
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114700, 114001, 'D', 'VW__', '7700114D0000', '短碼系', 1, NULL, NULL, 20, '')
INSERT INTO ACADEMIC..tbZT_DEPYEAR (year, depyr_id, parent, d_type, dep_code, depyr_code, dep_name, dep_level, aa_flag, s1_class, dorder, location) VALUES (114, 114701, 114700, 'B', 'VW__', 'VW114B1', '短碼班', 2, '2', NULL, 1, '')
INSERT INTO velm_dbase..rule_program_basic (program_id, rule_year, dep_id, depyr_code, program_type_id, program_must_sele, program_credit, program_name, unit_level, program_seq) VALUES (1140000090, 114, 'VW__', 'VW114B1', 3, '選', 3, '短碼學程', '系', 10)
INSERT INTO velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq) VALUES (114, 'VW__', 'VW114B1', 1140000090, 1140000104, '一', '上', '選', '', 10)
INSERT INTO velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq) VALUES (114, 'MA__', '2100114G0001', 1140000008, 1140000105, '一', '上', '選', '組訂', 10)
INSERT INTO velm_dbase..rule_program_seldet (rule_year, program_selmas_id, program_id) VALUES (114, 1140000201, 1140000005)
INSERT INTO velm_dbase..rule_program_seldet (rule_year, program_selmas_id, program_id) VALUES (114, 1140000201, 1140000004)
INSERT INTO velm_dbase..rule_program_seldet (rule_year, program_selmas_id, program_id) VALUES (114, 1140000201, 1140000004)
)sql";

// The department box's expected items, in order, as "code:name"; the last entry exists only
// because of the seed above, so this list holds only on the seeded shared server.
const QStringList demo_departments = {"2000114C0000:理工學院", "2100114D0000:數學系", "2200114D0000:物理系",
                                      "3000114C0000:工學院", "7700114D0000:短碼系"};

// The browser reads only, so one server serves the suite.
class YearCurriculumTest : public WorkspaceTest {
protected:
    // gtest runs this once per suite, and derived suites that keep it inherit it, so each such
    // suite builds its own server and applies the seed again.
    static void SetUpTestSuite()
    {
        // The server must exist before any fixture is constructed, because the default constructor
        // dereferences shared.
        shared = std::make_unique<SeededServer>();
        // The seed's INSERT lines go to the server as one batch, on top of the demo.
        shared->query(QString::fromUtf8(browser_test_seed));
    }
    // Destroys the suite's server after its last test, so the next suite's SetUpTestSuite starts
    // from a new one.
    static void TearDownTestSuite() { shared.reset(); }

    // Every test of a suite using this constructor binds to the same server, so a write in one
    // test would be seen by the tests after it.
    YearCurriculumTest() : WorkspaceTest(*shared) {}
    // A fresh copy of the demo for each test, without the rows above.
    struct OwnServer {};
    // Tag constructor that leaves shared untouched; a derived fixture using it can empty the suite
    // hooks and never create the shared server.
    explicit YearCurriculumTest(OwnServer) {}

    YearCurriculumPanel &panel() { return *window.p_desg; }
    SubjectPage &subjects() { return *window.subject_page; }

    // The mathematics class chosen, its program (數學核心學程 unless told)
    // shown on the subject tab and the browser opened over the subject grid.
    void open_browser(const QString &program = QStringLiteral("1140000003:數學核心學程"))
    {
        // The ASSERT below only returns from this helper, not from the test; its message carries
        // the dialog texts that explain why the subject tab did not show.
        open_unit(ma_class);
        ASSERT_TRUE(tab_shown(window.Tab_bs)) << dialogs.texts().join(u'\n').toStdString();
        activate_tab(window.Tab_bs);
        activate_tab(window.tab_bs_det);
        // The subject tab needs a chosen program before a take-over can start; without one, a
        // double click is refused with "請點選學程!!".
        choose_item(subjects().cmb_program_id, program);
        // Clearing the dialogs here makes later dialog checks see only what the browser and the
        // take-over raise.
        dialogs.clear();
        subjects().btn_desg->click();
    }

    // A double click on a cell of the browser's grid as the table reports
    // it; row 0 is the heading row.
    void double_click(int row, int col = YearCurriculumPanel::col_subject_name)
    {
        // The grid's heading sits in the table's horizontal header, so grid row r is table row r -
        // 1; for example, double_click(1) emits cellDoubleClicked(0, col).
        QTableWidget *table = panel().adg_desg->table();
        if (row == 0)
            emit table->horizontalHeader()->sectionDoubleClicked(col);
        else
            emit table->cellDoubleClicked(row - 1, col);
    }

    // The grid row of a subject name; 0 when none.
    int row_of(const QString &subject_name) const
    {
        // Returns a grid row number, counted with the heading as row 0, so the first data row is
        // 1.
        return grid_driver::row_of(*window.p_desg->adg_desg, YearCurriculumPanel::col_subject_name, subject_name);
    }

    static bool locked(const QLineEdit *field)
    {
        // Read-only alone does not count: the field must also be painted with
        // RecordEditor::locked_background.
        return field->isReadOnly() && field->palette().color(QPalette::Base) == RecordEditor::locked_background;
    }

    // The item chosen as the user chooses it from the list.
    static void choose_item(QComboBox *box, const QString &text)
    {
        // findText matches the whole item text, so callers pass the full "code:name" string; a
        // missing item fails the assertion and names the text.
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, and the panel reacts to the user's choice, so
        // the signal is emitted by hand.
        emit box->activated(index);
    }

    // Department and class chosen, optionally a program and a name typed, then 查詢.
    void query(const QString &department, const QString &class_item, const QString &program = {},
               const QString &name = {})
    {
        // The order matters: each box change empties what depends on it, so the department comes
        // first, then the class, then the program.
        choose_item(panel().cmb_frdep, department);
        choose_item(panel().cmb_class, class_item);
        if (!program.isEmpty())
            choose_item(panel().cmb_desg_program, program);
        // The name is always written, even when empty, so a name from an earlier query never
        // lingers.
        panel().e_qsubj->setText(name);
        // ColorButton7 is the panel's 查詢 button.
        panel().ColorButton7->click();
    }

    // Cells takes the column first. Passing col_rel_ident as the column count reads only the first
    // ten columns (系所 through 科目系統號) and leaves out the ident columns, which are not compared to
    // fixed values.
    QStringList row_cells(int row, int columns = YearCurriculumPanel::column_count) const
    {
        QStringList cells;
        for (int col = 0; col < columns; ++col)
            cells << window.p_desg->adg_desg->Cells(col, row);
        return cells;
    }

    // Starts at row 1 to skip the heading row.
    QStringList column(int col) const
    {
        QStringList cells;
        for (int row = 1; row < window.p_desg->adg_desg->RowCount(); ++row)
            cells << window.p_desg->adg_desg->Cells(col, row);
        return cells;
    }

    // An emptied grid still has two rows, a blank heading and one blank data row. A query that
    // finds nothing is different: it leaves RowCount 1 with the heading filled, which this helper
    // does not count as empty.
    bool grid_empty() const
    {
        const StringGrid &grid = *window.p_desg->adg_desg;
        return grid.RowCount() == 2 && row_cells(0).join(QString()).isEmpty() && row_cells(1).join(QString()).isEmpty();
    }

    // One pointer for the whole process; each suite that runs the inherited hooks replaces its
    // contents.
    static inline std::unique_ptr<SeededServer> shared;
};

TEST_F(YearCurriculumTest, OpensEmptyWithTheYearsCollegesAndDepartmentsThatHaveClasses)
{
    open_browser();
    EXPECT_FALSE(panel().isHidden());
    // The general education centre has no class; the research centre is neither college nor department.
    EXPECT_EQ(items_of(panel().cmb_frdep), demo_departments);
    // No department is preselected when the browser opens.
    EXPECT_EQ(panel().cmb_frdep->currentText(), "");
    EXPECT_EQ(panel().cmb_class->count(), 0);
    EXPECT_EQ(panel().cmb_desg_program->count(), 0);
    EXPECT_TRUE(grid_empty());
    EXPECT_EQ(panel().adg_desg->ColCount(), YearCurriculumPanel::column_count);
    // Columns from shown_columns on exist but are hidden; for the thirteen-column grid these are
    // the ident and code columns after 科目系統號.
    for (int col = 0; col < YearCurriculumPanel::column_count; ++col)
        EXPECT_EQ(panel().adg_desg->table()->isColumnHidden(col), col >= YearCurriculumPanel::shown_columns) << col;
}

// One department choice with the class items expected in order; what labels the SCOPED_TRACE.
struct ClassListCase {
    const char *what;
    const char *department;
    QStringList classes;
};

TEST_F(YearCurriculumTest, ClassListsOfACollegeADepartmentAndTheGClassesOfItsFamily)
{
    open_browser();
    const ClassListCase cases[] = {
        {"a college lists only its classes of type B", "2000114C0000:理工學院", {"2000114B0001:理工學院學士班[B]"}},
        {"a department lists all its classes, then the G classes under its B, M and P classes",
         "2100114D0000:數學系",
         {"2100114B0001:學士班[B]", "2100114B0002:碩士班[B]", "2100114B0003:博士班[B]", "2100114M0001:在職專班[M]",
          "2100114P0001:學分學程班[P]", "2100114G0001:甲組[G]", "2100114G0002:在職甲組[G]",
          "2100114G0003:學分學程甲組[G]"}},
        {"a class with a short code", "7700114D0000:短碼系", {"VW114B1:短碼班[B]"}},
    };
    // The cases run one after another on the same open panel, so each department choice also
    // checks that it replaces the list left by the one before.
    for (const ClassListCase &c : cases) {
        SCOPED_TRACE(c.what);
        choose_item(panel().cmb_frdep, QString::fromUtf8(c.department));
        EXPECT_EQ(items_of(panel().cmb_class), c.classes);
        // A department change refills the class box without choosing a class.
        EXPECT_EQ(panel().cmb_class->currentIndex(), -1);
        for (int i = 0; i < panel().cmb_class->count(); ++i) {
            const QString text = panel().cmb_class->itemText(i);
            // Each class item carries its code under class_code_role, equal to the text before the
            // first ':'. For "VW114B1:短碼班[B]" that is "VW114B1", shorter than the twelve-character
            // codes.
            EXPECT_EQ(panel().cmb_class->itemData(i, YearCurriculumPanel::class_code_role).toString(),
                      text.left(text.indexOf(u':')));
        }
    }

    // A typed department without ":" fills nothing.
    panel().cmb_frdep->setEditText(QStringLiteral("數學系"));
    // setEditText does not emit textEdited, which a QLineEdit emits only for user edits, so the
    // signal is emitted by hand to act like typing.
    emit panel().cmb_frdep->lineEdit()->textEdited(QStringLiteral("數學系"));
    EXPECT_EQ(panel().cmb_class->count(), 0);
}

TEST_F(YearCurriculumTest, TheProgramBoxOffersEachProgramOfTheClassOnceOwnAndUsed)
{
    open_browser();
    choose_item(panel().cmb_frdep, QStringLiteral("2100114D0000:數學系"));
    choose_item(panel().cmb_class, QStringLiteral("2100114B0001:學士班[B]"));
    // 統計學程 and 應用數學學程 stand more than once in the class's program rule.
    QStringList programs = items_of(panel().cmb_desg_program);
    // Sorted because only the set of programs is checked. Six distinct items appear even though
    // the seed adds a third 應用數學學程 row and a second 統計學程 row.
    programs.sort();
    EXPECT_EQ(programs, (QStringList{"1140000001:基礎科學學程", "1140000003:數學核心學程", "1140000004:應用數學學程",
                                     "1140000005:統計學程", "1140000006:計算數學學程", "1140000007:數學教育學程"}));
    // The program box is filled without choosing a program.
    EXPECT_EQ(panel().cmb_desg_program->currentIndex(), -1);
}

TEST_F(YearCurriculumTest, QueryChecksTheTypedNameThenTheDepartmentThenTheClass)
{
    open_browser();
    // Every refusal leaves the grid as it was.
    panel().e_qsubj->setText(QStringLiteral("x' or 1=1"));
    panel().ColorButton7->click();
    panel().e_qsubj->clear();
    panel().ColorButton7->click();
    choose_item(panel().cmb_frdep, QStringLiteral("2100114D0000:數學系"));
    panel().ColorButton7->click();
    // Three presses give three refusals, in order: the name fails the screen; then, with the name
    // cleared, the department is missing; then the department is chosen but the class is missing.
    EXPECT_EQ(dialogs.texts(), (QStringList{sql_alert_msg, "請點選系所!!", "請點選學制!!"}));
    EXPECT_TRUE(grid_empty());

    // The screen comes before the missing department, and a spaces-only department counts as empty.
    dialogs.clear();
    panel().cmb_frdep->setEditText(QStringLiteral("   "));
    panel().e_qsubj->setText(QStringLiteral("drop"));
    panel().ColorButton7->click();
    panel().e_qsubj->clear();
    panel().ColorButton7->click();
    // Two presses, two dialogs: the name screen fires before the blank department is noticed, and
    // after the name is cleared the blank department is refused.
    EXPECT_EQ(dialogs.texts(), (QStringList{sql_alert_msg, "請點選系所!!"}));
}

TEST_F(YearCurriculumTest, ANameWithoutProgramListsTheMatchingSubjectsOfEveryProgramTheClassHolds)
{
    open_browser();
    query(QStringLiteral("2100114D0000:數學系"), QStringLiteral("2100114B0001:學士班[B]"), {}, QStringLiteral("機率"));
    // The heading plus two rows: 機率論 matches in both 數學核心學程 and 統計學程 of the class.
    ASSERT_EQ(panel().adg_desg->RowCount(), 3);
    // The heading names include the hidden columns, such as rel_ident and 系代碼.
    EXPECT_EQ(row_cells(0), (QStringList{"系所", "學程", "科目代碼", "科名稱", "英文名稱", "學分數", "先修科目", "備註",
                                         "學程代號", "科目系統號", "rel_ident", "subj_ident", "系代碼"}));
    EXPECT_EQ(row_cells(1, YearCurriculumPanel::col_rel_ident),
              (QStringList{"數學系學士班", "數學核心學程", "MA2002", "機率論", "Probability", "3", "", "",
                           "1140000003", "1140000105"}));
    EXPECT_EQ(row_cells(2, YearCurriculumPanel::col_rel_ident),
              (QStringList{"數學系學士班", "統計學程", "MA2002", "機率論", "Probability", "3", "", "", "1140000005",
                           "1140000105"}));
    // The hidden department-code column holds the class's department code, MA__.
    EXPECT_EQ(panel().adg_desg->Cells(YearCurriculumPanel::col_dep_id, 1), "MA__");
    // Only checked as non-empty, because the ident is not a fixed value.
    EXPECT_FALSE(panel().adg_desg->Cells(YearCurriculumPanel::col_rel_ident, 1).isEmpty());
}

TEST_F(YearCurriculumTest, ProgramsAndPrerequisitesOfTheChosenProgram)
{
    open_browser();
    // The college's program as the class uses it, with the prerequisite seen through the use.
    query(QStringLiteral("2100114D0000:數學系"), QStringLiteral("2100114B0001:學士班[B]"),
          QStringLiteral("1140000001:基礎科學學程"));
    // Rows come in this order. The third column shows the prerequisite with its "*" prefix, as
    // held by the class's use of the college program.
    EXPECT_EQ(column(YearCurriculumPanel::col_subject_name), (QStringList{"微積分(一)", "普通物理", "線性代數"}));
    EXPECT_EQ(column(YearCurriculumPanel::col_pre_names), (QStringList{"", "", "*微積分(一)"}));

    // A program without subjects: one row, empty subject columns, credit "0".
    query(QStringLiteral("2100114D0000:數學系"), QStringLiteral("2100114B0001:學士班[B]"),
          QStringLiteral("1140000004:應用數學學程"));
    // The heading plus one placeholder row: subject columns empty, credit "0", and the program
    // number still filled.
    ASSERT_EQ(panel().adg_desg->RowCount(), 2);
    EXPECT_EQ(row_cells(1, YearCurriculumPanel::col_rel_ident),
              (QStringList{"數學系學士班", "應用數學學程", "", "", "", "0", "", "", "1140000004", ""}));

    // With a name typed, such a program gives no row.
    query(QStringLiteral("2100114D0000:數學系"), QStringLiteral("2100114B0001:學士班[B]"),
          QStringLiteral("1140000004:應用數學學程"), QStringLiteral("機率"));
    // Only the heading remains; this is the "found nothing" state, not the one grid_empty checks.
    EXPECT_EQ(panel().adg_desg->RowCount(), 1);
}

TEST_F(YearCurriculumTest, APercentSignInTheNameIsAWildcard)
{
    open_browser();
    // "%" matches any run of characters, so "微%分" finds 微積分(一) and 高等微積分; the names are sorted
    // because row order is not asserted.
    query(QStringLiteral("2100114D0000:數學系"), QStringLiteral("2100114B0001:學士班[B]"), {}, QStringLiteral("微%分"));
    QStringList names = column(YearCurriculumPanel::col_subject_name);
    names.sort();
    EXPECT_EQ(names, (QStringList{"微積分(一)", "高等微積分"}));
}

TEST_F(YearCurriculumTest, AClassWithAShortCodeIsQueriedByItsWholeCode)
{
    open_browser();
    query(QStringLiteral("7700114D0000:短碼系"), QStringLiteral("VW114B1:短碼班[B]"));
    // The seed's one relation row for VW114B1 gives a single row. It is found only because the
    // query uses the whole class code, "VW114B1".
    ASSERT_EQ(panel().adg_desg->RowCount(), 2);
    // The first column joins the department and class names: 短碼系 + 短碼班.
    EXPECT_EQ(row_cells(1, YearCurriculumPanel::col_rel_ident),
              (QStringList{"短碼系短碼班", "短碼學程", "MA2001", "高等微積分", "Advanced Calculus", "3", "", "",
                           "1140000090", "1140000104"}));
}

TEST_F(YearCurriculumTest, EveryBoxChangeEmptiesWhatDependsOnIt)
{
    open_browser();
    query(QStringLiteral("2100114D0000:數學系"), QStringLiteral("2100114B0001:學士班[B]"), {}, QStringLiteral("機率"));
    ASSERT_EQ(panel().adg_desg->RowCount(), 3);
    // Choosing a program alone, without pressing 查詢, already empties the grid.
    choose_item(panel().cmb_desg_program, QStringLiteral("1140000003:數學核心學程"));
    EXPECT_TRUE(grid_empty());

    // Queried again, still with the name 機率, so the grid is filled before the class change.
    panel().ColorButton7->click();
    choose_item(panel().cmb_class, QStringLiteral("2100114B0002:碩士班[B]"));
    EXPECT_TRUE(grid_empty());
    // A class change also empties the program box.
    EXPECT_EQ(panel().cmb_desg_program->count(), 0);

    choose_item(panel().cmb_class, QStringLiteral("2100114B0001:學士班[B]"));
    // Back on 學士班 the query runs with no program and the name still typed, refilling the grid
    // before the department change.
    panel().ColorButton7->click();
    choose_item(panel().cmb_frdep, QStringLiteral("2200114D0000:物理系"));
    EXPECT_TRUE(grid_empty());
    EXPECT_EQ(items_of(panel().cmb_class), (QStringList{"2200114B0001:學士班[B]"}));
    // The program box keeps its items until the next class change.
    EXPECT_EQ(panel().cmb_desg_program->count(), 6);
}

TEST_F(YearCurriculumTest, LeavingAndReopeningStartsEmpty)
{
    open_browser();
    query(QStringLiteral("2100114D0000:數學系"), QStringLiteral("2100114B0001:學士班[B]"),
          QStringLiteral("1140000003:數學核心學程"), QStringLiteral("機率"));
    ASSERT_EQ(panel().adg_desg->RowCount(), 2);

    // ColorButton8 closes the panel and clears the name, the grid and all three boxes, items as
    // well as text.
    panel().ColorButton8->click();
    EXPECT_TRUE(panel().isHidden());
    EXPECT_EQ(panel().e_qsubj->text(), "");
    EXPECT_TRUE(grid_empty());
    for (QComboBox *box : {panel().cmb_frdep, panel().cmb_class, panel().cmb_desg_program}) {
        EXPECT_EQ(box->count(), 0) << box->objectName().toStdString();
        EXPECT_EQ(box->currentText(), "") << box->objectName().toStdString();
    }

    // Reopening reloads only the department list; the class and program boxes stay empty until a
    // department is chosen again.
    subjects().btn_desg->click();
    EXPECT_FALSE(panel().isHidden());
    EXPECT_EQ(items_of(panel().cmb_frdep), demo_departments);
    EXPECT_EQ(panel().cmb_class->count(), 0);
    EXPECT_EQ(panel().cmb_desg_program->count(), 0);
    EXPECT_TRUE(grid_empty());
}

TEST_F(YearCurriculumTest, ChoosingAUnitChangingTheYearAndLoggingOutHideTheBrowser)
{
    open_browser();
    // Choosing another unit hides the panel.
    choose(ph_class);
    EXPECT_TRUE(panel().isHidden());

    // The panel is reopened before each of the next two steps, so each hide is checked on its own.
    activate_tab(window.Tab_bs);
    activate_tab(window.tab_bs_det);
    subjects().btn_desg->click();
    QComboBox *years = window.unit_panel->e_rule_year;
    years->setCurrentIndex(years->findText(QStringLiteral("113")));
    // The year change goes through activated, as for a user's choice, which is what hides the
    // panel.
    emit years->activated(years->currentIndex());
    EXPECT_TRUE(panel().isHidden());

    subjects().btn_desg->click();
    log_out();
    EXPECT_TRUE(panel().isHidden());
}

// One take-over case: the browser query that shows the subject, and the fields the subject editor
// must hold after the double click.
struct TakeOverCase {
    const char *what;
    const char *department;
    const char *class_item;
    const char *program;
    const char *subject_name;
    // What the subject editor holds afterwards.
    const char *subject_id;
    const char *credit;
    const char *note;
    const char *pre_names;
    const char *subject_sysno; // e_subject_sysno
    // The class kind letter the editor shows; empty except for an M class.
    const char *lab_mp;
};

TEST_F(YearCurriculumTest, ADoubleClickArmsAnAddWithTheSubjectsTextsLockedAndTheClassKindsHandOver)
{
    // The kinds differ in what they hand over: the B class gives its subject number and the
    // prerequisites of its holder, the M class gives no number but "M" in lab_mp, and the G class
    // gives neither. A subject code with "@" arrives as an empty id.
    const TakeOverCase cases[] = {
        {"a class of type B hands over the subject number, with the prerequisites of its holder",
         "2000114C0000:理工學院", "2000114B0001:理工學院學士班[B]", "1140000001:基礎科學學程", "線性代數", "SE1003", "3",
         "", "*微積分(一)", "1140000103", ""},
        {"a code with \"@\" arrives empty", "2100114D0000:數學系", "2100114B0001:學士班[B]", "1140000005:統計學程",
         "迴歸分析", "", "2.5", "", "", "1140000107", ""},
        {"a class of type M is named in lab_mp", "2100114D0000:數學系", "2100114M0001:在職專班[M]",
         "1140000009:在職專業學程", "數值方法", "MA5001", "3", "", "", "", "M"},
        {"a class of type G sets neither", "2100114D0000:數學系", "2100114G0001:甲組[G]", "1140000008:甲組專業學程",
         "機率論", "MA2002", "3", "組訂", "", "", ""},
    };
    open_browser();
    for (const TakeOverCase &c : cases) {
        SCOPED_TRACE(c.what);
        // No name is typed, so the whole program is listed and row_of finds the subject.
        query(QString::fromUtf8(c.department), QString::fromUtf8(c.class_item), QString::fromUtf8(c.program));
        const int row = row_of(QString::fromUtf8(c.subject_name));
        ASSERT_GT(row, 0);
        // The level, semester and kind of the shown subject must not survive.
        subjects().e_subject_level->setCurrentIndex(1);
        double_click(row);

        EXPECT_EQ(dialogs.texts(), QStringList());
        EXPECT_EQ(subjects().editor().mode(), RecordEditor::Add);
        EXPECT_TRUE(subjects().from_desg);
        EXPECT_EQ(subjects().e_subject_id->text(), QString::fromUtf8(c.subject_id));
        EXPECT_EQ(subjects().e_subject_name->text(), QString::fromUtf8(c.subject_name));
        // Compared with the grid cell rather than a fixed text, so the case table need not repeat
        // the English name.
        EXPECT_EQ(subjects().e_subject_engname->text(), panel().adg_desg->Cells(YearCurriculumPanel::col_subject_engname, row));
        EXPECT_EQ(subjects().e_subject_credit->text(), QString::fromUtf8(c.credit));
        EXPECT_EQ(subjects().e_subject_note->text(), QString::fromUtf8(c.note));
        EXPECT_EQ(subjects().e_pre_name->text(), QString::fromUtf8(c.pre_names));
        EXPECT_EQ(subjects().e_subject_sysno->text(), QString::fromUtf8(c.subject_sysno));
        EXPECT_EQ(subjects().lab_mp->text(), QString::fromUtf8(c.lab_mp));
        // Id, name and credit are locked. English name and note stay editable, and level, semester
        // and kind are cleared to -1 for the user to choose.
        for (const QLineEdit *field : {subjects().e_subject_id, subjects().e_subject_name, subjects().e_subject_credit})
            EXPECT_TRUE(locked(field)) << field->objectName().toStdString();
        EXPECT_FALSE(subjects().e_subject_engname->isReadOnly());
        EXPECT_FALSE(subjects().e_subject_note->isReadOnly());
        for (const QComboBox *list : {subjects().e_subject_level, subjects().e_subject_seme, subjects().e_subject_must})
            EXPECT_EQ(list->currentIndex(), -1) << list->objectName().toStdString();
        // The panel stays open over the grid while the user edits.
        EXPECT_FALSE(panel().isHidden());

        // Cancelling drops the flag and returns to Browse, so the next case starts from the same
        // state.
        subjects().det_btn_cls->click();
        EXPECT_FALSE(subjects().from_desg);
        EXPECT_EQ(subjects().editor().mode(), RecordEditor::Browse);
    }
}

// The taken prerequisites travel with the add, not through the lists of the
// prerequisite tab, which other look-ups never refill.
TEST_F(YearCurriculumTest, TheTakenPrerequisitesStayWithTheAddAndOutOfThePrerequisiteTab)
{
    open_browser();
    query(QStringLiteral("2000114C0000:理工學院"), QStringLiteral("2000114B0001:理工學院學士班[B]"),
          QStringLiteral("1140000001:基礎科學學程"), QStringLiteral("線性代數"));
    // With the name typed, 線性代數 is the only row, so row 1 is the subject.
    double_click(1);
    EXPECT_EQ(subjects().e_pre_name->text(), "*微積分(一)");
    // Both prerequisite-tab lists stay empty even though the editor shows "*微積分(一)".
    EXPECT_EQ(items_of(window.pre_subject_page->list_pre_subj2), QStringList());
    EXPECT_EQ(items_of(window.pre_subject_page->list_pre_subj3), QStringList());
}

TEST_F(YearCurriculumTest, ADoubleClickOnTheHeadingRowDoesNothing)
{
    open_browser();
    query(QStringLiteral("2100114D0000:數學系"), QStringLiteral("2100114B0001:學士班[B]"), {}, QStringLiteral("機率"));
    const QString shown_name = subjects().e_subject_name->text();
    // Row 0 goes through the header signal; the shown subject stays as it was.
    double_click(0);
    EXPECT_EQ(dialogs.texts(), QStringList());
    EXPECT_EQ(subjects().editor().mode(), RecordEditor::Browse);
    EXPECT_FALSE(subjects().from_desg);
    EXPECT_EQ(subjects().e_subject_name->text(), shown_name);
}

TEST_F(YearCurriculumTest, WhenNewRefusesNothingIsTakenOver)
{
    open_browser();
    query(QStringLiteral("2100114D0000:數學系"), QStringLiteral("2100114B0001:學士班[B]"), {}, QStringLiteral("機率"));
    // No program chosen any more on the subject tab.
    subjects().cmb_program_id->setCurrentIndex(-1);
    const QString shown_name = subjects().e_subject_name->text();
    const QString shown_sysno = subjects().e_subject_sysno->text();
    double_click(1);
    // The refusal comes before anything is copied: the name and subject number shown before stay
    // in place.
    EXPECT_EQ(dialogs.texts(), (QStringList{"請點選學程!!"}));
    EXPECT_EQ(subjects().editor().mode(), RecordEditor::Browse);
    EXPECT_FALSE(subjects().from_desg);
    EXPECT_EQ(subjects().e_subject_name->text(), shown_name);
    EXPECT_EQ(subjects().e_subject_sysno->text(), shown_sysno);
}

} // namespace

namespace {

// The same browser on a server of its own suite: these tests save.
class TakeOverSaveTest : public YearCurriculumTest {};

// A subject of an in-service class taken over and saved: the take-over path
// makes a new subject of the same texts without category, in this program.
TEST_F(TakeOverSaveTest, ASubjectTakenOverFromAnMClassIsSavedAsANewSubjectOfThisProgram)
{
    open_browser();
    query(QStringLiteral("2100114D0000:數學系"), QStringLiteral("2100114M0001:在職專班[M]"),
          QStringLiteral("1140000009:在職專業學程"), QStringLiteral("數值方法"));
    // The double click's row is looked up by name because the in-service program lists more
    // subjects.
    double_click(row_of(QStringLiteral("數值方法")));
    ASSERT_EQ(subjects().editor().mode(), RecordEditor::Add) << dialogs.texts().join(u'\n').toStdString();
    // The take-over cleared level, semester and kind, so they are filled before the save.
    RecordEditor::set_field_text(subjects().e_subject_level, QStringLiteral("三"));
    RecordEditor::set_field_text(subjects().e_subject_seme, QStringLiteral("上"));
    RecordEditor::set_field_text(subjects().e_subject_must, QStringLiteral("選"));

    subjects().det_btn_sure->click();

    EXPECT_EQ(dialogs.texts(), QStringList{"新增完成!!"});
    EXPECT_EQ(subjects().editor().mode(), RecordEditor::Browse);
    EXPECT_FALSE(subjects().from_desg);
    // Each match comes back as "sysno|dep_id|depyr_code|subject_id|eptype or NULL|level" for the
    // program chosen on the subject tab.
    const QStringList saved = server.column(QStringLiteral(
        "select convert(varchar(20), s.subject_sysno) + '|' + s.dep_id + '|' + s.depyr_code + '|' + s.subject_id "
        "+ '|' + isnull(s.subject_eptype, 'NULL') + '|' + r.subject_level "
        "from velm_dbase..rule_program_relation r inner join velm_dbase..rule_subject s "
        "on r.rule_year = s.rule_year and r.subject_sysno = s.subject_sysno "
        "where r.program_id = 1140000003 and s.subject_name = '數值方法'"));
    ASSERT_EQ(saved.size(), 1);
    // The new sysno is not fixed, so only the tail is compared. The subject is stored under the
    // mathematics B class and MA__, not the M class it came from, with a NULL category and level
    // 三.
    EXPECT_TRUE(saved[0].endsWith(QStringLiteral("|MA__|2100114B0001|MA5001|NULL|三"))) << saved[0].toStdString();
    EXPECT_EQ(subjects().e_subject_name->text(), "數值方法");
}

} // namespace

namespace {

// Take-overs saved on a fresh copy of the demo for each test.
class TakeOverStoreTest : public YearCurriculumTest {
protected:
    // Empty hooks keep this suite from building the shared server; each test gets its own through
    // OwnServer.
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}
    TakeOverStoreTest() : YearCurriculumTest(OwnServer{}) {}

    // Level, semester and required or elective chosen for the own program.
    void place_taken_subject()
    {
        // Fills the three fields the take-over cleared, so the save can place the subject.
        RecordEditor::set_field_text(subjects().e_subject_level, QStringLiteral("二"));
        RecordEditor::set_field_text(subjects().e_subject_seme, QStringLiteral("上"));
        RecordEditor::set_field_text(subjects().e_subject_must, QStringLiteral("選"));
    }

    // "subject_sysno|pre_type|pre_subject_sysno" stored for a subject of a
    // program of the mathematics class.
    QStringList stored_pre_subjects(const QString &program_id, const QString &subject_sysno) const
    {
        QStringList found;
        // The program and sysno are put straight into the SQL text through %1 and %2; rows come in
        // ident order and each is joined with "|".
        for (const QStringList &row :
             server.query(QStringLiteral("select subject_sysno, pre_type, pre_subject_sysno "
                                         "from velm_dbase..rule_subject_previous where depyr_code = '2100114B0001' "
                                         "and program_id = %1 and subject_sysno = %2 order by ident")
                              .arg(program_id, subject_sysno))
                 .rows)
            found << row.join(u'|');
        return found;
    }

    QStringList program_subjects(const QString &program_id) const
    {
        // Ident order puts the subject added last at the end, which the test reads with last().
        return server.column(QStringLiteral("select subject_sysno from velm_dbase..rule_program_relation "
                                            "where depyr_code = '2100114B0001' and program_id = %1 order by ident")
                                 .arg(program_id));
    }
};

// A second subject with the code SE1003, of the mathematics class, in two
// of its programs: without prerequisites in 應用數學學程, with the
// background subject 機率論 in 統計學程.
const char *const second_linear_algebra_seed = R"sql(
INSERT INTO velm_dbase..rule_subject (subject_sysno, rule_year, dep_id, depyr_code, subject_id, subject_name, subject_engname, subject_credit, subject_eptype, create_date, update_date) VALUES (1140000150, 114, 'MA__', '2100114B0001', 'SE1003', '線性代數', 'Linear Algebra', 3, '', getdate(), getdate())
INSERT INTO velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq) VALUES (114, 'MA__', '2100114B0001', 1140000004, 1140000150, '二', '上', '選', '', 10)
INSERT INTO velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq) VALUES (114, 'MA__', '2100114B0001', 1140000005, 1140000150, '二', '上', '選', '', 40)
INSERT INTO velm_dbase..rule_subject_previous (rule_year, dep_id, depyr_code, program_id, subject_sysno, pre_type, pre_subject_sysno, create_date, update_date) VALUES (114, 'MA__', '2100114B0001', 1140000005, 1140000150, '#', 1140000105, getdate(), getdate())
)sql";

// What a taken-over subject is stored with: the take-over's own
// prerequisites when it is joined without the picker; when a row of the
// picker chose the subject, that row's, and none when the row has none.
TEST_F(TakeOverStoreTest, TheStoredPrerequisitesAreThePickedRowsOrElseTheTakenOnes)
{
    // Each test has a fresh server, so this seed must be applied inside the test.
    server.query(QString::fromUtf8(second_linear_algebra_seed));
    struct Case {
        const char *what;
        const char *program;        // chosen on the subject tab, which receives the subject
        const char *department, *class_item, *desg_program, *subject_name;
        const char *picked_program; // the program of the picker row clicked; empty: no picker
        const char *stored_sysno;
        QStringList stored_pre_subjects;
    };
    // The first case has no picker: the taken prerequisite "*|1140000101" is stored. The other two
    // take 線性代數 (SE1003), whose class subject 1140000150 now sits in two programs, so a picker row
    // chooses it and its prerequisites replace the taken "*微積分(一)".
    const Case cases[] = {
        {"one candidate, joined without the picker: the taken prerequisite", "1140000006:計算數學學程",
         "2100114D0000:數學系", "2100114B0001:學士班[B]", "1140000003:數學核心學程", "高等微積分", "",
         "1140000104", {"1140000104|*|1140000101"}},
        {"the picked row has no prerequisite: none, not the taken one", "1140000003:數學核心學程",
         "2000114C0000:理工學院", "2000114B0001:理工學院學士班[B]", "1140000001:基礎科學學程", "線性代數",
         "應用數學學程", "1140000150", {}},
        {"the picked row's prerequisites", "1140000007:數學教育學程", "2000114C0000:理工學院",
         "2000114B0001:理工學院學士班[B]", "1140000001:基礎科學學程", "線性代數", "統計學程", "1140000150",
         {"1140000150|#|1140000105"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString program = QString::fromUtf8(c.program);
        // The browser is reopened for each case, with that case's program on the subject tab.
        open_browser(program);
        query(QString::fromUtf8(c.department), QString::fromUtf8(c.class_item), QString::fromUtf8(c.desg_program),
              QString::fromUtf8(c.subject_name));
        double_click(row_of(QString::fromUtf8(c.subject_name)));
        ASSERT_EQ(subjects().editor().mode(), RecordEditor::Add) << dialogs.texts().join(u'\n').toStdString();
        // Each case starts with a taken prerequisite, so an empty stored list shows that the
        // picked row overrode it.
        ASSERT_FALSE(subjects().e_pre_name->text().isEmpty());
        place_taken_subject();

        bool picker_closed = false;
        const QString picked_program = QString::fromUtf8(c.picked_program);
        if (!picked_program.isEmpty()) {
            // drive_modal drives Form1 while the save below runs, and picker_closed reports
            // whether it closed.
            drive_modal(Form1, [&] {
                ASSERT_EQ(Form1.btn_insert_subj->text(), "確定");
                // Column 2 of the picker grid is searched for the program name; clicking column 0
                // of that row selects it, and 確定 confirms.
                const int row = grid_driver::row_of(*Form1.adg_subj, 2, picked_program);
                ASSERT_GT(row, 0);
                grid_driver::click_cell(*Form1.adg_subj, row, 0);
                Form1.btn_insert_subj->click();
            }, &picker_closed);
        }
        subjects().det_btn_sure->click();

        // The picker is expected exactly in the cases that name a picked program.
        EXPECT_EQ(picker_closed, !picked_program.isEmpty());
        EXPECT_EQ(dialogs.texts(), QStringList{"新增完成!!"});
        // The program number is the text before the first ':'; for "1140000006:計算數學學程" it is
        // "1140000006".
        const QString program_id = program.section(u':', 0, 0);
        EXPECT_EQ(program_subjects(program_id).last(), QString::fromUtf8(c.stored_sysno));
        EXPECT_EQ(stored_pre_subjects(program_id, QString::fromUtf8(c.stored_sysno)), c.stored_pre_subjects);
    }
}

// Opening the browser anew forgets the class kind of the last take-over:
// 確定 then looks for the subject as for any taken-over one, and joins the
// class's own subject of that code instead of making a new subject.
TEST_F(TakeOverStoreTest, ReopeningTheBrowserForgetsTheClassKindOfTheLastTakeOver)
{
    // The in-service class holds the mathematics class's 機率論 as well.
    server.query(QStringLiteral(
        "INSERT INTO velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, "
        "subject_level, subject_seme, subject_must_sele, subject_note, subject_seq) "
        "VALUES (114, 'MA__', '2100114M0001', 1140000009, 1140000105, '一', '上', '選', '', 20)"));
    // The subject tab's program is 應用數學學程, which has no subjects on the fresh demo, so any
    // relation row in it afterwards comes from this save.
    open_browser(QStringLiteral("1140000004:應用數學學程"));
    query(QStringLiteral("2100114D0000:數學系"), QStringLiteral("2100114M0001:在職專班[M]"),
          QStringLiteral("1140000009:在職專業學程"), QStringLiteral("機率論"));
    double_click(row_of(QStringLiteral("機率論")));
    // The M class kind is set by the take-over.
    ASSERT_EQ(subjects().lab_mp->text(), "M");

    // Reopening keeps the armed add and from_desg but clears lab_mp, so the save no longer treats
    // the subject as coming from an M class.
    subjects().btn_desg->click();
    EXPECT_EQ(subjects().lab_mp->text(), "");
    ASSERT_EQ(subjects().editor().mode(), RecordEditor::Add);
    EXPECT_TRUE(subjects().from_desg);
    place_taken_subject();
    dialogs.clear();
    subjects().det_btn_sure->click();

    EXPECT_EQ(dialogs.texts(), QStringList{"新增完成!!"});
    // The class's own 機率論 (1140000105) is joined to the program, and it is the only subject there.
    EXPECT_EQ(program_subjects(QStringLiteral("1140000004")), QStringList{"1140000105"});
    // The count over subject numbers above 1140000900 is 0, showing the save did not insert a new
    // rule_subject row.
    EXPECT_EQ(server.column(QStringLiteral(
                  "select count(*) from velm_dbase..rule_subject where subject_sysno > 1140000900")),
              QStringList{"0"});
}

} // namespace
