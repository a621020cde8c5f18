/*
 * End-to-end tests of the college page's editor for use rows on tab_prgdep. The grid lists which
 * classes adopt a college program, and the add, update, delete, confirm and cancel buttons step a
 * RecordEditor through Add, Update, Delete and Browse. Each test fills the combo boxes as a user
 * would; choose_item emits activated, so the page refills the boxes that depend on the choice. It
 * then presses confirm and checks the recorded dialogs, the editor's mode and buttons, and rows
 * read back from rule_college_use and rule_program_relation. Some tests write to the server
 * between arming an edit and confirming it, to show that the page's write batches notice the
 * change and leave the data whole.
 */
#include "tests/e2e/college_fixture.h"
#include "core/input_screen.h"
#include "core/unit_kind.h"
#include "workspace/common/work_context.h"

#include <functional>

namespace {

// Combo items read as code, colon and name. The codes tie the tests to the demo data: program
// 1140000001, the mathematics department 2100114D0000 and its bachelor and master classes.
const QString basic_program = QStringLiteral("1140000001:基礎科學學程");
const QString mathematics = QStringLiteral("2100114D0000:數學系");
const QString bachelor = QStringLiteral("2100114B0001:學士班");
const QString master = QStringLiteral("2100114B0002:碩士班");
// The notice for a class that would hold the same program twice; both the add and the update tests
// expect it.
const QString duplicate_notice = QStringLiteral("示範大學-基礎科學學程的數學系已新增；請確認!!");

class CollegeUsePageTest : public CollegeWorkspaceTest {
protected:
    CollegeUsePage &page = *window.college_use_page;

    void open_college(const QStringList &college = science_college) { open_tab(college, window.tab_prgdep); }

    // 新增 with the program, the department and the class chosen and the credit typed.
    void type_new_use(const QString &department, const QString &class_text, const QString &credit)
    {
        // The add click comes first because it arms Add and clears the editor. The choices must
        // then go program, department, class, since each choice refills the next box, as the add
        // test shows.
        page.dep_btn_add->click();
        choose_item(page.e_prg_name, basic_program);
        choose_item(page.e_prg_dep, department);
        choose_item(page.e_prg_class, class_text);
        page.e_prg_credit->setText(credit);
    }

    QStringList editor_texts() const
    {
        // Program, department, class, credit, then the use row's ident and the department code
        // that choosing a department fills.
        return {page.e_prg_name->currentText(), page.e_prg_dep->currentText(), page.e_prg_class->currentText(),
                page.e_prg_credit->text(),      page.e_prg_ident->text(),       page.e_fdep_id->text()};
    }

    QList<bool> buttons_enabled() const
    {
        // Order: add, update, delete, confirm, cancel; browse_buttons and edit_buttons below
        // follow it.
        return {page.dep_btn_add->isEnabled(), page.dep_btn_upd->isEnabled(), page.dep_btn_del->isEnabled(),
                page.dep_btn_sure->isEnabled(), page.dep_btn_cls->isEnabled()};
    }
    static inline const QList<bool> browse_buttons = {true, true, true, false, false};
    static inline const QList<bool> edit_buttons = {false, false, false, true, true};

    QStringList use_rows() const
    {
        // Ordered by ident, so a row the page adds is always last and a delete shows as a missing
        // entry.
        return rows(QStringLiteral("select ident, program_id, class_id, depyr_code, program_credit "
                                   "from velm_dbase..rule_college_use order by ident"));
    }

    // The subject rows a unit holds for the basic program, without the unit columns.
    QStringList subject_rows(const char *depyr_code) const
    {
        // Leaving out the unit columns lets a class's copy compare equal to the college's own rows
        // column by column.
        return rows(QStringLiteral("select rule_year, program_id, subject_sysno, subject_level, subject_seme, "
                                   "subject_must_sele, subject_note, subject_seq, subject_agree_count, updater, "
                                   "create_date, update_date from velm_dbase..rule_program_relation "
                                   "where program_id = 1140000001 and depyr_code = '%1' order by subject_seq")
                        .arg(QString::fromUtf8(depyr_code)));
    }

    // The two demo use rows, idents 1 and 2: mathematics bachelor with credit 20 and physics
    // bachelor with credit 24.
    static inline const QStringList demo_use_rows = {
        "1|1140000001|MA__|2100114B0001|20",
        "2|1140000001|PH__|2200114B0001|24",
    };
};

TEST_F(CollegeUsePageTest, LoadListsTheUseRowsAndShowsTheNewest)
{
    open_college();
    // 3 is the heading plus the two demo use rows.
    EXPECT_EQ(page.adg_college->RowCount(), 3);
    EXPECT_EQ(grid_cells(page.adg_college, 0),
              (QStringList{"序號", "學程代碼", "學程名稱", "適用系所", "班別", "學程學分", "系所碼", "適用班別碼"}));
    EXPECT_EQ(grid_cells(page.adg_college, 1),
              (QStringList{"1", "1140000001", "基礎科學學程", "數學系", "學士班", "20", "MA__", "2100114B0001"}));
    EXPECT_EQ(grid_cells(page.adg_college, 2),
              (QStringList{"2", "1140000001", "基礎科學學程", "物理系", "學士班", "24", "PH__", "2200114B0001"}));
    EXPECT_EQ(items_of(page.e_prg_name), QStringList{basic_program});
    // The editor opens on ident 2, the newest use row, not on the first grid row.
    EXPECT_EQ(editor_texts(), (QStringList{basic_program, "2200114D0000:物理系", "2200114B0001:學士班", "24", "2",
                                           "PH__"}));
    EXPECT_TRUE(page.editor().loaded);
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_EQ(buttons_enabled(), browse_buttons);
    EXPECT_FALSE(page.e_prg_name->isEnabled());
    EXPECT_TRUE(page.e_prg_credit->isReadOnly());

    click_row(page.adg_college, 1);
    EXPECT_EQ(editor_texts(), (QStringList{basic_program, mathematics, bachelor, "20", "1", "MA__"}));
}

TEST_F(CollegeUsePageTest, AddCopiesTheCollegesSubjectRowsToAClassWithoutRows)
{
    open_college();
    page.dep_btn_add->click();
    EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
    EXPECT_EQ(buttons_enabled(), edit_buttons);
    // Add clears every field; the credit starts at "0" rather than empty.
    EXPECT_EQ(editor_texts(), (QStringList{"", "", "", "0", "", ""}));

    choose_item(page.e_prg_name, basic_program);
    EXPECT_EQ(items_of(page.e_prg_dep),
              (QStringList{"2000114B0001:理工學院", mathematics, "2200114D0000:物理系"}));
    choose_item(page.e_prg_dep, mathematics);
    // The department's B classes and the G class under its master's class.
    EXPECT_EQ(items_of(page.e_prg_class),
              (QStringList{bachelor, master, "2100114B0003:博士班", "2100114G0001:甲組"}));
    // Choosing the department fills its code, which the confirm checks later.
    EXPECT_EQ(page.e_fdep_id->text(), "MA__");
    choose_item(page.e_prg_class, master);
    // Full-width digits are read as a number: "１８" is stored as credit 18, as the next use row
    // shows.
    page.e_prg_credit->setText(QStringLiteral("１８"));
    page.dep_btn_sure->click();

    EXPECT_EQ(dialogs.texts(), QStringList{"新增完成!!"});
    EXPECT_EQ(use_rows(), demo_use_rows + QStringList{"3|1140000001|MA__|2100114B0002|18"});
    // The college's rows with their order, levels, notes and dates; agree count and updater stay empty.
    const QStringList copied = subject_rows("2100114B0002");
    // The copy equals the college's own rows (2000114B0001), so the class receives exactly what
    // the college holds for the program.
    EXPECT_EQ(copied, subject_rows("2000114B0001"));
    ASSERT_EQ(copied.size(), 3);
    EXPECT_TRUE(copied[0].contains(QStringLiteral("|NULL|NULL|2025-02-17 09:00:00.000|"))) << copied[0].toStdString();
    // The copies carry the class's department id MA__, not the college's.
    EXPECT_EQ(rows("select count(*) from velm_dbase..rule_program_relation where depyr_code = '2100114B0002' "
                   "and dep_id = 'MA__'"),
              QStringList{"3"});

    // The grid is reloaded with the new row, and the editor shows it as ident 3.
    EXPECT_EQ(page.adg_college->RowCount(), 4);
    EXPECT_EQ(editor_texts(), (QStringList{basic_program, mathematics, master, "18", "3", "MA__"}));
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_EQ(buttons_enabled(), browse_buttons);
}

TEST_F(CollegeUsePageTest, AddForAClassThatHoldsRowsOfTheProgramLeavesThemAlone)
{
    // The doctoral class already holds a row of the program, with its own level, note and order.
    server.query(QStringLiteral(
        "insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, "
        "subject_level, subject_seme, subject_must_sele, subject_note, subject_seq, create_date, update_date) "
        "values (114, 'MA__', '2100114B0003', 1140000001, 1140000102, '二', '下', '選', '自有', 99, "
        "'2025-03-01 10:00:00', '2025-03-01 10:00:00')"));
    const QStringList own = subject_rows("2100114B0003");
    open_college();
    type_new_use(mathematics, QStringLiteral("2100114B0003:博士班"), QStringLiteral("12"));
    page.dep_btn_sure->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"新增完成!!"});
    EXPECT_EQ(use_rows().last(), "3|1140000001|MA__|2100114B0003|12");
    // Unchanged: the add writes the use row but copies nothing into a class that already has rows
    // of the program.
    EXPECT_EQ(subject_rows("2100114B0003"), own);
}

TEST_F(CollegeUsePageTest, SameProgramForTheSameClassIsRefusedWhateverTheCredit)
{
    open_college();
    // The bachelor class already adopts the program with credit 20; a different credit does not
    // make the row new.
    type_new_use(mathematics, bachelor, QStringLiteral("30"));
    page.dep_btn_sure->click();
    // Exactly one dialog, a notice, and no write.
    EXPECT_EQ(dialogs.shown(), (QList<DialogsRecorder::Shown>{{Kind::Notice, duplicate_notice}}));
    EXPECT_EQ(use_rows(), demo_use_rows);
    // The edit stays armed so the user can change the class.
    EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
    EXPECT_EQ(buttons_enabled(), edit_buttons);
}

TEST_F(CollegeUsePageTest, ConfirmChecksTheFieldsInOrder)
{
    struct Case {
        const char *what;
        std::function<void(CollegeUsePage &)> fill;
        Kind kind;
        QString text; // empty for the conversion error, whose wording is the number routine's
    };
    // Gives a fill that makes every field valid except the credit, which is set to the text given.
    const auto valid_until_credit = [](const QString &credit) {
        return [credit](CollegeUsePage &page) {
            choose_item(page.e_prg_name, basic_program);
            choose_item(page.e_prg_dep, mathematics);
            choose_item(page.e_prg_class, master);
            page.e_prg_credit->setText(credit);
        };
    };
    const Case cases[] = {
        {"screened credit", valid_until_credit(QStringLiteral("1=1")), Kind::Notice, sql_alert_msg},
        {"no program", [](CollegeUsePage &) {}, Kind::Notice, QStringLiteral("請填寫『學程名稱』!")},
        {"no department", [](CollegeUsePage &page) { choose_item(page.e_prg_name, basic_program); }, Kind::Notice,
         QStringLiteral("請填寫『適用系所』!")},
        {"department without classes",
         [](CollegeUsePage &page) {
             choose_item(page.e_prg_name, basic_program);
             // The college itself as the department: it has no class to offer, so the class check
             // fails even with a valid credit.
             choose_item(page.e_prg_dep, QStringLiteral("2000114B0001:理工學院"));
             page.e_prg_credit->setText(QStringLiteral("10"));
         },
         Kind::Notice, QStringLiteral("請填寫『適用學制』!")},
        {"class of another department typed",
         [](CollegeUsePage &page) {
             choose_item(page.e_prg_name, basic_program);
             choose_item(page.e_prg_dep, mathematics);
             // A physics class typed into the mathematics department's box is not among its items
             // and is refused.
             page.e_prg_class->setEditText(QStringLiteral("2200114B0001:學士班"));
             page.e_prg_credit->setText(QStringLiteral("10"));
         },
         Kind::Notice, QStringLiteral("請填寫『適用學制』!")},
        {"class without the department's code",
         [](CollegeUsePage &page) {
             choose_item(page.e_prg_name, basic_program);
             choose_item(page.e_prg_dep, mathematics);
             choose_item(page.e_prg_class, master);
             // A class chosen from the list is still refused when the department code is missing.
             page.e_fdep_id->clear();
             page.e_prg_credit->setText(QStringLiteral("10"));
         },
         Kind::Notice, QStringLiteral("請填寫『適用學制』!")},
        {"credit 0", valid_until_credit(QStringLiteral("0")), Kind::Notice, QStringLiteral("請填寫『學程學分數』!")},
        {"full-width 0", valid_until_credit(QStringLiteral("０")), Kind::Notice, QStringLiteral("請填寫『學程學分數』!")},
        {"negative", valid_until_credit(QStringLiteral("-3")), Kind::Notice, QStringLiteral("請填寫『學程學分數』!")},
        {"emptied credit", valid_until_credit(QString()), Kind::Error, {}},
        {"no number", valid_until_credit(QStringLiteral("abc")), Kind::Error, {}},
    };
    // Opened once; each case ends with cancel, which returns to Browse so the next add starts from
    // cleared fields.
    open_college();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        page.dep_btn_add->click();
        c.fill(page);
        dialogs.clear();
        page.dep_btn_sure->click();
        // Exactly one dialog: the first failing check ends the confirm.
        ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(dialogs.shown()[0].kind, c.kind);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(dialogs.shown()[0].text, c.text);
        }
        EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
        EXPECT_EQ(buttons_enabled(), edit_buttons);
        page.dep_btn_cls->click();
    }
    // No case wrote anything.
    EXPECT_EQ(use_rows(), demo_use_rows);
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_EQ(page.e_prg_ident->text(), "2"); // 取消 shows the newest row again
}

// The use row is written only while the class has none for the program, in
// the batch that copies the subject rows: a duplicate written by someone
// else after the check rolls the whole add back.
TEST_F(CollegeUsePageTest, AddRolledBackByADuplicateWrittenMeanwhileIsReportedAsAFailure)
{
    open_college();
    type_new_use(mathematics, master, QStringLiteral("18"));
    bool written = false;
    // Hooked on dm.q_tmp: the first time that query's SQL mentions use_count, another session's
    // duplicate goes in, between the page's check and its write as the test expects. written keeps
    // it to one insert.
    dm.q_tmp.AfterScroll = [&] {
        if (!written && dm.q_tmp.SQL().contains(QStringLiteral("use_count"))) {
            written = true;
            server.query(QStringLiteral(
                "insert into velm_dbase..rule_college_use (rule_year, college_id, college_depyr_code, program_id, "
                "class_id, depyr_code, program_credit, create_date, update_date) values (114, 'SE__', "
                "'2000114B0001', 1140000001, 'MA__', '2100114B0002', 16, getdate(), getdate())"));
        }
    };
    page.dep_btn_sure->click();
    // Unhooked at once so the lambda, which captures locals, never runs after this test.
    dm.q_tmp.AfterScroll = nullptr;
    ASSERT_TRUE(written);
    EXPECT_EQ(dialogs.texts(), QStringList{"資料未新增，請重新查詢!!"});
    // Only the concurrent row, with credit 16, stands; the page's own use row is not there.
    EXPECT_EQ(use_rows(), demo_use_rows + QStringList{"3|1140000001|MA__|2100114B0002|16"});
    // No subject rows were copied: the rollback takes the whole batch.
    EXPECT_TRUE(subject_rows("2100114B0002").isEmpty());
    // The edit stays armed after the failure.
    EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
}

TEST_F(CollegeUsePageTest, DeleteAsksAndOnYesRemovesTheUseRowAndTheClassSubjectRows)
{
    open_college();
    ASSERT_EQ(page.e_prg_ident->text(), "2");
    const QString question = QStringLiteral("確定要刪除基礎科學學程物理系資料嗎??");
    // Rows of the physics bachelor class under program 1140000013, which lies outside the use row
    // being deleted.
    const QString own_rows = QStringLiteral("select ident from velm_dbase..rule_program_relation "
                                            "where depyr_code = '2200114B0001' and program_id = 1140000013");
    const QStringList own_before = rows(own_rows);
    ASSERT_FALSE(own_before.isEmpty());

    page.dep_btn_del->click();
    EXPECT_EQ(page.editor().mode(), RecordEditor::Delete);
    EXPECT_EQ(buttons_enabled(), edit_buttons);
    // In Delete mode the credit cannot be typed into.
    EXPECT_TRUE(page.e_prg_credit->isReadOnly());
    dialogs.answer({false});
    // A No on the question ends the delete and returns to Browse, unlike a failed check on add,
    // which keeps the edit.
    page.dep_btn_sure->click();
    EXPECT_EQ(dialogs.shown(), (QList<DialogsRecorder::Shown>{{Kind::Question, question}}));
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_EQ(buttons_enabled(), browse_buttons);
    EXPECT_EQ(use_rows(), demo_use_rows);
    EXPECT_EQ(subject_rows("2200114B0001").size(), 3);

    dialogs.clear();
    page.dep_btn_del->click();
    dialogs.answer({true});
    page.dep_btn_sure->click();
    // A question, then an information dialog; other outcomes show a notice instead.
    EXPECT_EQ(dialogs.shown(), (QList<DialogsRecorder::Shown>{{Kind::Question, question},
                                                               {Kind::Information, QStringLiteral("刪除完成")}}));
    EXPECT_EQ(use_rows(), QStringList{demo_use_rows[0]});
    EXPECT_TRUE(subject_rows("2200114B0001").isEmpty());
    // The class's rows of its own program stay.
    EXPECT_EQ(rows(own_rows), own_before);
    EXPECT_EQ(page.adg_college->RowCount(), 2);
    // The editor moves to ident 1, now the newest remaining row.
    EXPECT_EQ(page.e_prg_ident->text(), "1");
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
}

TEST_F(CollegeUsePageTest, RowWithCreditZeroCanBeDeleted)
{
    // A credit of 0 is refused on add and update, but a row that already holds it must still be
    // deletable.
    server.query(QStringLiteral("update velm_dbase..rule_college_use set program_credit = 0 where ident = 2"));
    open_college();
    ASSERT_EQ(page.e_prg_credit->text(), "0");
    page.dep_btn_del->click();
    dialogs.answer({true});
    page.dep_btn_sure->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{"確定要刪除基礎科學學程物理系資料嗎??", "刪除完成"}));
    EXPECT_EQ(use_rows(), QStringList{demo_use_rows[0]});
}

// The use row and the subject rows go together: when the use row is gone
// already, the subject rows stay and the delete is reported as not done.
TEST_F(CollegeUsePageTest, DeleteOfAUseRowRemovedMeanwhileRollsBack)
{
    open_college();
    page.dep_btn_del->click();
    // The use row goes after delete is armed and before the confirm.
    server.query(QStringLiteral("delete from velm_dbase..rule_college_use where ident = 2"));
    dialogs.answer({true});
    page.dep_btn_sure->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{"確定要刪除基礎科學學程物理系資料嗎??", "資料未刪除，請重新查詢!!"}));
    EXPECT_EQ(subject_rows("2200114B0001").size(), 3);
    // The editor stays in Delete mode after the failure.
    EXPECT_EQ(page.editor().mode(), RecordEditor::Delete);
}

TEST_F(CollegeUsePageTest, UpdateChangesTheClassAndCreditAndMovesNoSubjectRows)
{
    open_college();
    click_row(page.adg_college, 1);
    page.dep_btn_upd->click();
    EXPECT_EQ(page.editor().mode(), RecordEditor::Update);
    EXPECT_EQ(buttons_enabled(), edit_buttons);
    // Only the class and the credit may change; the program and department are fixed for an
    // existing use row.
    EXPECT_FALSE(page.e_prg_name->isEnabled());
    EXPECT_FALSE(page.e_prg_dep->isEnabled());
    EXPECT_TRUE(page.e_prg_class->isEnabled());
    // The class list is the shown department's, and the shown class stays.
    EXPECT_EQ(items_of(page.e_prg_class),
              (QStringList{bachelor, master, "2100114B0003:博士班", "2100114G0001:甲組"}));
    EXPECT_EQ(page.e_prg_class->currentText(), bachelor);

    // 取消 puts the row back.
    page.e_prg_credit->setText(QStringLiteral("99"));
    page.dep_btn_cls->click();
    EXPECT_EQ(editor_texts(), (QStringList{basic_program, mathematics, bachelor, "20", "1", "MA__"}));
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);

    page.dep_btn_upd->click();
    choose_item(page.e_prg_class, master);
    // Full-width "２２" is stored as 22.
    page.e_prg_credit->setText(QStringLiteral("２２"));
    page.dep_btn_sure->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"修改完成!!"});
    EXPECT_EQ(use_rows(), (QStringList{"1|1140000001|MA__|2100114B0002|22", demo_use_rows[1]}));
    // The create date stays as the demo data set it.
    EXPECT_EQ(rows("select create_date from velm_dbase..rule_college_use where ident = 1"),
              QStringList{"2025-02-17 09:00:00.000"});
    // The bachelor class keeps its three subject rows, and the master class gets none: an update
    // moves no subject rows.
    EXPECT_EQ(subject_rows("2100114B0001").size(), 3);
    EXPECT_TRUE(subject_rows("2100114B0002").isEmpty());
    // The page is reloaded: the editor ends on the newest row.
    EXPECT_EQ(page.e_prg_ident->text(), "2");
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
}

TEST_F(CollegeUsePageTest, UpdateRefusesAClassThatHoldsTheProgramOrIsNotListed)
{
    // The master class now holds the program, so moving use row 1 there would give it the program
    // twice.
    server.query(QStringLiteral(
        "insert into velm_dbase..rule_college_use (rule_year, college_id, college_depyr_code, program_id, class_id, "
        "depyr_code, program_credit, create_date, update_date) values (114, 'SE__', '2000114B0001', 1140000001, "
        "'MA__', '2100114B0002', 16, getdate(), getdate())"));
    struct Case {
        const char *what;
        std::function<void(CollegeUsePage &)> change;
        QString message;
    };
    const Case cases[] = {
        {"class that holds the program",
         [](CollegeUsePage &page) { choose_item(page.e_prg_class, master); }, duplicate_notice},
        {"class of another department",
         [](CollegeUsePage &page) { page.e_prg_class->setEditText(QStringLiteral("2200114B0001:學士班")); },
         QStringLiteral("請填寫『適用學制』!")},
    };
    open_college();
    const QStringList before = use_rows();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Use row 1 is found again on each pass, since cancel may leave the editor on another row.
        click_row(page.adg_college, grid_row(page.adg_college, 0, QStringLiteral("1")));
        page.dep_btn_upd->click();
        c.change(page);
        dialogs.clear();
        page.dep_btn_sure->click();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        // A refusal keeps the Update edit armed.
        EXPECT_EQ(page.editor().mode(), RecordEditor::Update);
        page.dep_btn_cls->click();
    }
    EXPECT_EQ(use_rows(), before);

    // Its own row is no duplicate: the credit alone may change.
    click_row(page.adg_college, grid_row(page.adg_college, 0, QStringLiteral("1")));
    page.dep_btn_upd->click();
    page.e_prg_credit->setText(QStringLiteral("21"));
    dialogs.clear();
    page.dep_btn_sure->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"修改完成!!"});
    EXPECT_EQ(use_rows().first(), "1|1140000001|MA__|2100114B0001|21");
}

TEST_F(CollegeUsePageTest, CollegeWithoutUseRowsShowsTheHeadingsAndRefusesUpdateAndDelete)
{
    open_college(engineering_college);
    // Only the heading row: the engineering college has no use rows, though it has a program to
    // offer.
    EXPECT_EQ(page.adg_college->RowCount(), 1);
    EXPECT_EQ(page.adg_college->Cells(0, 0), "序號");
    EXPECT_EQ(items_of(page.e_prg_name), QStringList{"1140000012:工程基礎學程"});
    // With nothing loaded, update and delete refuse at once and never arm an edit.
    EXPECT_FALSE(page.editor().loaded);
    page.dep_btn_upd->click();
    page.dep_btn_del->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{"目前無修改資料!!", "目前無刪除資料!!"}));
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
}

TEST_F(CollegeUsePageTest, GridClickDuringAnEditIsRefused)
{
    open_college();
    page.dep_btn_add->click();
    click_row(page.adg_college, 1);
    // A grid click while an edit is armed only warns; it neither loads the row nor ends the edit.
    EXPECT_EQ(dialogs.texts(), QStringList{"目前正在編緝中，請按『確定』編緝或『取消』編緝"});
    EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
    // The add's cleared ident stays empty, so the clicked row was not loaded.
    EXPECT_EQ(page.e_prg_ident->text(), "");
}

// 確定 looks again at the rights of the unit before it writes; a change of
// the unit itself ends the armed edit, so its 確定 is gone.
TEST_F(CollegeUsePageTest, ConfirmWithoutMaintenanceRightsWritesNothing)
{
    struct Case {
        const char *what;
        std::function<void()> take_away;
        bool edit_ends;
    };
    const Case cases[] = {
        {"report-only rights",
         [this] {
             change_session([](WorkContext::Session &session) {
                 session.is_office = QStringLiteral("false");
                 session.plan_control = QStringLiteral("OFF");
             });
         },
         false},
        {"a department as the unit",
         [this] { change_unit([](WorkContext::Unit &unit) { unit.unit_kind = unit_kind::department; }); }, true},
        {"no unit", [this] { change_unit([](WorkContext::Unit &unit) { unit.depyr_code.clear(); }); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open_college();
        type_new_use(mathematics, master, QStringLiteral("18"));
        c.take_away();
        dialogs.clear();
        page.dep_btn_sure->click();
        // Report-only rights give the rights message and keep the edit. A unit change ends the
        // edit, so its confirm shows nothing.
        EXPECT_EQ(dialogs.texts(), c.edit_ends ? QStringList() : QStringList{msg_no_maintenance});
        EXPECT_EQ(page.editor().editing(), !c.edit_ends);
        EXPECT_EQ(use_rows(), demo_use_rows);
        // Cancel and log out end the case, so the next open_college begins without the changed
        // session or unit.
        page.dep_btn_cls->click();
        log_out();
    }
}

TEST_F(CollegeUsePageTest, ClickingTheTabReloadsIt)
{
    open_college();
    // A use row for the G class written on the server while the page still shows the old grid.
    server.query(QStringLiteral(
        "insert into velm_dbase..rule_college_use (rule_year, college_id, college_depyr_code, program_id, class_id, "
        "depyr_code, program_credit, create_date, update_date) values (114, 'SE__', '2000114B0001', 1140000001, "
        "'MA__', '2100114G0001', 9, getdate(), getdate())"));
    // An armed add is dropped when the tab is clicked away and back; the mode below is Browse.
    page.dep_btn_add->click();
    QTabBar *bar = window.Page_prg->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(window.Page_prg->indexOf(window.tab_prg)).center());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(window.Page_prg->indexOf(window.tab_prgdep)).center());
    // The reload picks up the new row: the heading, the two demo rows and ident 3.
    EXPECT_EQ(page.adg_college->RowCount(), 4);
    // A G class: its department is the B class above it.
    EXPECT_EQ(editor_texts(), (QStringList{basic_program, "2100114B0002:碩士班", "2100114G0001:甲組", "9", "3", "MA__"}));
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
}

} // namespace
