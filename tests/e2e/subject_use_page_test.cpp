/*
 * End-to-end tests of the subject-use page, run on the subject lists fixture with the science
 * college's subjects opened before each test. Each test opens the page for a program and a subject
 * through open_for, which edits the subject and then runs the page's click handler. It then ticks
 * rows in the class list advl3, presses the page's buttons, and checks two things: the rows of
 * rule_program_subject_use read straight from the server, and what the page, the adv grid and the
 * editor's e_subj_use field show afterwards. required_of reads the table in use_depyr_code order,
 * so expected class lists are written in that order.
 */
#include "tests/e2e/subject_lists_fixture.h"
#include "workspace/common/tab_pages.h"
#include "workspace/groups/subject_use_page.h"

namespace {

// The identifiers stay as text because they are compared with the page's line edits and spliced
// into SQL through arg.
const QString basic = QStringLiteral("1140000001");        // the college's basic program, adopted by MA and PH
const QString data_science = QStringLiteral("1140000002"); // the college's program of type 4
const QString calculus = QStringLiteral("1140000101");     // required of MA
const QString physics = QStringLiteral("1140000102");      // required of nobody

class SubjectUsePageTest : public SubjectListsTest {
protected:
    // Opening the science college's subjects after the base set-up gives every test the grid and
    // program list that edit_subject needs.
    void SetUp() override
    {
        SubjectListsTest::SetUp();
        open_subjects_of(science_college);
    }

    // The page opened for a subject of the college's program. Its button
    // stands in the editor for basic programs only, so the handler runs
    // directly for another program, as a click would.
    void open_for(const QString &program_id, const QString &subject_sysno)
    {
        edit_subject(program_id, subject_sysno);
        // This is a fatal assertion inside a helper, so on failure it returns only from open_for
        // and skips the handler. The calling test goes on, so its first failing check may come
        // later.
        if (program_id == basic) {
            ASSERT_TRUE(page.btn_subject_use->isVisible());
        }
        use.btn_subject_useClick();
    }

    // Ticks rows 0 to Count()-1; on an empty list it does nothing.
    static void tick_all(CheckListView &list)
    {
        for (int row = 0; row < list.Count(); ++row)
            list.SetChecked(row, true);
    }

    // Classes a subject of a program is required of, in class order.
    QStringList required_of(const QString &program_id, const QString &subject_sysno) const
    {
        // Both ids go into the statement unquoted, so they must be numeric text. The ordering lets
        // the result be compared with a fixed list.
        return server.column(QStringLiteral("select use_depyr_code from velm_dbase..rule_program_subject_use "
                                            "where program_id = %1 and subject_sysno = %2 order by use_depyr_code")
                                 .arg(program_id, subject_sysno));
    }

    // Bound once when the fixture is built, so every use in a test reaches the same page object.
    SubjectUsePage &use = *window.subject_use_page;
};

// For calculus under the basic program, advl3 offers the two adopting classes, mathematics and
// physics. adv holds the one existing use row, for mathematics, marked required.
TEST_F(SubjectUsePageTest, TheClassListHoldsTheClassesAdoptingTheBasicProgram)
{
    open_for(basic, calculus);
    EXPECT_EQ(window.desg_bs_page->currentWidget(), window.tab_bs_subject_use);
    EXPECT_EQ(use.use_subject_sysno->text(), calculus);
    EXPECT_EQ(use.use_subject_name->text(), "微積分(一)");
    EXPECT_EQ(use.use_program_id->text(), basic);
    EXPECT_EQ(column(*use.advl3, 2), (QStringList{"數學系", "物理系"}));
    EXPECT_EQ(column(*use.advl3, 3), (QStringList{"學士班", "學士班"}));
    EXPECT_EQ(column(*use.advl3, 6), (QStringList{"MA__", "PH__"}));
    EXPECT_EQ(column(*use.advl3, 7), (QStringList{"2100114B0001", "2200114B0001"}));
    EXPECT_EQ(use.advl3->Caption(7), "適用班別碼");

    // Asserted so that the Text(0, …) reads below never index an empty grid.
    ASSERT_EQ(use.adv->Count(), 1);
    EXPECT_EQ(use.adv->Text(0, 2) + use.adv->Text(0, 3), "數學系學士班");
    EXPECT_EQ(use.adv->Text(0, 6), "必");
    EXPECT_EQ(use.adv->Text(0, 11), use.adv->Text(0, 0)); // d_ident, in a column of width 0
    EXPECT_EQ(use.adv->ColumnWidth(11), 0);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// adv starts with the mathematics row. With both classes ticked, the first save inserts only
// physics, leaving two rows. The second save finds both present and inserts none.
TEST_F(SubjectUsePageTest, SavingAddsTheTickedClassesThatLackARow)
{
    open_for(basic, calculus);
    tick_all(*use.advl3);
    use.ColorButton6->click();
    EXPECT_EQ(required_of(basic, calculus), (QStringList{"2100114B0001", "2200114B0001"}));
    EXPECT_EQ(column(*use.adv, 10), (QStringList{"2100114B0001", "2200114B0001"}));
    EXPECT_EQ(page.e_subj_use->text(), "數學系學士班/物理系學士班");
    // The inserted physics row carries the college's id SE__ and code 2000114B0001 in the college
    // columns, PH__ as the using department, and 必 as must_sele.
    EXPECT_EQ(server.query(QStringLiteral("select rule_year, college_id, college_depyr_code, use_dep_id, must_sele "
                                          "from velm_dbase..rule_program_subject_use "
                                          "where use_dep_id = 'PH__' and subject_sysno = 1140000101"))
                  .rows,
              (QList<QStringList>{{"114", "SE__", "2000114B0001", "PH__", "必"}}));
    EXPECT_EQ(use.advl3->CheckedRows().size(), 2); // the ticks stay

    use.ColorButton6->click(); // again: nothing new
    EXPECT_EQ(required_of(basic, calculus).size(), 2);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(SubjectUsePageTest, AProgramNotOfTypeOneOffersNoClass)
{
    // These two rows make data science adopted by MA and give it physics as a subject, so open_for
    // has a row to edit; the class list still stays empty.
    server.query(QStringLiteral("insert into velm_dbase..rule_college_use (rule_year, college_id, college_depyr_code, "
                                "program_id, class_id, depyr_code, program_credit, create_date, update_date) values "
                                "(114, 'SE__', '2000114B0001', 1140000002, 'MA__', '2100114B0001', 15, getdate(), "
                                "getdate())"));
    server.query(QStringLiteral("insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, "
                                "program_id, subject_sysno, subject_level, subject_seme, subject_must_sele, "
                                "subject_note, subject_seq, create_date, update_date) values (114, 'SE__', "
                                "'2000114B0001', 1140000002, 1140000102, '一', '上', '選', '', 10, getdate(), getdate())"));
    open_subjects_of(science_college); // the grid and the program list again
    open_for(data_science, physics);
    EXPECT_EQ(use.advl3->Count(), 0); // adopted, but of type 4
    // Saving with nothing listed writes no row and leaves the editor's summary blank.
    use.ColorButton6->click();
    EXPECT_TRUE(required_of(data_science, physics).isEmpty());
    EXPECT_EQ(page.e_subj_use->text(), "");
}

// After the save both classes have rows. Deleting the ticked mathematics row removes only that
// row, shows no dialog, and reloads adv and the summary.
TEST_F(SubjectUsePageTest, DeletingOneTickedRowAsksNothing)
{
    open_for(basic, calculus);
    tick_all(*use.advl3);
    use.ColorButton6->click();
    use.adv->SetChecked(0, true); // mathematics
    use.ColorButton14->click();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(required_of(basic, calculus), QStringList{"2200114B0001"});
    EXPECT_EQ(column(*use.adv, 9), QStringList{"PH__"});
    EXPECT_EQ(page.e_subj_use->text(), "物理系學士班");

    // The summary is overwritten first, so the check below shows that a delete with nothing ticked
    // still sets the field back from the table while removing no row.
    page.e_subj_use->setText(QStringLiteral("earlier"));
    use.ColorButton14->click(); // nothing ticked after the reload
    EXPECT_EQ(required_of(basic, calculus), QStringList{"2200114B0001"});
    EXPECT_EQ(page.e_subj_use->text(), "物理系學士班");
}

// open_for first fills the page with calculus. Choosing data science, which has no subjects, and
// pressing the button again must clear every field and both lists.
TEST_F(SubjectUsePageTest, OpenedWithoutASubjectThePageIsEmpty)
{
    open_for(basic, calculus);
    activate_tab(window.tab_bs_det);
    page.det_btn_cls->click();
    choose_program(qPrintable(data_science)); // a program without subjects: the editor shows none
    page.btn_subject_use->click();
    EXPECT_EQ(window.desg_bs_page->currentWidget(), window.tab_bs_subject_use);
    EXPECT_EQ(use.use_subject_sysno->text(), "");
    EXPECT_EQ(use.use_subject_name->text(), "");
    EXPECT_EQ(use.advl3->Count(), 0);
    EXPECT_EQ(use.adv->Count(), 0);
}

// Leaving reloads the college's grid; the physics class then lists the
// subject as required whatever its own copy says.
TEST_F(SubjectUsePageTest, AfterLeavingAUsingClassListsTheSubjectAsRequired)
{
    // The physics department's own copy is set to elective, so the later 必 can only come from the
    // use row saved in this test.
    server.query(QStringLiteral("update velm_dbase..rule_program_relation set subject_must_sele = '選' "
                                "where dep_id = 'PH__' and subject_sysno = 1140000102"));
    open_for(basic, physics);
    // Only the advl3 row whose column 6 is PH__ is ticked, so the save adds physics alone.
    tick(*use.advl3, 6, QStringLiteral("PH__"));
    use.ColorButton6->click();
    // ColorButton11 leaves the page: its tab is hidden and the detail tab becomes current again.
    use.ColorButton11->click();
    EXPECT_FALSE(tab_shown(window.tab_bs_subject_use));
    EXPECT_EQ(window.desg_bs_page->currentWidget(), window.tab_bs_det);
    EXPECT_EQ(page.e_subj_use->text(), "物理系學士班");
    EXPECT_EQ(page.adg_bs_det->Cells(col_use, grid_row(physics)), "物理系學士班");

    // The physics class's own grid is opened afresh to read the must-select column there.
    open_subjects_of(physics_class);
    activate_tab(window.tab_bs_det);
    choose_program(qPrintable(basic));
    EXPECT_EQ(page.adg_bs_det->Cells(col_must_sele, grid_row(physics)), "必");
}

} // namespace
