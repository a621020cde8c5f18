/*
 * End-to-end tests of the group assignment page, which is reached from the subject editor of the
 * mathematics class through its group button. SetUp opens that class's subjects, so open_for only
 * has to pick a program and a subject. Each test ticks rows in the unit's group grid (advgrp) or
 * in the subject's assignment grid (advsubjgrp) and presses a page button: ColorButton15 inserts,
 * ColorButton20 deletes and ColorButton21 leaves. It then checks rule_program_subject_group
 * through assigned(), both grids and the editor's e_subj_grp summary.
 */
#include "tests/e2e/subject_lists_fixture.h"
#include "workspace/common/tab_pages.h"
#include "workspace/groups/group_assignment_page.h"

namespace {

const QString statistics = QStringLiteral("1140000005"); // 統計學程
const QString core = QStringLiteral("1140000003");       // 數學核心學程
const QString probability = QStringLiteral("1140000105"); // in both programs
const QString mathematical_statistics = QStringLiteral("1140000106"); // in 理論課群 within 統計學程
// The unit's group grid lists these two ids in this order, theory first, and the seeded data
// already assigns theory to the mathematical statistics subject under the statistics program.
const QString theory = QStringLiteral("1140000401");
const QString applied = QStringLiteral("1140000402");

class GroupAssignmentPageTest : public SubjectListsTest {
protected:
    void SetUp() override
    {
        // The base setup runs first so the window and server exist before the mathematics class's
        // subject list is opened.
        SubjectListsTest::SetUp();
        open_subjects_of(math_class);
    }

    void open_for(const QString &program_id, const QString &subject_sysno)
    {
        edit_subject(program_id, subject_sysno);
        // ASSERT in a helper returns only from the helper, so the calling test continues; the
        // check still stops a hidden button from being clicked silently.
        ASSERT_TRUE(page.btn_subject_grp->isVisible());
        page.btn_subject_grp->click();
    }

    // Group ids assigned to a subject of a program in the mathematics class, in id order.
    QStringList assigned(const QString &program_id, const QString &subject_sysno) const
    {
        // The multi-argument arg fills %1 and %2 unquoted, so the ids must be bare numeric strings
        // like the constants above.
        return server.column(QStringLiteral("select subject_group_id from velm_dbase..rule_program_subject_group "
                                            "where dep_id = 'MA__' and program_id = %1 and subject_sysno = %2 "
                                            "order by subject_group_id")
                                 .arg(program_id, subject_sysno));
    }

    // The reference is bound when the fixture is built and stays valid for the whole test because
    // the window is a fixture member.
    GroupAssignmentPage &groups = *window.group_assignment_page;
};

TEST_F(GroupAssignmentPageTest, OpeningShowsTheUnitsGroupsAndTheSubjectsAssignments)
{
    // The group tab stays hidden until the page is opened; opening both shows it and makes it the
    // current page.
    EXPECT_FALSE(tab_shown(window.tab_bs_subject_grp));
    open_for(statistics, mathematical_statistics);
    EXPECT_TRUE(tab_shown(window.tab_bs_subject_grp));
    EXPECT_EQ(window.desg_bs_page->currentWidget(), window.tab_bs_subject_grp);
    EXPECT_EQ(groups.grp_subject_sysno->text(), mathematical_statistics);
    EXPECT_EQ(groups.grp_subject_name->text(), "數理統計");
    EXPECT_EQ(groups.grp_program_id->text(), statistics);

    // Columns 2 and 3 of the group grid hold the id and name of every group of the unit, not only
    // those the subject has.
    EXPECT_EQ(column(*groups.advgrp, 2), (QStringList{theory, applied}));
    EXPECT_EQ(column(*groups.advgrp, 3), (QStringList{"理論課群", "應用課群"}));
    EXPECT_EQ(groups.advgrp->Caption(2), "課群/學群代碼");
    EXPECT_EQ(groups.advgrp->ColumnWidth(3), 200);
    // The seed gives exactly one assignment, so row 0 shows group name (3), subject name (5),
    // program name (7) and sequence number (8).
    ASSERT_EQ(groups.advsubjgrp->Count(), 1);
    EXPECT_EQ(groups.advsubjgrp->Text(0, 3), "理論課群");
    EXPECT_EQ(groups.advsubjgrp->Text(0, 5), "數理統計");
    EXPECT_EQ(groups.advsubjgrp->Text(0, 7), "統計學程");
    EXPECT_EQ(groups.advsubjgrp->Text(0, 8), "1");
    EXPECT_EQ(groups.advsubjgrp->Caption(8), "序號");
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(GroupAssignmentPageTest, SavingInsertsOnlyTheTickedGroupsTheSubjectLacks)
{
    open_for(statistics, mathematical_statistics);
    // Theory is already assigned, so only applied is new; the second click further down shows
    // nothing is inserted twice.
    tick(*groups.advgrp, 2, theory);
    tick(*groups.advgrp, 2, applied);
    groups.ColorButton15->click();
    EXPECT_EQ(assigned(statistics, mathematical_statistics), (QStringList{theory, applied}));
    EXPECT_EQ(column(*groups.advsubjgrp, 2), (QStringList{theory, applied}));
    // The summary joins the assigned group names with '/', in id order.
    EXPECT_EQ(page.e_subj_grp->text(), "理論課群/應用課群");
    EXPECT_EQ(groups.advgrp->CheckedRows(), (QList<int>{0, 1})); // the ticks stay
    // The newly inserted applied row carries rule year 114.
    EXPECT_EQ(server.column(QStringLiteral("select rule_year from velm_dbase..rule_program_subject_group "
                                           "where subject_group_id = 1140000402")),
              QStringList{"114"});

    groups.ColorButton15->click(); // again: both are there
    EXPECT_EQ(assigned(statistics, mathematical_statistics).size(), 2);
    EXPECT_EQ(groups.advsubjgrp->Count(), 2);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(GroupAssignmentPageTest, TheSameSubjectInAnotherProgramGetsItsOwnRow)
{
    // The same subject, probability, is given theory under two programs; each save must write a
    // row keyed by its own program.
    open_for(core, probability);
    tick(*groups.advgrp, 2, theory);
    groups.ColorButton15->click();
    open_for(statistics, probability);
    EXPECT_EQ(groups.advsubjgrp->Count(), 0);
    // Opening the page for another program reloads the group grid, so the earlier ticks are gone.
    EXPECT_TRUE(groups.advgrp->CheckedRows().isEmpty()); // reopening reloads the groups
    tick(*groups.advgrp, 2, theory);
    groups.ColorButton15->click();
    EXPECT_EQ(assigned(core, probability), QStringList{theory});
    EXPECT_EQ(assigned(statistics, probability), QStringList{theory});
    // Column 6 of the assignment grid holds the program id, showing that only the current
    // program's rows are listed.
    EXPECT_EQ(column(*groups.advsubjgrp, 6), QStringList{statistics});
}

TEST_F(GroupAssignmentPageTest, DeletingTickedAssignmentsAsksNothing)
{
    open_for(statistics, mathematical_statistics);
    // This adds applied so that two assignments exist before one is deleted.
    tick(*groups.advgrp, 2, applied);
    groups.ColorButton15->click();
    ASSERT_EQ(groups.advsubjgrp->Count(), 2);

    // Deletion acts on ticks in the assignment grid, matched by group id in column 2, and shows no
    // confirmation dialog.
    tick(*groups.advsubjgrp, 2, theory);
    groups.ColorButton20->click();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(assigned(statistics, mathematical_statistics), QStringList{applied});
    EXPECT_EQ(column(*groups.advsubjgrp, 2), QStringList{applied});
    EXPECT_EQ(page.e_subj_grp->text(), "應用課群");
}

TEST_F(GroupAssignmentPageTest, NothingTickedChangesNothingButRewritesTheSummary)
{
    open_for(statistics, mathematical_statistics);
    // Both buttons run with nothing ticked; resetting the summary to "earlier" on each pass shows
    // that each click rewrites it from the stored assignments.
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{groups.ColorButton15, groups.ColorButton20}) {
        page.e_subj_grp->setText(QStringLiteral("earlier"));
        button->click();
        EXPECT_EQ(page.e_subj_grp->text(), "理論課群");
        EXPECT_EQ(assigned(statistics, mathematical_statistics), QStringList{theory});
        EXPECT_EQ(groups.advsubjgrp->Count(), 1);
    }
}

TEST_F(GroupAssignmentPageTest, OpenedWithoutASubjectThePageIsEmpty)
{
    open_for(statistics, mathematical_statistics);
    // Closing the detail editor and choosing a program that has no subjects leaves no current
    // subject for the group button.
    activate_tab(window.tab_bs_det);
    page.det_btn_cls->click();
    choose_program("1140000004"); // a program without subjects: the editor shows none
    page.btn_subject_grp->click();
    EXPECT_EQ(window.desg_bs_page->currentWidget(), window.tab_bs_subject_grp);
    // With no subject the fields are blank, and the group grid is also empty because no groups are
    // loaded.
    EXPECT_EQ(groups.grp_subject_sysno->text(), "");
    EXPECT_EQ(groups.grp_subject_name->text(), "");
    EXPECT_EQ(groups.advgrp->Count(), 0);
    EXPECT_EQ(groups.advsubjgrp->Count(), 0);
}

TEST_F(GroupAssignmentPageTest, LeavingReloadsTheSubjectGridAndTheSummary)
{
    open_for(statistics, probability);
    tick(*groups.advgrp, 2, applied);
    groups.ColorButton15->click();
    // The summary is overwritten so the check after leaving proves it was reloaded rather than
    // left as it was.
    page.e_subj_grp->setText(QStringLiteral("earlier"));
    groups.ColorButton21->click();
    EXPECT_FALSE(tab_shown(window.tab_bs_subject_grp));
    // ColorButton21 hides the group tab and returns to the detail tab.
    EXPECT_EQ(window.desg_bs_page->currentWidget(), window.tab_bs_det);
    EXPECT_EQ(page.e_subj_grp->text(), "應用課群");
    EXPECT_EQ(page.adg_bs_det->Cells(col_groups, grid_row(probability)), "應用課群");
    // The subject grid's group column is refreshed for every row; mathematical statistics still
    // shows its seeded theory group.
    EXPECT_EQ(page.adg_bs_det->Cells(col_groups, grid_row(mathematical_statistics)), "理論課群");
}

} // namespace
