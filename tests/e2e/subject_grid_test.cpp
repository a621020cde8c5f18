/*
 * End-to-end tests of the subject grid on the subject page, driven through the shared
 * SubjectPageTest fixture. Each test opens a unit with open_subjects_of (or open_unit), chooses a
 * program, and then checks the grid, the editor panel beneath it and the pages that receive the
 * chosen program. Opening the unit must come before choosing a program, and the dialogs recorder
 * is cleared wherever a later step must be judged on its own notices. Some tests change rows
 * through server.query before opening the unit, so that the page reads the changed data.
 */
#include "tests/e2e/subject_fixture.h"

#include "workspace/groups/group_assignment_page.h"
#include "workspace/subjects/pre_subject_page.h"
#include "workspace/groups/subject_use_page.h"

#include <QHeaderView>

namespace {

using SubjectGridTest = SubjectPageTest;

TEST_F(SubjectGridTest, ProgramWithoutSubjectsShowsAnEmptyRowAndAnEmptyEditor)
{
    open_subjects_of(math_class);
    choose_program("1140000004");
    EXPECT_EQ(dialogs.texts(), QStringList{"目前『1140000004:應用數學學程』無科目資料!!"});
    // Two rows are the header and one blank row. Cells takes the column first and the row second,
    // so Cells(2, 1) is column 2 of that blank row.
    EXPECT_EQ(page.adg_bs_det->RowCount(), 2);
    EXPECT_EQ(page.adg_bs_det->Cells(0, 0), "科目序號");
    EXPECT_EQ(page.adg_bs_det->Cells(2, 1), "");
    EXPECT_TRUE(page.p_det->isVisible());
    EXPECT_EQ(page.e_subject_name->text(), "");
    // An empty editor shows 0 in the credit field rather than an empty string.
    EXPECT_EQ(page.e_subject_credit->text(), "0");
    // With nothing loaded, the 修改 and 刪除 clicks below have no subject to act on and answer with
    // notices.
    EXPECT_FALSE(page.editor().loaded);
    dialogs.clear();

    // The empty row, 修改 and 刪除 find nothing; cancelling an add leaves the editor empty.
    click_row(1);
    page.det_btn_upd->click();
    page.det_btn_del->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{"目前無修改資料!!", "目前無刪除資料!!"}));
    page.det_btn_add->click();
    EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
    page.e_subject_name->setText(QStringLiteral("半途"));
    page.det_btn_cls->click();
    // Cancelling an add returns to Browse without loading a subject, so the typed 半途 is cleared
    // rather than kept.
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_FALSE(page.editor().loaded);
    EXPECT_EQ(page.e_subject_name->text(), "");
    EXPECT_EQ(buttons_enabled(), browse_buttons);
}

TEST_F(SubjectGridTest, ListsTheSubjectsInOrderWithTheirLookUpsAndShowsTheNewest)
{
    open_subjects_of(physics_class);
    choose_program("1140000013");
    EXPECT_TRUE(dialogs.texts().isEmpty());
    // Twelve rows are the header and eleven subjects, whose order values 10 to 110 are checked in
    // column 0 below.
    ASSERT_EQ(page.adg_bs_det->RowCount(), 12);
    EXPECT_EQ(page.adg_bs_det->ColCount(), 18);
    EXPECT_EQ(page.adg_bs_det->Cells(11, 0), "基礎必修科目適用系所");
    EXPECT_EQ(page.adg_bs_det->Cells(17, 0), "科目分類");
    EXPECT_EQ(grid_column(0), (QStringList{"10", "20", "30", "40", "50", "60", "70", "80", "90", "100", "110"}));

    struct Expected {
        const char *sysno;
        QStringList cells; // columns 1 to 13
    };
    // The rows are listed out of grid order, and each is found by its sysno, so the checks do not
    // depend on where a row sits.
    const Expected rows[] = {
        {"1140000121", {"PH1001", "普通物理實驗", "General Physics Laboratory", "1", "一", "上", "必", "", "", "實驗課群", "",
                        "1140000013", ""}},
        {"1140000123", {"PH2002", "力學(二)", "Mechanics (II)", "3", "二", "上", "必", "", "*力學(一)", "", "",
                        "1140000013", ""}},
        {"1140000126", {"PH3001", "量子力學(一)", "Quantum Mechanics (I)", "3", "三", "上", "必", "3選1", "#電磁學(二)", "",
                        "", "1140000013", ""}},
        {"1140000128", {"PH@001", "計算物理", "Computational Physics", "2.5", "三", "下", "選", "3選1", "", "實驗課群", "",
                        "1140000013", "實作專題"}},
        {"1140000127", {"", "物理導論", "Introduction to Physics", "2", "一", "上", "必", "", "", "", "", "1140000013", ""}},
    };
    for (const Expected &e : rows) {
        SCOPED_TRACE(e.sysno);
        const int row = grid_row(QString::fromUtf8(e.sysno));
        // A result above 0 is a data row, because row 0 is the header. A missing sysno ends the
        // test here instead of reading header cells.
        ASSERT_GT(row, 0);
        QStringList cells;
        for (int col = 1; col <= 13; ++col)
            cells << page.adg_bs_det->Cells(col, row);
        EXPECT_EQ(cells, e.cells);
    }

    // The editor shows the subject added last, not the first row: 數學軟體 of mathematics.
    EXPECT_EQ(page.e_subject_sysno->text(), "1140000130");
    EXPECT_EQ(page.e_subject_name->text(), "數學軟體");
    EXPECT_EQ(page.adg_bs_det->Row(), grid_row(QStringLiteral("1140000130"))); // the grid follows the editor
    EXPECT_EQ(page.e_subject_level->currentText(), "二");
    EXPECT_EQ(page.e_subject_note->text(), "數學系開授");
    EXPECT_TRUE(page.editor().loaded);
    // det_can_edit is the page's right to edit the chosen program; the add test further down shows
    // it decides whether 新增 is refused.
    EXPECT_TRUE(page.det_can_edit);
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    // In Browse mode the text fields are read-only and the combo boxes are disabled; 修改 or 新增
    // lifts this.
    EXPECT_TRUE(page.e_subject_name->isReadOnly());
    EXPECT_FALSE(page.e_subject_level->isEnabled());
    EXPECT_EQ(buttons_enabled(), browse_buttons);

    // A click shows that row with its look-ups; the program goes to the pages that follow it.
    click_row(grid_row(QStringLiteral("1140000126")));
    EXPECT_EQ(page.e_subject_name->text(), "量子力學(一)");
    EXPECT_EQ(page.e_subjsel_nm->text(), "3選1");
    EXPECT_EQ(page.e_pre_name->text(), "#電磁學(二)");
    window.pre_subject_page->btn_pre_subjClick(); // its tab lists the items of the subject shown
    EXPECT_EQ(items_of(window.pre_subject_page->list_pre_subj3), QStringList{"物理核心學程=1140000125:電磁學(二)"});
    // All three follow-on pages receive the program chosen on the subject page, not only the
    // prerequisite tab.
    EXPECT_EQ(window.pre_subject_page->e_programid->text(), "1140000013");
    EXPECT_EQ(window.group_assignment_page->grp_program_id->text(), "1140000013");
    EXPECT_EQ(window.subject_use_page->use_program_id->text(), "1140000013");
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(SubjectGridTest, RequiredUseOverridesTheElectiveAndShowsWhereTheSubjectIsRequired)
{
    // The mathematics class's copy of calculus says elective; the college requires it of the class.
    server.query(QStringLiteral("update velm_dbase..rule_program_relation set subject_must_sele = '選' "
                                "where depyr_code = '2100114B0001' and subject_sysno = 1140000101"));
    open_subjects_of(math_class);
    choose_program("1140000001");
    const int row = grid_row(QStringLiteral("1140000101"));
    ASSERT_GT(row, 0);
    // Column 7 shows 必 although the row stores 選, so the required use takes precedence over the
    // stored value in the grid.
    EXPECT_EQ(page.adg_bs_det->Cells(7, row), "必");
    click_row(row);
    EXPECT_EQ(page.e_subject_must->currentText(), "必");

    // The engineering college's basic program lists the class that must take 計算機概論.
    open_unit(engineering_college);
    choose_program("1140000012");
    const int computers = grid_row(QStringLiteral("1140000132"));
    ASSERT_GT(computers, 0);
    // Column 11, under the header 基礎必修科目適用系所, names the class; column 17 holds the category.
    EXPECT_EQ(page.adg_bs_det->Cells(11, computers), "工學院跨域學士班");
    EXPECT_EQ(page.adg_bs_det->Cells(17, computers), "人文素養");
}

TEST_F(SubjectGridTest, ClicksOnTheHeaderOrDuringAnEditChangeNothing)
{
    open_subjects_of(physics_class);
    choose_program("1140000013");
    // Row 0 is the header: the click leaves the newest subject shown and raises no notice.
    click_row(0);
    EXPECT_EQ(page.e_subject_sysno->text(), "1140000130");
    EXPECT_TRUE(dialogs.texts().isEmpty());

    page.det_btn_upd->click();
    ASSERT_EQ(page.editor().mode(), RecordEditor::Update);
    // While Update is armed, a row click is refused with a notice, and the editor keeps both its
    // subject and its mode.
    click_row(1);
    EXPECT_EQ(dialogs.texts(), QStringList{"目前正在編緝中，請按『確定』編緝或『取消』編緝"});
    EXPECT_EQ(page.e_subject_sysno->text(), "1140000130");
    EXPECT_EQ(page.editor().mode(), RecordEditor::Update);
}

TEST_F(SubjectGridTest, EditorPanelsFollowTheUnitAndTheProgramType)
{
    struct Case {
        QStringList unit;
        const char *program_id;
        bool category, group, use;
    };
    // Each case gives the unit, the program, and whether the category, group and use panels are
    // expected to be visible.
    const Case cases[] = {
        {physics_class, "1140000013", false, true, false},       // a department's own program
        {math_class, "1140000001", false, false, false},         // a department using the basic program
        {science_college, "1140000001", false, false, true},     // the college's basic program
        {science_college, "1140000002", false, true, false},     // another program of a college
        {engineering_college, "1140000012", true, false, true},  // the category unit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unit.join(u'/').toStdString() + " " + c.program_id);
        open_subjects_of(c.unit);
        choose_program(c.program_id);
        EXPECT_EQ(page.panel_subj_eptype->isVisible(), c.category);
        EXPECT_EQ(page.panel_subj_grp->isVisible(), c.group);
        EXPECT_EQ(page.panel_subj_use->isVisible(), c.use);
        // In Browse mode both panel buttons stay hidden in every case; SubjectListsTest reaches
        // them only after 修改.
        EXPECT_FALSE(page.btn_subject_grp->isVisible());
        EXPECT_FALSE(page.btn_subject_use->isVisible());
    }
}

TEST_F(SubjectGridTest, TheCategoryListComesFromTheGeneralCentreAndKeepsACategoryItLacks)
{
    open_subjects_of(engineering_college);
    choose_program("1140000012");
    // The combo box holds exactly these two categories.
    EXPECT_EQ(items_of(page.e_subject_eptype), (QStringList{"人文素養", "社會科學"}));
    // The newest subject's category is not in the list and still shows, after the refill too.
    EXPECT_EQ(page.e_subject_sysno->text(), "1140000139");
    EXPECT_EQ(page.e_subject_eptype->currentText(), "通識其他");
    // The text shows while currentIndex is -1, which means the stored category matches no item in
    // the list.
    EXPECT_EQ(page.e_subject_eptype->currentIndex(), -1);

    click_row(grid_row(QStringLiteral("1140000135")));
    EXPECT_EQ(page.e_subject_eptype->currentText(), "社會科學");
    // Index 1 is 社會科學, the second item, so a value that is in the list is selected rather than
    // only typed in.
    EXPECT_EQ(page.e_subject_eptype->currentIndex(), 1);
    click_row(grid_row(QStringLiteral("1140000131")));
    // Subject 1140000131 has no category, and the combo box is emptied, so the previous row's text
    // does not linger.
    EXPECT_EQ(page.e_subject_eptype->currentText(), "");
}

TEST_F(SubjectGridTest, ChoosingAProgramEndsAnArmedEditAndDecidesTheRightAgain)
{
    // The dept login with assigned_math_class gives a unit that may not add to the college's
    // program.
    log_in("dept");
    open_subjects_of(assigned_math_class);
    // The college's program: the class may not add to it.
    choose_program("1140000001");
    EXPECT_FALSE(page.det_can_edit);
    page.det_btn_add->click();
    // The refusal leaves the editor in Browse, so no add is armed.
    EXPECT_EQ(dialogs.texts(), QStringList{"此筆資料只有『院』才有權限新增!!"});
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    dialogs.clear();

    // An own program without subjects: the choice itself gives the right to add.
    choose_program("1140000004");
    EXPECT_TRUE(page.det_can_edit);
    dialogs.clear();
    page.det_btn_add->click();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
    EXPECT_FALSE(page.e_subject_name->isReadOnly());
    EXPECT_TRUE(page.e_subject_id->isReadOnly()); // the code is the office's
    // The agreement count stays disabled even while an add is armed.
    EXPECT_FALSE(page.e_subject_agree_count->isEnabled());

    // Another program while the add is armed: the edit ends before anything else.
    choose_program("1140000005");
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_FALSE(page.from_desg);
    EXPECT_EQ(buttons_enabled(), browse_buttons);
    EXPECT_TRUE(page.e_subject_name->isReadOnly());
    EXPECT_EQ(page.e_subject_sysno->text(), "1140000107");
    EXPECT_TRUE(page.editor().loaded);
}

TEST_F(SubjectGridTest, AnArmedDeleteNeverReachesTheNextProgram)
{
    open_subjects_of(physics_class);
    choose_program("1140000013");
    click_row(grid_row(QStringLiteral("1140000127")));
    page.det_btn_del->click();
    ASSERT_EQ(page.editor().mode(), RecordEditor::Delete);
    choose_program("1140000001");
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_EQ(buttons_enabled(), browse_buttons);
    // The switch to Browse disabled 確定, so the armed delete cannot reach subject 1140000127.
    page.det_btn_sure->click(); // disabled: nothing happens
    // One stored row for the subject proves the delete never ran.
    EXPECT_EQ(server.column(QStringLiteral("select count(*) from velm_dbase..rule_program_relation "
                                           "where subject_sysno = 1140000127")),
              QStringList{"1"});
}

TEST_F(SubjectGridTest, ShowingNoIdentitySendsNothing)
{
    open_subjects_of(physics_class);
    choose_program("1140000013");
    // The query is closed first, so if it is active afterwards a request was sent.
    dm.q_abs_det.Close();
    // An empty identity sends no query and unloads the editor.
    page.show_subject(QString());
    EXPECT_FALSE(dm.q_abs_det.Active());
    EXPECT_FALSE(page.editor().loaded);
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
}

} // namespace
