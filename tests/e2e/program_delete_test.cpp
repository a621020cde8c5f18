/*
 * End-to-end tests of the program page's delete path, driven through its buttons against a seeded
 * server. A delete is refused with one three-line dialog when dependent rows exist. Otherwise
 * btn_del arms it and puts the editor in Delete mode, and btn_sure asks a question that is
 * answered through dialogs.answer. Each test opens a class's programs, selects a row with
 * click_row(grid_row(id)), and checks dialog texts, editor mode, enabled buttons and stored rows.
 * The recorder is cleared before the click whose dialogs are compared, and answers are queued
 * before the click that asks.
 */
#include "tests/e2e/program_fixture.h"

namespace {

using ProgramDeleteTest = ProgramPageTest;

// Builds an insert giving the program one prerequisite row in rule_subject_previous; the id goes
// into the SQL unquoted, so it must be a numeric string such as 1140000004.
QString prerequisite_row(const char *program_id)
{
    return QStringLiteral("insert into velm_dbase..rule_subject_previous (rule_year, dep_id, depyr_code, program_id, "
                          "subject_sysno, pre_type, pre_subject_sysno, create_date, update_date) values (114, 'MA__', "
                          "'2100114B0001', %1, 1140000104, '*', 1140000101, getdate(), getdate())")
        .arg(QString::fromUtf8(program_id));
}

TEST_F(ProgramDeleteTest, DependentRowsRefuseTheDeleteWithThreeLines)
{
    struct Case {
        const char *program_id;
        QStringList message;
    };
    // Each case pairs a program id with the three lines of its refusal; the check below expects
    // them as one dialog text joined with "\n\r".
    const Case cases[] = {
        {"1140000003",
         {"課規科目明細已維護『數學核心學程』資料，不可刪除!!", "若想刪除『數學核心學程』，",
          "請先刪除課規『數學核心學程』的相關科目明細!!"}},
        {"1140000006",
         {"學程n選m已維護『計算數學學程』資料，不可刪除!!", "若想刪除『計算數學學程』，",
          "請先刪除學程n選m『計算數學學程』的相關相關資料!!"}},
    };
    // 1140000006 keeps only its place in the program rule.
    server.query(QStringLiteral("delete from velm_dbase..rule_program_relation where program_id = 1140000006"));
    // The grid is opened after the seed change, so both programs are selected from the state the
    // refusals are tested against.
    open_programs_of(ma_class);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program_id);
        click_row(grid_row(QString::fromUtf8(c.program_id)));
        // Cleared in each pass so the comparison sees only this program's refusal, not the
        // previous case's dialog.
        dialogs.clear();
        page.btn_del->click();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message.join(QStringLiteral("\n\r"))});
        // A refusal leaves Browse mode and the browse buttons as they were, so the next case can
        // select a row without cancelling first.
        EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
        EXPECT_EQ(buttons_enabled(), browse_buttons);
    }
}

// Subject rows that appear between the prerequisite look and the second look.
TEST_F(ProgramDeleteTest, SubjectRowsFoundOnTheSecondLookKeepThePrerequisites)
{
    // Seeded before the delete so the prerequisite check finds a row for 1140000004.
    server.query(prerequisite_row("1140000004"));
    open_programs_of(ma_class);
    click_row(grid_row(QStringLiteral("1140000004")));
    // Hook on the page's scratch query: once it has run a query naming rule_subject_previous and
    // got rows, a subject row for the same program is inserted, so the check that follows finds a
    // dependent row that was absent when the delete began.
    dm.q_tmp.AfterScroll = [&] {
        if (dm.q_tmp.SQL().contains(QStringLiteral("rule_subject_previous")) && dm.q_tmp.RecordCount() > 0)
            server.query(QStringLiteral(
                "insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, "
                "subject_sysno, subject_level, subject_seme, subject_must_sele, subject_seq, create_date, update_date) "
                "values (114, 'MA__', '2100114B0001', 1140000004, 1140000104, '二', '上', '必', 10, getdate(), getdate())"));
    };
    dialogs.clear();
    page.btn_del->click();
    // Removed right after the click so no later query through q_tmp inserts more rows.
    dm.q_tmp.AfterScroll = nullptr;
    EXPECT_EQ(dialogs.texts(), QStringList{Dialogs::lines({
                                   QStringLiteral("課規科目先修明細已維護『應用數學學程』資料，不可刪除!!"),
                                   QStringLiteral("若想刪除『應用數學學程』，"),
                                   QStringLiteral("請先刪除課規科目先修『應用數學學程』的相關資料!!"),
                               })});
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    // row_count returns text; "1" shows the seeded prerequisite survived the refused delete,
    // whereas an armed delete leaves "0".
    EXPECT_EQ(row_count(QStringLiteral("rule_subject_previous"), QStringLiteral("program_id = 1140000004")), "1");
}

TEST_F(ProgramDeleteTest, ArmingDeletesLeftoverPrerequisitesWhateverTheAnswer)
{
    struct Case {
        const char *what;
        std::function<void(ProgramPage &, DialogsRecorder &)> back_out;
    };
    // Two ways of backing out of an armed delete: answering No to the confirmation, or pressing
    // 取消, which is btn_cls.
    const Case cases[] = {
        {"No", [](ProgramPage &page, DialogsRecorder &dialogs) {
             // Queued before btn_sure so the question it raises is answered false.
             dialogs.answer({false});
             page.btn_sure->click();
         }},
        {"取消", [](ProgramPage &page, DialogsRecorder &) { page.btn_cls->click(); }},
    };
    open_programs_of(ma_class);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Seeded again in each pass because arming the delete in the previous pass removed the
        // row.
        server.query(prerequisite_row("1140000004"));
        click_row(grid_row(QStringLiteral("1140000004")));
        page.btn_del->click();
        EXPECT_EQ(page.editor().mode(), RecordEditor::Delete);
        EXPECT_EQ(buttons_enabled(), edit_buttons);
        EXPECT_TRUE(page.e_program_name->isReadOnly());
        // Arming alone, before any confirmation, has already removed the prerequisite row.
        EXPECT_EQ(row_count(QStringLiteral("rule_subject_previous"), QStringLiteral("program_id = 1140000004")), "0");

        c.back_out(page, dialogs);
        // Whichever way the user backs out, the page returns to Browse on the same program, its
        // basic row is still stored, and the prerequisite row stays gone.
        EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
        EXPECT_EQ(buttons_enabled(), browse_buttons);
        EXPECT_EQ(page.e_program_id->text(), "1140000004");
        EXPECT_EQ(stored(QStringLiteral("1140000004"), QStringLiteral("program_name")), QStringList{"應用數學學程"});
    }
}

TEST_F(ProgramDeleteTest, ConfirmedDeleteShowsTheNewestProgram)
{
    open_programs_of(ma_class);
    click_row(grid_row(QStringLiteral("1140000004")));
    page.btn_del->click();
    dialogs.answer({true});
    page.btn_sure->click();
    // shown() keeps kind and text in order: the Question before the delete, then the Information
    // dialog after it.
    EXPECT_EQ(dialogs.shown(), (QList<DialogsRecorder::Shown>{
                                   {Kind::Question, QStringLiteral("確定要刪除『應用數學學程』資料嗎??")},
                                   {Kind::Information, QStringLiteral("刪除完成")},
                               }));
    EXPECT_TRUE(stored(QStringLiteral("1140000004"), QStringLiteral("program_name")).isEmpty());
    // The test reads 0 from grid_row as the id no longer being listed.
    EXPECT_EQ(grid_row(QStringLiteral("1140000004")), 0);
    // After the delete the page moves to 1140000007, the program the editor tests also land on
    // after cancelling an add.
    EXPECT_EQ(page.e_program_id->text(), "1140000007");
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
}

TEST_F(ProgramDeleteTest, DeletingTheLastProgramLeavesTheHeaderAndTheLockedTexts)
{
    // Starts from a class with no programs, adds one and deletes it, so the grid ends with no data
    // rows.
    open_programs_of(empty_class);
    page.btn_add->click();
    // Fields go in the order type, required or elective, credits, name, English name, note, memo
    // and English memo; the empty ones stay blank.
    type_program({"3", QStringLiteral("選"), QStringLiteral("9"), QStringLiteral("唯一學程"), QStringLiteral("Only"), {},
                  {}, {}});
    page.btn_sure->click();
    page.btn_del->click();
    dialogs.answer({true});
    page.btn_sure->click();
    // A row count of 1 is the grid's header row alone.
    EXPECT_EQ(page.adg_program->RowCount(), 1);
    // The deleted program's name is still in the read-only text, while the editor reports no
    // record loaded.
    EXPECT_EQ(page.e_program_name->text(), "唯一學程");
    EXPECT_TRUE(page.e_program_name->isReadOnly());
    EXPECT_FALSE(page.editor().loaded);
}

// Kept as the system does it: the use rows stay, and the using class lists
// the program by its id and credits alone.
TEST_F(ProgramDeleteTest, ProgramThatClassesUseCanBeDeleted)
{
    // The use row lets class MA__ use program 1140000002 of college SE__ with 16 credits.
    server.query(QStringLiteral(
        "insert into velm_dbase..rule_college_use (rule_year, college_id, college_depyr_code, program_id, class_id, "
        "depyr_code, program_credit, create_date, update_date) "
        "values (114, 'SE__', '2000114B0001', 1140000002, 'MA__', '2100114B0001', 16, getdate(), getdate())"));
    open_programs_of(se_class);
    click_row(grid_row(QStringLiteral("1140000002")));
    page.btn_del->click();
    dialogs.answer({true});
    page.btn_sure->click();
    EXPECT_TRUE(stored(QStringLiteral("1140000002"), QStringLiteral("program_name")).isEmpty());
    // Deleting the program leaves the use row in place.
    EXPECT_EQ(row_count(QStringLiteral("rule_college_use"), QStringLiteral("program_id = 1140000002")), "1");

    open_programs_of(ma_class);
    const int row = grid_row(QStringLiteral("1140000002"));
    ASSERT_GT(row, 0);
    // With the basic row gone, the class's row for the program carries only the id and the 16
    // credits from the use row; every other cell is empty.
    EXPECT_EQ(grid_cells(row), (QStringList{"", "1140000002", "", "", "", "16", "", "", "", "", ""}));
}

} // namespace
