/*
 * Tests of the program page's editing. They cover the type list's effect on required or elective;
 * how names, memos and credits are screened, checked and stored; the department's refusal of type
 * 1; cancel in Update and Add mode; locking during an edit; and a department's rights over college
 * programs and rows it does not own. Each test drives btn_add, btn_upd, btn_del, btn_sure and
 * btn_cls, fills fields with type_program or the widgets, and compares dialog texts, editor mode,
 * enabled buttons and stored columns. Refused saves must keep the edit mode and leave the database
 * unchanged, shown with counts taken before and after.
 */
#include "tests/e2e/program_fixture.h"

namespace {

class ProgramEditorTest : public ProgramPageTest {
protected:
    // Counts the stored programs of department MA__ as text; tests compare it before and after to
    // show that a refused save added nothing.
    QString programs_of_mathematics() const
    {
        return row_count(QStringLiteral("rule_program_basic"), QStringLiteral("dep_id = 'MA__'"));
    }
};

// The dialog text for input refused as a security risk.
const QString alert = QStringLiteral("中斷執行!輸入資料有安全疑慮!!");

TEST_F(ProgramEditorTest, TypeChoiceSetsRequiredOrElective)
{
    open_programs_of(ma_class);
    page.btn_add->click();
    // Add puts the focus on the type list.
    EXPECT_TRUE(page.e_program_type_id->hasFocus());
    struct Case {
        const char *type_id;
        const char *must_sele;
    };
    // Type 3 gives 選, and types 1 and 2 give 必; 3 comes back after 1 to show the rule is applied
    // again on each choice.
    const Case cases[] = {{"3", "選"}, {"1", "必"}, {"3", "選"}, {"2", "必"}}; // 2 is 系核心學程
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type_id);
        choose_type(c.type_id);
        EXPECT_EQ(page.e_program_must_sele->currentText(), QString::fromUtf8(c.must_sele));
    }
}

// The rule runs when the type list gets or loses the focus as well; in
// between, the user's own choice stands.
TEST_F(ProgramEditorTest, EnteringAndLeavingTheTypeListApplyTheRuleToo)
{
    // Stores 必 for 1140000005 although the rule gives its type 選, so each run of the rule shows up
    // as a change.
    server.query(QStringLiteral("update velm_dbase..rule_program_basic set program_must_sele = '必' "
                                "where program_id = 1140000005"));
    open_programs_of(ma_class);
    click_row(grid_row(QStringLiteral("1140000005")));
    page.btn_upd->click();
    ASSERT_EQ(page.e_program_must_sele->currentText(), "必");

    page.e_program_type_id->setFocus();
    ASSERT_TRUE(page.e_program_type_id->hasFocus());
    // Only moving the focus onto the type list has reset the value to 選.
    EXPECT_EQ(page.e_program_must_sele->currentText(), "選"); // entering

    page.e_program_must_sele->setEditText(QStringLiteral("必"));
    page.e_program_name->setFocus();
    // The 必 typed while the type list held focus is reset again when the focus leaves it.
    EXPECT_EQ(page.e_program_must_sele->currentText(), "選"); // leaving

    page.e_program_must_sele->setFocus();
    page.e_program_must_sele->setEditText(QStringLiteral("必"));
    page.e_program_name->setFocus();
    EXPECT_EQ(page.e_program_must_sele->currentText(), "必"); // the type list was not involved
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(ProgramEditorTest, ColonsAndApostrophesAreStoredAsTheRulesSay)
{
    open_programs_of(ma_class);
    page.btn_add->click();
    type_program({"2", QStringLiteral("必"), QStringLiteral("20"), QStringLiteral("數學:應用學程"),
                  QStringLiteral("Math: Applied"), QStringLiteral("Note's: one"), QStringLiteral("Students' projects: two"),
                  QStringLiteral("Rule's: three\nsecond line")});
    page.btn_sure->click();
    ASSERT_EQ(dialogs.texts(), QStringList{"新增完成!!"});
    const QString id = page.e_program_id->text();
    // The five text columns are compared together after each save.
    const QString columns = QStringLiteral("program_name, program_engname, program_note, program_memo, program_engmemo");
    // Only the English memo has its colons made full-width at an add.
    EXPECT_EQ(stored(id, columns), (QStringList{"數學:應用學程", "Math: Applied", "Note's: one", "Students' projects: two",
                                                "Rule's： three\nsecond line"}));
    // Note and memo keep their ASCII colons and apostrophes, both stored and shown.
    EXPECT_EQ(page.e_program_note->text(), "Note's: one");
    EXPECT_EQ(page.e_program_memo->toPlainText(), "Students' projects: two");

    dialogs.clear();
    page.btn_upd->click();
    page.e_program_engname->setText(QStringLiteral("Math: Pure"));
    page.e_program_engmemo->setPlainText(QStringLiteral("x: y"));
    page.btn_sure->click();
    ASSERT_EQ(dialogs.texts(), QStringList{"修改完成!!"});
    // An update makes the English name's colons full-width too.
    EXPECT_EQ(stored(id, columns), (QStringList{"數學:應用學程", "Math： Pure", "Note's: one", "Students' projects: two",
                                                "x： y"}));
    // The page shows the English name as it was stored, not as it was typed.
    EXPECT_EQ(page.e_program_engname->text(), "Math： Pure");
}

// Each case starts from valid values, spoils one field and confirms. The memo always has an
// apostrophe, yet the required-field and number cases get their own messages, so the memo is not
// screened.
TEST_F(ProgramEditorTest, ConfirmScreensThenTestsEachRequiredField)
{
    open_programs_of(ma_class);
    const QString programs_before = programs_of_mathematics();
    page.btn_add->click();
    struct Case {
        const char *what;
        std::function<void()> spoil;
        QString message;
    };
    const Case cases[] = {
        {"apostrophe in the name", [&] { page.e_program_name->setText(QStringLiteral("Students' program")); }, alert},
        {"apostrophe in the English name", [&] { page.e_program_engname->setText(QStringLiteral("Students' program")); },
         alert},
        {"a word of SQL in the credits", [&] { page.e_program_credit->setText(QStringLiteral("drop")); }, alert},
        {"equals sign typed as required", [&] { page.e_program_must_sele->setEditText(QStringLiteral("=")); }, alert},
        {"no type", [&] { page.e_program_type_id->setCurrentIndex(-1); }, QStringLiteral("請填寫『學程類別』!")},
        {"no required or elective", [&] { page.e_program_must_sele->setEditText({}); }, QStringLiteral("請填寫『必選修』!")},
        {"no credits", [&] { page.e_program_credit->clear(); }, QStringLiteral("請填寫『學程學分數』!")},
        {"no name", [&] { page.e_program_name->clear(); }, QStringLiteral("請填寫 『學程名稱』!")},
        {"no English name", [&] { page.e_program_engname->clear(); }, QStringLiteral("請填寫 『學程英文名稱』!")},
        {"credits not a number", [&] { page.e_program_credit->setText(QStringLiteral("2x")); },
         QStringLiteral("『學程學分數』須為數字，請確認!!")},
        {"two points", [&] { page.e_program_credit->setText(QStringLiteral("1.2.3")); },
         QStringLiteral("『學程學分數』須為數字，請確認!!")},
        {"a minus sign", [&] { page.e_program_credit->setText(QStringLiteral("-3")); },
         QStringLiteral("『學程學分數』須為數字，請確認!!")},
        {"a full-width point", [&] { page.e_program_credit->setText(QStringLiteral("２．５")); },
         QStringLiteral("『學程學分數』須為數字，請確認!!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Typed again in each pass so only this case's field differs from a valid form.
        type_program({"3", QStringLiteral("選"), QStringLiteral("12"), QStringLiteral("新學程"), QStringLiteral("New"),
                      {}, QStringLiteral("Students' projects: two"), {}});
        c.spoil();
        dialogs.clear();
        page.btn_sure->click();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        // Every refusal keeps Add mode and the edit buttons, so the loop goes on inside the same
        // add.
        EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
        EXPECT_EQ(buttons_enabled(), edit_buttons);
    }
    // No case stored a row, whichever check refused it.
    EXPECT_EQ(programs_of_mathematics(), programs_before);
}

TEST_F(ProgramEditorTest, CreditsAreStoredAsTheParsedNumber)
{
    open_programs_of(ma_class);
    struct Case {
        QString typed;
        QString stored;
        QString shown;
    };
    // Full-width digits are turned into ASCII and accepted, but a full-width point is refused by
    // the case list above. A trailing point and leading zeros are dropped, so 12. gives 12 and 007
    // gives 7, both stored and shown.
    const Case cases[] = {
        {QStringLiteral("２０"), QStringLiteral("20"), QStringLiteral("20")},
        {QStringLiteral("２.５"), QStringLiteral("2.5"), QStringLiteral("2.5")},
        {QStringLiteral("12."), QStringLiteral("12"), QStringLiteral("12")},
        {QStringLiteral("007"), QStringLiteral("7"), QStringLiteral("7")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dialogs.clear();
        page.btn_add->click();
        // The typed credits are appended to the name so each add gets a distinct name.
        type_program({"3", QStringLiteral("選"), c.typed, QStringLiteral("學程") + c.typed, QStringLiteral("Program"),
                      {}, {}, {}});
        page.btn_sure->click();
        ASSERT_EQ(dialogs.texts(), QStringList{"新增完成!!"});
        EXPECT_EQ(stored(page.e_program_id->text(), QStringLiteral("program_credit")), QStringList{c.stored});
        EXPECT_EQ(page.e_program_credit->text(), c.shown);
    }
}

TEST_F(ProgramEditorTest, DepartmentIsRefusedTheBasicProgramTypeInEveryMode)
{
    const QString refusal = QStringLiteral("目前『系』不需維護『基礎學程』，由『院』維護基礎學程!");
    open_programs_of(ma_class);
    const QString programs_before = programs_of_mathematics();

    page.btn_add->click();
    type_program({"1", QStringLiteral("必"), QStringLiteral("20"), QStringLiteral("系基礎學程"), QStringLiteral("Basic"),
                  {}, {}, {}});
    page.btn_sure->click();
    EXPECT_EQ(dialogs.texts(), QStringList{refusal});
    EXPECT_EQ(programs_of_mathematics(), programs_before);
    page.btn_cls->click();

    dialogs.clear();
    click_row(grid_row(QStringLiteral("1140000004")));
    page.btn_upd->click();
    choose_type("1");
    page.btn_sure->click();
    EXPECT_EQ(dialogs.texts(), QStringList{refusal});
    // The refused update leaves the stored type at 2.
    EXPECT_EQ(stored(QStringLiteral("1140000004"), QStringLiteral("program_type_id")), QStringList{"2"});
    page.btn_cls->click();

    // A program that got the type elsewhere: refused before the question.
    server.query(QStringLiteral("update velm_dbase..rule_program_basic set program_type_id = 1 "
                                "where program_id = 1140000004"));
    dialogs.clear();
    click_row(grid_row(QStringLiteral("1140000004")));
    page.btn_del->click();
    ASSERT_EQ(page.editor().mode(), RecordEditor::Delete);
    // The delete is already armed, and no answer has been queued with dialogs.answer.
    page.btn_sure->click(); // an unexpected question would fail the test
    EXPECT_EQ(dialogs.texts(), QStringList{refusal});
    // The refused delete leaves the program stored.
    EXPECT_EQ(stored(QStringLiteral("1140000004"), QStringLiteral("program_name")), QStringList{"應用數學學程"});
}

TEST_F(ProgramEditorTest, CancelAfterUpdatePutsTheTextsBackAndAfterAddShowsTheNewestProgram)
{
    open_programs_of(ma_class);
    click_row(grid_row(QStringLiteral("1140000004")));
    page.btn_upd->click();
    ASSERT_EQ(page.editor().mode(), RecordEditor::Update);
    EXPECT_EQ(buttons_enabled(), edit_buttons);
    EXPECT_FALSE(page.e_program_name->isReadOnly());
    page.e_program_name->setText(QStringLiteral("改過的名稱"));
    page.e_program_credit->setText(QStringLiteral("99"));
    page.btn_cls->click();
    // Cancelling an update puts back the stored name and credits and discards the typed ones.
    EXPECT_EQ(page.e_program_name->text(), "應用數學學程");
    EXPECT_EQ(page.e_program_credit->text(), "24");
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_TRUE(page.e_program_name->isReadOnly());
    EXPECT_EQ(buttons_enabled(), browse_buttons);
    EXPECT_EQ(stored(QStringLiteral("1140000004"), QStringLiteral("program_name, program_credit")),
              (QStringList{"應用數學學程", "24"}));

    const QString programs_before = programs_of_mathematics();
    page.btn_add->click();
    // Add starts with an empty id text.
    EXPECT_EQ(page.e_program_id->text(), "");
    page.e_program_name->setText(QStringLiteral("不存檔"));
    page.btn_cls->click();
    // Cancelling an add shows 1140000007 and stores nothing.
    EXPECT_EQ(page.e_program_id->text(), "1140000007");
    EXPECT_EQ(page.e_program_name->text(), "數學教育學程");
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_EQ(programs_of_mathematics(), programs_before);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(ProgramEditorTest, GridClickDuringAnEditChangesNothing)
{
    open_programs_of(ma_class);
    click_row(grid_row(QStringLiteral("1140000004")));
    page.btn_upd->click();
    click_row(grid_row(QStringLiteral("1140000005")));
    // A grid click during Update only brings up this dialog; the shown program and mode stay.
    EXPECT_EQ(dialogs.texts(), QStringList{"目前正在編緝中，請按『確定』編緝或『取消』編緝"});
    EXPECT_EQ(page.e_program_id->text(), "1140000004");
    EXPECT_EQ(page.editor().mode(), RecordEditor::Update);
}

TEST_F(ProgramEditorTest, DepartmentClickingACollegeProgramHasNoEditRights)
{
    const QString no_update = QStringLiteral("此筆資料只有『院』才有權限更改!!");
    open_programs_of(ma_class);
    click_row(grid_row(QStringLiteral("1140000001")));
    EXPECT_EQ(page.e_program_id->text(), "1140000001");
    // 1140000001 belongs to the college: the department can view it, but gets the no-update notice
    // on the click itself and again at btn_upd.
    EXPECT_EQ(dialogs.texts(), QStringList{no_update}); // at once
    page.btn_upd->click();
    page.btn_del->click();
    // btn_del gets its own no-delete notice, and the editor never leaves Browse.
    EXPECT_EQ(dialogs.texts(), (QStringList{no_update, no_update, QStringLiteral("此筆資料只有『院』才有權限刪除!!")}));
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);

    dialogs.clear();
    click_row(grid_row(QStringLiteral("1140000004")));
    page.btn_upd->click();
    // A program the department owns opens for update with no dialog.
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(page.editor().mode(), RecordEditor::Update);
}

// A class using another department's program through the college use: the
// unit kinds match, but the row is not the class's to change.
TEST_F(ProgramEditorTest, UpdateOrDeleteOfARowTheUnitDoesNotOwnReportsAFailure)
{
    // Lets class PH__ use MA__'s program 1140000004 through a college use row.
    server.query(QStringLiteral(
        "insert into velm_dbase..rule_college_use (rule_year, college_id, college_depyr_code, program_id, class_id, "
        "depyr_code, program_credit, create_date, update_date) "
        "values (114, 'MA__', '2100114B0001', 1140000004, 'PH__', '2200114B0001', 24, getdate(), getdate())"));
    open_programs_of(ph_class);
    click_row(grid_row(QStringLiteral("1140000004")));
    // prg_can_edit is set, so the edit starts; the failure shows only when the save is confirmed.
    ASSERT_TRUE(page.prg_can_edit);
    page.btn_upd->click();
    page.e_program_name->setText(QStringLiteral("物理系改名"));
    page.btn_sure->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"資料未更新，請重新查詢!!"});
    // After the failed save the page stays in Update with the typed name, so the user can cancel
    // or retry.
    EXPECT_EQ(page.editor().mode(), RecordEditor::Update); // typed texts kept
    EXPECT_EQ(page.e_program_name->text(), "物理系改名");
    EXPECT_EQ(stored(QStringLiteral("1140000004"), QStringLiteral("program_name")), QStringList{"應用數學學程"});
    page.btn_cls->click();

    dialogs.clear();
    // Queued before btn_del; the question comes at btn_sure and is answered yes.
    dialogs.answer({true});
    page.btn_del->click();
    page.btn_sure->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{"確定要刪除『應用數學學程』資料嗎??", "資料未刪除，請重新查詢!!"}));
    // After the failed delete the page stays in Delete mode.
    EXPECT_EQ(page.editor().mode(), RecordEditor::Delete);
    EXPECT_EQ(stored(QStringLiteral("1140000004"), QStringLiteral("program_name")), QStringList{"應用數學學程"});
}

} // namespace
