/*
 * Checks which edits the subject tab arms for the office (the default log-in) and for department
 * staff ("dept"). Each test opens a unit, chooses a program, clicks a grid row by its system
 * number and presses add, update or delete. It then compares the RecordEditor mode,
 * buttons_enabled() against browse_buttons or edit_buttons, the read-only state of fields and the
 * recorded notices. A refused action leaves the editor in Browse with the three action buttons
 * enabled. An armed one leaves only confirm and cancel enabled.
 */
#include "tests/e2e/subject_fixture.h"

#include <QApplication>

namespace {

using SubjectArmingTest = SubjectPageTest;

// The notice that update and delete share when only the college may change the row.
const QString college_only_change = QStringLiteral("此筆資料只有『院』才有權限修改!!");

TEST_F(SubjectArmingTest, DepartmentStaffMayOnlyBrowseTheCollegesProgram)
{
    log_in("dept");
    open_subjects_of(assigned_math_class);
    choose_program("1140000001");
    click_row(grid_row(QStringLiteral("1140000102")));
    // Department staff clicking a subject of the college's program get one notice naming both
    // modify and delete. The row still loads, but det_can_edit is false.
    EXPECT_EQ(dialogs.texts(), QStringList{"此筆資料只有『院』才有權限修改、刪除!!"});
    EXPECT_EQ(page.e_subject_sysno->text(), "1140000102");
    EXPECT_FALSE(page.det_can_edit);
    dialogs.clear();

    page.det_btn_add->click();
    page.det_btn_upd->click();
    page.det_btn_del->click();
    // Add has its own notice; update and delete repeat college_only_change. None of the three
    // leaves Browse.
    EXPECT_EQ(dialogs.texts(), (QStringList{"此筆資料只有『院』才有權限新增!!", college_only_change, college_only_change}));
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_EQ(buttons_enabled(), browse_buttons);
}

TEST_F(SubjectArmingTest, TheOfficeMayAddAndDeleteInTheOtherKindsProgramButNotUpdate)
{
    open_subjects_of(math_class);
    choose_program("1140000001");
    click_row(grid_row(QStringLiteral("1140000102")));
    EXPECT_TRUE(dialogs.texts().isEmpty()); // no rights notice for the office
    EXPECT_FALSE(page.det_can_edit);

    page.det_btn_upd->click();
    EXPECT_EQ(dialogs.texts(), QStringList{college_only_change});
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);

    page.det_btn_del->click();
    // The office may delete the college's subject. Delete mode records the row in det_edit_sysno
    // and det_owner is false.
    EXPECT_EQ(page.editor().mode(), RecordEditor::Delete);
    EXPECT_EQ(page.editor().edit_name(), "普通物理");
    EXPECT_EQ(page.det_edit_sysno, "1140000102");
    EXPECT_FALSE(page.det_owner); // the college owns the subject
    EXPECT_EQ(buttons_enabled(), edit_buttons);
    EXPECT_TRUE(page.e_subject_name->isReadOnly()); // a delete keeps the editor locked
    page.det_btn_cls->click();
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    // Cancelling a delete returns to Browse on the same subject.
    EXPECT_EQ(page.e_subject_sysno->text(), "1140000102");

    page.det_btn_add->click();
    EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
    EXPECT_EQ(page.e_subject_sysno->text(), "");
    // Add clears the system number, unlocks the code field, focuses it and enables the agreement
    // count with "1" preset.
    EXPECT_FALSE(page.e_subject_id->isReadOnly()); // the office types the code
    EXPECT_EQ(QApplication::focusWidget(), page.e_subject_id);
    EXPECT_TRUE(page.e_subject_agree_count->isEnabled());
    EXPECT_EQ(page.e_subject_agree_count->currentText(), "1");
    // Cancelling the add shows the newest subject again.
    page.det_btn_cls->click();
    EXPECT_EQ(page.e_subject_sysno->text(), "1140000103");
    // Cancelling the add leaves the editor loaded and hides btn_pre_subj again.
    EXPECT_TRUE(page.editor().loaded);
    EXPECT_FALSE(page.btn_pre_subj->isVisible());
}

TEST_F(SubjectArmingTest, UpdateRightsFollowTheCodeAndTheOwner)
{
    // A code-less subject of physics in the mathematics core program.
    server.query(QStringLiteral(
        "insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, "
        "subject_level, subject_seme, subject_must_sele, subject_note, subject_seq, create_date, update_date) "
        "values (114, 'MA__', '2100114B0001', 1140000003, 1140000127, '一', '上', '必', '', 30, getdate(), getdate())"));
    // Dialogs::lines joins the two sentences into the single notice that coded subjects give.
    const QString offered = Dialogs::lines({QStringLiteral("此科目已開過課，科目代碼、學分欄位不得修改，若要修改，請洽課務組!!"),
                                            QStringLiteral("其餘欄位可自行修改!!")});
    // The expected notice (empty means none), det_owner, and whether code, name and credit are
    // writable.
    struct Case {
        const char *program_id;
        const char *sysno;
        QString notice;
        bool owner;
        bool id_writable, name_writable, credit_writable;
    };
    // Subjects with a code, an "@" code included, lock code and credit but not name. A code-less
    // subject the class owns unlocks name and credit. The code-less physics subject inserted above
    // into program 1140000003 locks all three and names physics as owner.
    const Case cases[] = {
        {"1140000005", "1140000105", offered, true, false, true, false},         // a code
        {"1140000005", "1140000107", offered, true, false, true, false},         // an "@" code counts as a code
        {"1140000005", "1140000106", {}, true, false, true, true},               // no code, own subject
        {"1140000003", "1140000127",
         QStringLiteral("此科目有多系所共同使用(overlap)，科目代碼、科目名稱、學分三欄位由『物理系學士班』有維護權，"
                        "其餘欄位皆可自行修改，有任何問題，請參考overlap資料或洽課務組!!"),
         false, false, false, false},                                            // no code, physics owns it
    };
    log_in("dept");
    open_subjects_of(assigned_math_class);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sysno);
        choose_program(c.program_id);
        click_row(grid_row(QString::fromUtf8(c.sysno)));
        // Cleared after the click so only the update's notice is compared.
        dialogs.clear();
        page.det_btn_upd->click();
        EXPECT_EQ(dialogs.texts(), c.notice.isEmpty() ? QStringList{} : QStringList{c.notice});
        ASSERT_EQ(page.editor().mode(), RecordEditor::Update);
        // The editor's edit_id is the relation identifier the page shows.
        EXPECT_EQ(page.editor().edit_id(), page.e_rel_ident->text());
        EXPECT_EQ(page.det_edit_sysno, QString::fromUtf8(c.sysno));
        EXPECT_EQ(page.det_owner, c.owner);
        EXPECT_EQ(!page.e_subject_id->isReadOnly(), c.id_writable);
        EXPECT_EQ(!page.e_subject_name->isReadOnly(), c.name_writable);
        EXPECT_EQ(!page.e_subject_credit->isReadOnly(), c.credit_writable);
        // A unit that does not maintain the subject writes none of its row.
        EXPECT_EQ(!page.e_subject_engname->isReadOnly(), c.owner);
        // Whatever the owner, staff may set the level, and the agreement count stays disabled. The
        // prerequisite and group buttons show during update; the use button stays hidden.
        EXPECT_TRUE(page.e_subject_level->isEnabled());
        EXPECT_FALSE(page.e_subject_agree_count->isEnabled());
        EXPECT_TRUE(page.btn_pre_subj->isVisible());
        EXPECT_TRUE(page.btn_subject_grp->isVisible());
        EXPECT_FALSE(page.btn_subject_use->isVisible());

        // 取消 puts the shown texts back.
        const QString name = page.e_subject_name->text();
        page.e_subject_engname->setText(QStringLiteral("typed"));
        page.det_btn_cls->click();
        EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
        EXPECT_EQ(page.e_subject_name->text(), name);
        EXPECT_NE(page.e_subject_engname->text(), "typed");
        EXPECT_TRUE(page.e_subject_engname->isReadOnly());
        EXPECT_TRUE(page.e_subject_id->isEnabled());
        EXPECT_FALSE(page.btn_pre_subj->isVisible());
    }
}

TEST_F(SubjectArmingTest, TheOfficeUpdatesCodeNameAndCreditsOfItsOwnKindsProgram)
{
    // In its own college's program the office gets no notice and every text field is writable.
    // btn_subject_use shows only here.
    open_subjects_of(engineering_college);
    choose_program("1140000012");
    click_row(grid_row(QStringLiteral("1140000136")));
    page.det_btn_upd->click();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    for (QLineEdit *field : {page.e_subject_id, page.e_subject_name, page.e_subject_engname, page.e_subject_credit})
        EXPECT_FALSE(field->isReadOnly()) << field->objectName().toStdString();
    EXPECT_TRUE(page.e_subject_agree_count->isEnabled());
    EXPECT_TRUE(page.e_subject_eptype->isEnabled());
    EXPECT_TRUE(page.btn_subject_use->isVisible()); // the college's basic program
}

TEST_F(SubjectArmingTest, DeleteChecksRefuseInTheirOrder)
{
    // Builds the three-line refusal from a holding label, a removal label and the subject name.
    // For example, the name 數理統計 makes the first line "科目n選m已維護『數理統計』資料，不可刪除!!".
    const auto refusal = [](const char *held, const char *remove_first, const char *name) {
        const QString n = QString::fromUtf8(name);
        return Dialogs::lines({QString::fromUtf8(held) + n + QStringLiteral("』資料，不可刪除!!"),
                               QStringLiteral("若想刪除『") + n + QStringLiteral("』，"),
                               QString::fromUtf8(remove_first) + n + QStringLiteral("』的相關資料!!")});
    };
    struct Case {
        QStringList unit;
        const char *program_id;
        const char *sysno;
        QString refusal; // empty: the delete is armed
    };
    // The last case has no holdings, so its delete is armed.
    const Case cases[] = {
        // In a rule and in a group: the rule is named first.
        {math_class, "1140000005", "1140000106", refusal("科目n選m已維護『", "請先刪除科目n選m『", "數理統計")},
        {math_class, "1140000001", "1140000101",
         refusal("基礎科目適用系所科目必修已維護『", "請先刪除基礎科目適用系所科目必修『", "微積分(一)")},
        {physics_class, "1140000013", "1140000121",
         refusal("課程/學群科目組合已維護『", "請先刪除課程/學群科目組合『", "普通物理實驗")},
        {physics_class, "1140000013", "1140000127", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sysno);
        // Reopened per case because the cases switch between the mathematics and physics classes.
        open_subjects_of(c.unit);
        choose_program(c.program_id);
        click_row(grid_row(QString::fromUtf8(c.sysno)));
        dialogs.clear();
        page.det_btn_del->click();
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(dialogs.texts().isEmpty());
            EXPECT_EQ(page.editor().mode(), RecordEditor::Delete);
            // The armed delete belongs to the unit that owns the subject.
            EXPECT_TRUE(page.det_owner);
            EXPECT_EQ(buttons_enabled(), edit_buttons);
        } else {
            EXPECT_EQ(dialogs.texts(), QStringList{c.refusal});
            EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
            EXPECT_EQ(buttons_enabled(), browse_buttons);
        }
    }
}

TEST_F(SubjectArmingTest, AddNeedsAChosenProgram)
{
    open_subjects_of(physics_class);
    // With no program chosen, add refuses with 請點選學程 and stays in Browse.
    page.det_btn_add->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"請點選學程!!"});
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
}

} // namespace
