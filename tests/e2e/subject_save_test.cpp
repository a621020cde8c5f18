/*
 * Checks the subject editor's 確定 (det_btn_sure) against the database for add, update and delete on
 * the demo curricula. arm_add chooses a program and puts the editor in Add mode. type fills the
 * fields in TypedSubject order: code, name, English name, credit, level, semester, required or
 * elective, note. The click then refuses with one message, saves, or opens the picker Form1, which
 * drive_modal answers from inside. The helpers read rows back joined by "|", so expectations
 * compare whole rows, and count returns count(*) as text.
 */
#include "tests/e2e/modal_driver.h"
#include "tests/e2e/subject_fixture.h"
#include "workspace/subjects/subject_picker.h"
#include "workspace/subjects/pre_subject_page.h"

#include <QLabel>
#include <QListWidget>

namespace {

using Typed = TypedSubject;
// Only the name, English name and credit are given; the later fields keep TypedSubject's defaults.
const Typed plain = {QString(), QStringLiteral("新科目"), QStringLiteral("New"), QStringLiteral("3")};

// 確定 of the subject editor on the demo curricula, checked in the database.
class SubjectSaveTest : public SubjectPageTest {
protected:

    void arm_add(const char *program_id)
    {
        choose_program(program_id);
        // Cleared after choosing the program, so the ASSERT's message lists only what the add
        // raised.
        dialogs.clear();
        page.det_btn_add->click();
        ASSERT_EQ(page.editor().mode(), RecordEditor::Add) << dialogs.texts().join(u'\n').toStdString();
    }

    // Rows of a table of velm_dbase, columns joined by "|".
    QStringList rows(const QString &statement) const
    {
        QStringList found;
        for (const QStringList &row : server.query(statement).rows)
            found << row.join(u'|');
        return found;
    }

    // "dep_id|subject_sysno|seq" of the program's rows of every unit.
    QStringList program_rows(const char *program_id) const
    {
        // Rows of every unit, ordered by ident, so rows added by a save come last.
        return rows(QStringLiteral("select dep_id, subject_sysno, subject_seq from velm_dbase..rule_program_relation "
                                   "where program_id = %1 order by ident")
                        .arg(QString::fromUtf8(program_id)));
    }

    QString count(const QString &table, const QString &condition) const
    {
        // value(0) gives an empty string if the query returns no row.
        return server.column(QStringLiteral("select count(*) from velm_dbase..%1 where %2").arg(table, condition)).value(0);
    }
};

TEST_F(SubjectSaveTest, ChecksRunInOrderWithTheFocusOnTheFailingField)
{
    struct Case {
        const char *what;
        Typed typed;
        const char *message;
    };
    // Each case fills one more field than the one before. The checks must run in this order: name,
    // credit, level, semester, required, English name, then whether the credit is a number.
    const Case cases[] = {
        {"name", {"", "", "", "", "", "", "", ""}, "請填寫『科目名稱』!!"},
        {"credit", {"", "甲", "", "", "", "", "", ""}, "請填寫『科目學分數』!!"},
        {"level", {"", "甲", "", "3", "", "", "", ""}, "請填寫『年級』!!"},
        {"semester", {"", "甲", "", "3", "一", "", "", ""}, "請填寫『學期』!!"},
        {"required", {"", "甲", "", "3", "一", "上", "", ""}, "請填寫『必選修』!!"},
        {"English name", {"", "甲", "", "3", "一", "上", "必", ""}, "請填寫『科目英文名稱』!!"},
        {"credit no number", {"", "甲", "A", "3點", "一", "上", "必", ""}, "『科目學分數』須為數字，請確認!!"},
    };
    open_subjects_of(math_class);
    arm_add("1140000004");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites every field, since a refusal keeps the editor in Add mode.
        type(c.typed);
        dialogs.clear();
        page.det_btn_sure->click();
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
    }
    // None of the refusals may write a program row.
    EXPECT_TRUE(program_rows("1140000004").isEmpty());
}

TEST_F(SubjectSaveTest, NewSubjectWithoutCandidateIsStoredOnceWithItsKeyAndOrder)
{
    open_subjects_of(math_class);
    arm_add("1140000004");
    // The full-width ２ must be read as 2. The colons in the English name and the note are stored
    // as full-width "：", while the subject code keeps its plain ":".
    type({QStringLiteral("MA9:01"), QStringLiteral("新科目"), QStringLiteral("It's: new"), QStringLiteral("２.5"),
          QStringLiteral("二"), QStringLiteral("下"), QStringLiteral("選"), QStringLiteral("O'Neil: x")});
    page.det_btn_sure->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"新增完成!!"});
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_EQ(rows(QStringLiteral("select subject_sysno, subject_id, subject_engname, subject_credit, dep_id "
                                  "from velm_dbase..rule_subject where subject_name = '新科目'")),
              QStringList{"1140001000|MA9:01|It's： new|2.5|MA__"});
    EXPECT_EQ(rows(QStringLiteral("select subject_sysno, subject_seq, subject_level, subject_note "
                                  "from velm_dbase..rule_program_relation where program_id = 1140000004")),
              QStringList{"1140001000|10|二|O'Neil： x"});
    EXPECT_EQ(page.e_subject_sysno->text(), "1140001000");
    EXPECT_EQ(page.e_subject_credit->text(), "2.5");
    // After the save, the prerequisite button is offered for the new subject.
    EXPECT_TRUE(page.btn_pre_subj->isVisible());
}

TEST_F(SubjectSaveTest, SubjectsTheClassOrTheProgramHoldAreRefused)
{
    struct Case {
        const char *what;
        const char *program_id;
        Typed typed;
        const char *message;
    };
    // Same name and credit already in the class points the user to the FROM 該學年課規 path. A subject
    // already in the program is refused by year and program name.
    const Case cases[] = {
        {"same name and credits in the class", "1140000004", {"", "數理統計", "Statistics", "3"},
         "【數理統計,3學分】已存在本班別,請使用FROM『該學年課規』新增科目!!"},
        {"already in this program", "1140000005", {"MA2002", "機率論", "Probability", "3"},
         "114年度統計學程學程機率論科目已維護，請確認!!"},
    };
    open_subjects_of(math_class);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        arm_add(c.program_id);
        // A snapshot taken before the click, so the test can prove the refusal wrote nothing.
        const QStringList before = program_rows(c.program_id);
        type(c.typed);
        dialogs.clear();
        page.det_btn_sure->click();
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
        EXPECT_EQ(program_rows(c.program_id), before);
        // Leaves Add mode, so the next case's arm_add starts from browsing.
        page.det_btn_cls->click();
    }
}

TEST_F(SubjectSaveTest, SubjectOfAnotherProgramOfTheUnitIsJoinedDirectly)
{
    open_subjects_of(math_class);
    arm_add("1140000004");
    // MA2001 高等微積分 is already held by another program of MA__, so it is joined at seq 10 without
    // the picker.
    type({QStringLiteral("MA2001"), QStringLiteral("高等微積分"), QStringLiteral("Advanced Calculus"), QStringLiteral("3")});
    page.det_btn_sure->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"新增完成!!"});
    EXPECT_EQ(program_rows("1140000004"), QStringList{"MA__|1140000104|10"});
    // No new subject number appears.
    EXPECT_EQ(count(QStringLiteral("rule_subject"), QStringLiteral("subject_sysno > 1140000900")), "0");
}

TEST_F(SubjectSaveTest, PickerJoinsOrAddsAndTheClosingUsesTheStoredSubject)
{
    // PH's 1140000108 has a prerequisite: choosing its row hands the names over.
    server.query(QStringLiteral(
        "insert into velm_dbase..rule_subject_previous (rule_year, dep_id, depyr_code, program_id, subject_sysno, "
        "pre_type, pre_subject_sysno, create_date, update_date) values "
        "(114, 'PH__', '2200114B0001', 1140000013, 1140000108, '*', 1140000121, getdate(), getdate())"));
    open_subjects_of(math_class);

    // PH2001 is held only by PH, so 確定 opens the picker in join-or-add mode.
    arm_add("1140000004");
    type({QStringLiteral("PH2001"), QStringLiteral("機率論"), QStringLiteral("Probability"), QStringLiteral("3")});
    bool closed = false;
    drive_modal(Form1, [&] {
        EXPECT_EQ(Form1.btn_insert_subj->text(), "加入");
        EXPECT_TRUE(Form1.btn_add_cls->isHidden());
        // Chooses the listed PH row through the picker's cell-click handler.
        Form1.adg_subjClickCell(1, 0);
        Form1.btn_insert_subj->click();
    }, &closed);
    // drive_modal is armed first; the picker opens and closes inside this click.
    page.det_btn_sure->click();
    EXPECT_TRUE(closed);
    EXPECT_EQ(program_rows("1140000004"), QStringList{"MA__|1140000108|10"});
    // The prerequisite of the chosen row, stored for the subject joined.
    EXPECT_EQ(rows(QStringLiteral("select subject_sysno, pre_type, pre_subject_sysno from velm_dbase..rule_subject_previous "
                                  "where program_id = 1140000004")),
              QStringList{"1140000108|*|1140000121"});

    arm_add("1140000006");
    type({QStringLiteral("PH2001"), QStringLiteral("機率論"), QStringLiteral("Probability"), QStringLiteral("3")});
    // MA holds the subject now, in another program: joined without a showing
    // of the picker (a showing would empty this field first).
    Form1.stored_sysno = QStringLiteral("not shown");
    page.det_btn_sure->click();
    EXPECT_EQ(Form1.stored_sysno, "not shown");
    // The program already holds one row at 10, so the join takes seq 20.
    EXPECT_EQ(program_rows("1140000006").last(), "MA__|1140000108|20");

    // 新增 in the picker: the new subject takes the prerequisites, not the listed one.
    server.query(QStringLiteral("delete from velm_dbase..rule_program_relation where dep_id = 'MA__' "
                                "and subject_sysno = 1140000108"));
    arm_add("1140000007");
    type({QStringLiteral("PH2001"), QStringLiteral("機率論"), QStringLiteral("Probability"), QStringLiteral("3")});
    drive_modal(Form1, [&] {
        Form1.adg_subjClickCell(1, 0);
        Form1.btn_add_subj->click();
    });
    page.det_btn_sure->click();
    // 新增 creates 1140001000 instead of joining the chosen row, at seq 20 after the program's
    // existing row.
    EXPECT_EQ(program_rows("1140000007").last(), "MA__|1140001000|20");
    EXPECT_EQ(rows(QStringLiteral("select subject_sysno from velm_dbase..rule_subject_previous "
                                  "where program_id = 1140000007")),
              QStringList{"1140001000"});
    EXPECT_EQ(page.e_subject_sysno->text(), "1140001000");
}

TEST_F(SubjectSaveTest, CancelledPickerLeavesAddModeAndWritesNothing)
{
    open_subjects_of(math_class);
    arm_add("1140000004");
    type({QStringLiteral("PH2001"), QStringLiteral("機率論"), QStringLiteral("Probability"), QStringLiteral("3")});
    // Set on the page before the click, so the showing offers 取消.
    page.from_desg = true; // taken over: 取消 is offered
    drive_modal(Form1, [&] { Form1.btn_add_cls->click(); });
    page.det_btn_sure->click();
    // A cancelled picker keeps the editor in Add mode and reports cancelled as "false".
    EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
    EXPECT_EQ(Form1.cancelled, "false");
    EXPECT_TRUE(program_rows("1140000004").isEmpty());
}

TEST_F(SubjectSaveTest, CollegeBasicProgramReachesTheUsingClasses)
{
    // PH holds the subject in the program already; MA does not.
    server.query(QStringLiteral(
        "insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, "
        "subject_level, subject_seq) values (114, 'PH__', '2200114B0001', 1140000001, 1140000108, '四', 99)"));
    open_subjects_of(science_college);
    arm_add("1140000001");
    type({QStringLiteral("PH2001"), QStringLiteral("機率論"), QStringLiteral("Probability"), QStringLiteral("3")});
    drive_modal(Form1, [&] {
        Form1.adg_subjClickCell(1, 0);
        Form1.btn_insert_subj->click();
    });
    page.det_btn_sure->click();
    // PH's own row at 99 with level 四 is left as it was. SE and MA each get a new row at seq 40
    // with level 一.
    EXPECT_EQ(rows(QStringLiteral("select dep_id, subject_seq, subject_level from velm_dbase..rule_program_relation "
                                  "where program_id = 1140000001 and subject_sysno = 1140000108 order by ident")),
              (QStringList{"PH__|99|四", "SE__|40|一", "MA__|40|一"}));
}

// An order value past the int range makes the program row fail inside the key batch.
TEST_F(SubjectSaveTest, AddThatFailsInsideTheKeyBatchLeavesNothingHalfWritten)
{
    server.query(QStringLiteral(
        "insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, "
        "subject_seq) values (114, 'MA__', '2100114B0001', 1140000004, 1140000104, 2147483645)"));
    open_subjects_of(math_class);
    arm_add("1140000004");
    type(plain);
    page.det_btn_sure->click();
    EXPECT_EQ(dialogs.texts(Kind::Error).size(), 1) << dialogs.texts().join(u'\n').toStdString();
    // Exactly one error and no notice: a failed save must not also report success.
    EXPECT_TRUE(dialogs.texts(Kind::Notice).isEmpty());
    EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
    EXPECT_EQ(count(QStringLiteral("rule_subject"), QStringLiteral("subject_name = '新科目'")), "0");
    EXPECT_EQ(program_rows("1140000004").size(), 1);
}

TEST_F(SubjectSaveTest, DeleteRemovesBothRowsOrReportsTheRollback)
{
    open_subjects_of(math_class);
    arm_add("1140000004");
    type(plain);
    page.det_btn_sure->click();
    ASSERT_EQ(program_rows("1140000004"), QStringList{"MA__|1140001000|10"});

    // Another user removes the program row between arming and 確定: the batch rolls back.
    page.det_btn_del->click();
    server.query(QStringLiteral("delete from velm_dbase..rule_program_relation where program_id = 1140000004"));
    dialogs.clear();
    // Answers the confirmation question with yes.
    dialogs.answer({true});
    page.det_btn_sure->click();
    EXPECT_EQ(dialogs.texts(Kind::Notice), QStringList{"刪除失敗，資料未刪除，請重新查詢!!"});
    EXPECT_TRUE(dialogs.texts(Kind::Information).isEmpty());
    // The rolled-back batch keeps the subject row, and the editor returns to browsing.
    EXPECT_EQ(count(QStringLiteral("rule_subject"), QStringLiteral("subject_sysno = 1140001000")), "1");
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);

    // Puts the program row back, so the second delete can succeed.
    server.query(QStringLiteral(
        "insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, "
        "subject_seq) values (114, 'MA__', '2100114B0001', 1140000004, 1140001000, 10)"));
    choose_program("1140000004");
    page.det_btn_del->click();
    dialogs.clear();
    dialogs.answer({true});
    page.det_btn_sure->click();
    EXPECT_EQ(dialogs.texts(Kind::Information), QStringList{"刪除完成!!"});
    EXPECT_EQ(count(QStringLiteral("rule_subject"), QStringLiteral("subject_sysno = 1140001000")), "0");
    EXPECT_TRUE(program_rows("1140000004").isEmpty());
    // After a successful delete, the editor holds no record.
    EXPECT_FALSE(page.editor().loaded);
}

TEST_F(SubjectSaveTest, DeleteOfASubjectUsedElsewhereRemovesOnlyTheProgramRow)
{
    open_subjects_of(math_class);
    choose_program("1140000001");
    click_row(grid_row(QStringLiteral("1140000102")));
    dialogs.clear();
    page.det_btn_del->click();
    ASSERT_EQ(page.editor().mode(), RecordEditor::Delete) << dialogs.texts().join(u'\n').toStdString();
    dialogs.clear();
    dialogs.answer({true});
    page.det_btn_sure->click();
    EXPECT_EQ(dialogs.texts(Kind::Information), QStringList{"刪除完成!!"});
    // The subject row survives because other programs still use it; two program rows of 1140000102
    // remain.
    EXPECT_EQ(count(QStringLiteral("rule_subject"), QStringLiteral("subject_sysno = 1140000102")), "1");
    EXPECT_EQ(count(QStringLiteral("rule_program_relation"), QStringLiteral("subject_sysno = 1140000102")), "2");
}

TEST_F(SubjectSaveTest, UpdatesWriteWhatTheUserMayChangeAndLogOnlyThat)
{
    struct Case {
        const char *account;
        const char *program_id;
        const char *sysno;
        std::function<void(SubjectPage &)> edit;
        // nullptr means the subject row must stay as it was before the edit.
        const char *subject_after; // subject_id|subject_name|subject_engname
        // Only changed fields get "old->new"; unchanged ones stay empty, with the user always
        // recorded.
        const char *log;           // pre_user|pre_subject_id|pre_name|pre_engname|pre_credit
    };
    const Case cases[] = {
        {"office", "1140000003", "1140000104",
         [](SubjectPage &p) {
             p.e_subject_id->setText(QStringLiteral("MA2009"));
             p.e_subject_engname->setText(QStringLiteral("Adv: Calculus"));
         },
         "MA2009|高等微積分|Adv： Calculus", "office|MA2001->MA2009||Advanced Calculus->Adv： Calculus|"},
        {"dept", "1140000005", "1140000106",
         [](SubjectPage &p) { p.e_subject_name->setText(QStringLiteral("數理統計學")); },
         "|數理統計學|Mathematical Statistics", "dept||數理統計->數理統計學||"},
        {"dept", "1140000003", "1140000127",
         [](SubjectPage &p) { RecordEditor::set_field_text(p.e_subject_level, QStringLiteral("四")); }, nullptr,
         "dept||||"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sysno);
        // Logs out only if someone is logged in, since each case logs in as its own account.
        if (window.p_tr->isVisible())
            log_out();
        log_in(QString::fromUtf8(c.account));
        // The dept account works on its assigned math class; office works on the math class.
        open_subjects_of(c.account == std::string("dept") ? assigned_math_class : math_class);
        // 1140000127 gets an MA program row in each run, so the level edit has a row to change.
        if (c.sysno == std::string("1140000127"))
            server.query(QStringLiteral(
                "insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, "
                "subject_sysno, subject_level, subject_seme, subject_must_sele, subject_seq) "
                "values (114, 'MA__', '2100114B0001', 1140000003, 1140000127, '一', '上', '必', 30)"));
        choose_program(c.program_id);
        // Row before the edit, used when subject_after is null.
        const QString before = rows(QStringLiteral("select subject_id, subject_name, subject_engname "
                                                   "from velm_dbase..rule_subject where subject_sysno = %1")
                                        .arg(QString::fromUtf8(c.sysno)))
                                   .value(0);
        click_row(grid_row(QString::fromUtf8(c.sysno)));
        page.det_btn_upd->click();
        // The third case edits only the program row's level through set_field_text: the subject
        // stays unchanged and the log holds just the user.
        c.edit(page);
        dialogs.clear();
        page.det_btn_sure->click();
        EXPECT_EQ(dialogs.texts(), QStringList{"修改完成!!"});
        EXPECT_EQ(rows(QStringLiteral("select subject_id, subject_name, subject_engname from velm_dbase..rule_subject "
                                      "where subject_sysno = %1")
                           .arg(QString::fromUtf8(c.sysno))),
                  QStringList{c.subject_after ? QString::fromUtf8(c.subject_after) : before});
        EXPECT_EQ(rows(QStringLiteral("select pre_user, pre_subject_id, pre_name, pre_engname, pre_credit "
                                      "from velm_dbase..rule_subject_log where subject_sysno = %1")
                           .arg(QString::fromUtf8(c.sysno))),
                  QStringList{QString::fromUtf8(c.log)});
    }
    // The level change lands in MA's program row, not in the subject.
    EXPECT_EQ(rows(QStringLiteral("select subject_level from velm_dbase..rule_program_relation "
                                  "where dep_id = 'MA__' and subject_sysno = 1140000127")),
              QStringList{"四"});
}

// The category college keeps the groups out of the editor when a program is
// chosen; the closing of a save shows them for any of its programs but the
// basic one, so that groups can be assigned there, and showing another
// subject leaves them shown.
TEST_F(SubjectSaveTest, AfterASaveTheCategoryCollegeShowsTheGroupsOfAProgramThatIsNotBasic)
{
    // A program of the engineering college that is not its basic one, with two subjects.
    server.query(QStringLiteral(R"sql(
INSERT INTO velm_dbase..rule_program_basic (program_id, rule_year, dep_id, depyr_code, program_type_id, program_must_sele, program_credit, program_name, unit_level, program_seq) VALUES (1140000014, 114, 'CE__', '3000114B0001', 4, '選', 6, '工程跨域學程', '院', 20)
INSERT INTO velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq) VALUES (114, 'CE__', '3000114B0001', 1140000014, 1140000131, '二', '上', '選', '', 10)
INSERT INTO velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq) VALUES (114, 'CE__', '3000114B0001', 1140000014, 1140000133, '二', '下', '選', '', 20)
)sql"));
    // groups is whether the group widgets must be visible after the save and after showing
    // other_sysno.
    struct Case {
        const char *program_id;
        const char *other_sysno; // shown after the save
        bool groups;
    };
    const Case cases[] = {
        {"1140000014", "1140000131", true},
        {"1140000012", "1140000131", false}, // the basic program
    };
    open_subjects_of(engineering_college);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program_id);
        choose_program(c.program_id);
        // Choosing a program shows the exam-type panel but keeps the groups hidden.
        EXPECT_TRUE(page.panel_subj_eptype->isVisible());
        EXPECT_FALSE(page.panel_subj_grp->isVisible());

        // An update with no field changed still saves and runs the closing.
        page.det_btn_upd->click();
        ASSERT_EQ(page.editor().mode(), RecordEditor::Update) << dialogs.texts().join(u'\n').toStdString();
        dialogs.clear();
        page.det_btn_sure->click();
        EXPECT_EQ(dialogs.texts(), QStringList{"修改完成!!"});
        // All four group widgets must share the same visibility.
        for (const QWidget *group : {static_cast<const QWidget *>(page.panel_subj_grp),
                                     static_cast<const QWidget *>(page.lab_subject_group_id),
                                     static_cast<const QWidget *>(page.e_subj_grp),
                                     static_cast<const QWidget *>(page.btn_subject_grp)})
            EXPECT_EQ(group->isVisible(), c.groups) << group->objectName().toStdString();
        EXPECT_TRUE(page.panel_subj_eptype->isVisible());

        click_row(grid_row(QString::fromUtf8(c.other_sysno)));
        EXPECT_EQ(page.e_subject_sysno->text(), QString::fromUtf8(c.other_sysno));
        // Showing another subject keeps the visibility the save left.
        EXPECT_EQ(page.panel_subj_grp->isVisible(), c.groups);
    }
}

} // namespace
