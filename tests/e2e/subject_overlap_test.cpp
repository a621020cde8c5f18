/*
 * Runs the subject editor's overlap check end to end and reads the result back from the overlap
 * page. SetUp opens the math class, shows the subject detail tab and picks program 1140000003.
 * Each test then types a name and credit into the editor and clicks btn_voerlap; the answer fills
 * adg_overlap, whose row 0 holds the headings. The helpers read data rows from row 1 on, marking
 * the holder cell with "*" where it is red. Every test shares one SeededServer, seeded once with
 * the rows below, because the check only reads.
 */
#include "tests/e2e/program_fixture.h"
#include "workspace/common/tab_pages.h"
#include "workspace/subjects/subject_overlap_page.h"
#include "workspace/subjects/subject_page.h"

namespace {

// Rows added to the demo for these tests: 機率論 (MA) in a G class under a
// B class, in a G class under an M class, in the M class itself and in a
// class code without a unit row; a subject of no credits.
const char *const overlap_test_seed = R"sql(
INSERT INTO velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq) VALUES (114, 'MA__', '2100114G0001', 1140000008, 1140000105, '一', '上', '選', '', 10)
INSERT INTO velm_dbase..rule_program_basic (program_id, rule_year, dep_id, depyr_code, program_type_id, program_must_sele, program_credit, program_name, unit_level, program_seq) VALUES (1140000098, 114, 'MA__', '2100114G0002', 3, '選', 9, '在職甲組學程', '系', 10)
INSERT INTO velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq) VALUES (114, 'MA__', '2100114G0002', 1140000098, 1140000105, '一', '上', '選', '', 10)
INSERT INTO velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq) VALUES (114, 'MA__', '2100114M0001', 1140000009, 1140000105, '一', '上', '選', '', 20)
INSERT INTO velm_dbase..rule_program_basic (program_id, rule_year, dep_id, depyr_code, program_type_id, program_must_sele, program_credit, program_name, unit_level, program_seq) VALUES (1140000097, 114, 'MA__', '2100114B0099', 3, '選', 9, '無班學程', '系', 10)
INSERT INTO velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq) VALUES (114, 'MA__', '2100114B0099', 1140000097, 1140000105, '一', '上', '選', '', 10)
INSERT INTO velm_dbase..rule_subject (subject_sysno, rule_year, dep_id, depyr_code, subject_id, subject_name, subject_engname, subject_credit, subject_eptype) VALUES (1140000120, 114, 'MA__', '2100114B0001', 'MA0001', '書報討論', 'Seminar', 0, '')
INSERT INTO velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq) VALUES (114, 'MA__', '2100114B0001', 1140000003, 1140000120, '四', '下', '必', '', 30)
)sql";

// The check reads only, so one server serves the suite.
class SubjectOverlapTest : public WorkspaceTest {
protected:
    // Runs once before the first test. The whole seed text goes to the server in a single query
    // call, so a failing statement there affects every test of the suite.
    static void SetUpTestSuite()
    {
        shared = std::make_unique<SeededServer>();
        shared->query(QString::fromUtf8(overlap_test_seed));
    }
    // Drops the server after the last test. The fixture constructor dereferences shared, so
    // fixtures may only be built between these two calls.
    static void TearDownTestSuite() { shared.reset(); }

    // Binds each test's WorkspaceTest to the suite's server, which SetUpTestSuite must already
    // have created.
    SubjectOverlapTest() : WorkspaceTest(*shared) {}

    SubjectOverlapPage &page() { return *window.subject_overlap_page; }
    SubjectPage &subjects() { return *window.subject_page; }
    StringGrid &grid() { return *window.subject_overlap_page->adg_overlap; }

    void SetUp() override
    {
        WorkspaceTest::SetUp();
        open_unit(ma_class);
        // On failure, prints every dialog text, so a refused unit shows why Tab_bs stayed hidden.
        ASSERT_TRUE(tab_shown(window.Tab_bs)) << dialogs.texts().join(u'\n').toStdString();
        // Tab_bs is activated first and then its detail page. The tests expect tab_bs_det to be
        // current again after a refusal or a return.
        activate_tab(window.Tab_bs);
        activate_tab(window.tab_bs_det);
        QComboBox *programs = subjects().cmb_program_id;
        // If the text is missing, findText gives -1 and the combo is left with no current entry.
        programs->setCurrentIndex(programs->findText(QStringLiteral("1140000003:數學核心學程")));
        // In Qt, setCurrentIndex does not emit activated. The signal is emitted by hand so the
        // program loads as if a user had picked it.
        emit programs->activated(programs->currentIndex());
        // Drops dialogs raised while opening, so tests that compare the exact dialog list see only
        // their own.
        dialogs.clear();
    }

    // 查詢同課同名科目 with the name and credit in the subject editor.
    void check(const QString &name, const QString &credit)
    {
        // Writes straight into the editor fields and never changes the editor mode, so the check
        // reads whatever text stands there.
        subjects().e_subject_name->setText(name);
        subjects().e_subject_credit->setText(credit);
        subjects().btn_voerlap->click();
    }

    QStringList column(int col)
    {
        // Starts below the heading row. A result with no rows gives an empty list.
        QStringList cells;
        for (int row = 1; row < grid().RowCount(); ++row)
            cells << grid().Cells(col, row);
        return cells;
    }

    // Rows as "sysno holder program", the holder marked "*" where its cell is red.
    QStringList listed()
    {
        QStringList rows;
        for (int row = 1; row < grid().RowCount(); ++row) {
            // An unset font colour is an invalid QColor and never equals red, so only red holder
            // cells get the "*".
            const bool red = grid().FontColor(SubjectOverlapPage::col_dep_id, row) == QColor(Qt::red);
            rows << grid().Cells(0, row) + u' ' + grid().Cells(1, row) + (red ? QStringLiteral("*") : QString()) + u' ' + grid().Cells(2, row);
        }
        return rows;
    }

    // A single pointer for the whole suite; it is null before SetUpTestSuite and after
    // TearDownTestSuite.
    static inline std::unique_ptr<SeededServer> shared;
};

TEST_F(SubjectOverlapTest, ListsEveryClassProgramRowOfTheSameNameAndCreditsWithTheMaintainingUnitInRed)
{
    // The overlap tab must stay hidden until the first check.
    EXPECT_FALSE(tab_shown(window.tab_subj_overlap));
    check(QStringLiteral("微積分(一)"), QStringLiteral("3"));
    EXPECT_TRUE(tab_shown(window.tab_subj_overlap));
    EXPECT_EQ(window.desg_bs_page->currentWidget(), window.tab_subj_overlap);
    // The expected order is the grid's row order. Only SE__ is red, and it is the second data row.
    EXPECT_EQ(listed(), (QStringList{"1140000101 CE__ 工程基礎學程", "1140000101 SE__* 基礎科學學程",
                                     "1140000101 MA__ 基礎科學學程", "1140000101 PH__ 基礎科學學程"}));
    QStringList headings;
    for (int col = 0; col < SubjectOverlapPage::grid_columns; ++col)
        headings << grid().Cells(col, 0);
    EXPECT_EQ(headings, (QStringList{"科目系統號", "系所", "學程", "科目代碼", "科目名稱", "學分數", "年級", "學期",
                                     "必選修", "先修科目", "流水號"}));
    // Grid row 2 is the SE__ row above, because row 0 holds the headings and row 1 holds CE__.
    constexpr int maintainer_row = 2;
    QStringList maintainer;
    // Skips the last column, the relation ident. It differs per row and is checked below only for
    // being distinct.
    for (int col = 0; col < SubjectOverlapPage::grid_columns - 1; ++col)
        maintainer << grid().Cells(col, maintainer_row);
    EXPECT_EQ(maintainer,
              (QStringList{"1140000101", "SE__", "基礎科學學程", "SE1001", "微積分(一)", "3", "一", "上", "必", ""}));
    // Each program row with its own relation ident; only the holder column is coloured.
    const QStringList idents = column(10);
    // Four rows with four distinct idents means no program row is listed twice.
    EXPECT_EQ(QSet<QString>(idents.begin(), idents.end()).size(), 4);
    for (int col = 0; col < SubjectOverlapPage::grid_columns; ++col) {
        if (col != SubjectOverlapPage::col_dep_id) {
            // An invalid colour means the cell has no font colour set at all.
            EXPECT_FALSE(grid().FontColor(col, maintainer_row).isValid()) << col;
        }
    }

    // 線性代數 shows its prerequisite, as each holder sees it.
    check(QStringLiteral("線性代數"), QStringLiteral("3"));
    // Column 9 is 先修科目. Each of the three rows carries the prerequisite with its "*" mark.
    EXPECT_EQ(column(9), (QStringList{"*微積分(一)", "*微積分(一)", "*微積分(一)"}));
}

TEST_F(SubjectOverlapTest, TwoSubjectNumbersOfOneNameAndOnlyClassesOfTypeBOrGUnderB)
{
    // Not listed: the G class under the M class, the M class, a class code without a unit row.
    check(QStringLiteral("機率論"), QStringLiteral("3"));
    // Two subject numbers share the name. Each holder is red in its own row. None of the seeded
    // rows under the M class, its G class or the code without a unit row appear.
    EXPECT_EQ(listed(), (QStringList{"1140000105 MA__* 數學核心學程", "1140000105 MA__* 統計學程",
                                     "1140000108 PH__* 物理核心學程", "1140000105 MA__* 甲組專業學程"}));
}

// rows is the expected number of data rows, without the heading row.
struct MatchCase {
    const char *what;
    const char *name;
    const char *credit;
    // Compared with RowCount minus the heading, so 0 means the search found nothing.
    int rows;
};

TEST_F(SubjectOverlapTest, TheNameAndCreditsMatchExactlyAfterTrimming)
{
    // 機率論 at 3 credits gives four rows. Trimmed spaces, a full-width ３ and 3.0 must all match as
    // 3. A different credit, part of the name, a quoted name and an empty name must match nothing.
    const MatchCase cases[] = {
        {"spaces around both", "  機率論  ", " 3 ", 4},
        {"full-width digits", "機率論", "３", 4},
        {"the same credits written otherwise", "機率論", "3.0", 4},
        {"other credits", "機率論", "2", 0},
        {"part of the name", "機率", "3", 0},
        {"a name with a quote", "O'Brien", "3", 0},
        {"an empty name", "", "3", 0},
    };
    for (const MatchCase &c : cases) {
        SCOPED_TRACE(c.what);
        check(QString::fromUtf8(c.name), QString::fromUtf8(c.credit));
        // RowCount includes the heading row, hence c.rows + 1. The heading must remain even when
        // nothing matches.
        EXPECT_EQ(grid().RowCount(), c.rows + 1);
        EXPECT_EQ(grid().Cells(0, 0), "科目系統號");
    }
    // Checked once after the loop: no case, not even the quoted name, may raise a dialog.
    EXPECT_EQ(dialogs.texts(), QStringList());
}

TEST_F(SubjectOverlapTest, ACreditOfZeroShowsAsAnEmptyCell)
{
    check(QStringLiteral("書報討論"), QStringLiteral("0"));
    // ASSERT, so the cells of row 1 are never read from a grid that has no data row.
    ASSERT_EQ(grid().RowCount(), 2);
    EXPECT_EQ(grid().Cells(3, 1), "MA0001");
    // Column 5 is 學分數. A credit of 0 must show as an empty cell, not as "0".
    EXPECT_EQ(grid().Cells(5, 1), "");
}

TEST_F(SubjectOverlapTest, ACreditThatIsNoNumberIsRefusedBeforeAnythingIsShown)
{
    // Letters, an empty text, a number with a unit suffix and a negative number must all be
    // refused.
    for (const char *credit : {"abc", "", "3學分", "-3"}) {
        SCOPED_TRACE(credit);
        // Cleared on each pass, because the expectation is the exact single-message list.
        dialogs.clear();
        check(QStringLiteral("機率論"), QString::fromUtf8(credit));
        EXPECT_EQ(dialogs.texts(), (QStringList{"『學分數』須為數字，請確認!!"}));
        EXPECT_FALSE(tab_shown(window.tab_subj_overlap));
        // The refusal must come before any switch of tabs.
        EXPECT_EQ(window.desg_bs_page->currentWidget(), window.tab_bs_det);
    }
}

TEST_F(SubjectOverlapTest, TheCheckReadsTheEditorAsItStandsInAnyMode)
{
    // Browsing: the shown subject, the program's newest (書報討論, of no credits).
    ASSERT_EQ(subjects().e_subject_name->text(), "書報討論");
    // The click goes straight to btn_voerlap, so the check runs on the browsed subject's own
    // fields.
    subjects().btn_voerlap->click();
    EXPECT_EQ(column(0), (QStringList{"1140000120"}));

    // An armed add with a typed name and credit.
    page().ColorButton22->click();
    subjects().det_btn_add->click();
    ASSERT_EQ(subjects().editor().mode(), RecordEditor::Add);
    check(QStringLiteral("普通物理"), QStringLiteral("3"));
    // Three program rows of 普通物理 all hold subject 1140000102.
    EXPECT_EQ(column(0), (QStringList{"1140000102", "1140000102", "1140000102"}));
    // Running the check must not leave Add mode.
    EXPECT_EQ(subjects().editor().mode(), RecordEditor::Add);
}

TEST_F(SubjectOverlapTest, ReturningHidesThePageAndTheNextCheckShowsANewList)
{
    check(QStringLiteral("機率論"), QStringLiteral("3"));
    page().ColorButton22->click();
    EXPECT_FALSE(tab_shown(window.tab_subj_overlap));
    EXPECT_EQ(window.desg_bs_page->currentWidget(), window.tab_bs_det);

    check(QStringLiteral("書報討論"), QStringLiteral("0"));
    EXPECT_TRUE(tab_shown(window.tab_subj_overlap));
    // The second check replaces the grid rather than appending to it: one row, not the four of
    // 機率論.
    EXPECT_EQ(column(0), (QStringList{"1140000120"}));
    EXPECT_EQ(grid().FontColor(SubjectOverlapPage::col_dep_id, 1), QColor(Qt::red));

    // Choosing a unit hides the page again.
    choose(ph_class);
    EXPECT_FALSE(tab_shown(window.tab_subj_overlap));
}

} // namespace
