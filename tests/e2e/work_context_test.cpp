#include "tests/e2e/modal_driver.h"
#include "tests/e2e/rules_fixture.h"
#include "tests/e2e/subject_lists_fixture.h"
#include "tests/support/grid_driver.h"
#include "widgets/check_list_view.h"
#include "workspace/common/tab_pages.h"
#include "workspace/groups/group_assignment_page.h"
#include "workspace/rules/subject_sel_page.h"
#include "workspace/programs/program_page.h"
#include "workspace/shell/drop_down_box.h"
#include "workspace/shell/top_panel.h"
#include "workspace/shell/unit_panel.h"
#include "workspace/subjects/subject_picker.h"
#include "workspace/subjects/pre_subject_page.h"
#include "workspace/subjects/subject_overlap_page.h"
#include "workspace/subjects/year_curriculum_panel.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>

namespace {

// What the user works on changes under an open edit, sub-page or hand-over:
// another unit, another program, another shown subject, another year. Each
// test does what a user did in between and checks the stored rows and what
// the user is shown.
class WorkContextTest : public SubjectListsTest {
protected:
    void show_subject_tab()
    {
        activate_tab(window.Tab_bs);
        activate_tab(window.tab_bs_det);
    }

    // "dep_id|depyr_code" of every unit's row of a subject in a program.
    QStringList holders(const QString &program_id, const QString &subject_sysno) const
    {
        return server.column(QStringLiteral("select dep_id + '|' + depyr_code from velm_dbase..rule_program_relation "
                                            "where program_id = %1 and subject_sysno = %2 order by dep_id")
                                 .arg(program_id, subject_sysno));
    }

    // "type|prerequisite" of the stored prerequisite rows of a subject in a program.
    QStringList prerequisites(const QString &program_id, const QString &subject_sysno) const
    {
        return server.column(QStringLiteral("select pre_type + '|' + convert(varchar(20), pre_subject_sysno) "
                                            "from velm_dbase..rule_subject_previous where program_id = %1 "
                                            "and subject_sysno = %2 order by pre_type, pre_subject_sysno")
                                 .arg(program_id, subject_sysno));
    }

    QString newest_subject() const
    {
        return server.column(QStringLiteral("select max(subject_sysno) from velm_dbase..rule_subject")).value(0);
    }

    // A row the user ticks, when the list still offers it.
    static void tick_if_listed(CheckListView &list, int position, const QString &text)
    {
        for (int row = 0; row < list.Count(); ++row)
            if (list.Text(row, position) == text)
                list.SetChecked(row, true);
    }

    // Where the subject editor's button bar stands in the window.
    int button_bar_top() const { return page.det_btn_add->mapTo(&window, QPoint(0, 0)).y(); }
};

// A second subject with the code PH2001, so that adding that code finds two
// candidates, neither of them held by the college or by the mathematics
// class; the first has a prerequisite in physics.
const char *const two_candidates_seed = R"sql(
UPDATE velm_dbase..rule_subject SET subject_id = 'PH2001' WHERE subject_sysno = 1140000127
INSERT INTO velm_dbase..rule_subject_previous (rule_year, dep_id, depyr_code, program_id, subject_sysno, pre_type, pre_subject_sysno, create_date, update_date) VALUES (114, 'PH__', '2200114B0001', 1140000013, 1140000108, '*', 1140000122, getdate(), getdate())
)sql";

// 1. Several candidates, none in the unit: the picker switches to join-or-add
// and its 新增 stores a new subject. The closing of the add goes on with that
// subject's number: the classes adopting the college's basic program get
// their copies, and in a department the clicked row's prerequisites are kept.
TEST_F(WorkContextTest, NewSubjectOfThePickerAfterTheSwitchIsClosedWithItsOwnNumber)
{
    struct Case {
        const char *what;
        QStringList unit;
        const char *program_id;
        QStringList holders;       // of the new subject in the program
        QStringList prerequisites; // of the new subject in the program
    };
    const Case cases[] = {
        // The department first: the college's new subject reaches the mathematics class, which would
        // then hold a candidate of the code.
        {"a department's own program", math_class, "1140000004", {"MA__|2100114B0001"}, {"*|1140000122"}},
        {"the college's basic program", science_college, "1140000001",
         {"MA__|2100114B0001", "PH__|2200114B0001", "SE__|2000114B0001"}, {"*|1140000122"}},
    };
    server.query(QString::fromUtf8(two_candidates_seed));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open_subjects_of(c.unit);
        choose_program(c.program_id);
        page.det_btn_add->click();
        ASSERT_EQ(page.editor().mode(), RecordEditor::Add);
        type({QStringLiteral("PH2001"), QStringLiteral("機率與統計"), QStringLiteral("Probability"),
              QStringLiteral("3")});
        dialogs.clear();
        bool shown_switched = false;
        drive_modal(Form1, [&] {
            shown_switched = !Form1.btn_add_subj->isHidden();
            QTableWidget *table = Form1.adg_subj->table();
            const int row_108 = table->findItems(QStringLiteral("1140000108"), Qt::MatchExactly).value(0)->row();
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualItemRect(table->item(row_108, 0)).center());
            Form1.btn_add_subj->click();
        });
        page.det_btn_sure->click();

        EXPECT_TRUE(shown_switched);
        EXPECT_EQ(dialogs.texts(), QStringList{"新增完成!!"});
        EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
        const QString added = newest_subject();
        EXPECT_EQ(page.e_subject_sysno->text(), added);
        EXPECT_EQ(holders(QString::fromUtf8(c.program_id), added), c.holders);
        EXPECT_EQ(prerequisites(QString::fromUtf8(c.program_id), added), c.prerequisites);
    }
}

// 2. The prerequisite tab opened for one subject is gone once another subject
// is shown, and its 確定 stores nothing for either.
TEST_F(WorkContextTest, PrerequisiteTabOpenedForOneSubjectNeverStoresAnothersItems)
{
    open_unit(math_class);
    edit_subject(QStringLiteral("1140000003"), QStringLiteral("1140000105")); // 機率論, no prerequisite
    page.btn_pre_subj->click();
    ASSERT_TRUE(tab_shown(window.Tab_bs_pre_subj));
    show_subject_tab();
    page.det_btn_cls->click();
    click_row(grid_row(QStringLiteral("1140000104"))); // 高等微積分: *微積分(一)
    ASSERT_EQ(page.e_subject_sysno->text(), "1140000104");

    EXPECT_FALSE(tab_shown(window.Tab_bs_pre_subj));
    window.pre_subject_page->ColorButton1->click(); // as if the tab could still be reached
    EXPECT_EQ(prerequisites(QStringLiteral("1140000003"), QStringLiteral("1140000105")), QStringList());
    EXPECT_EQ(prerequisites(QStringLiteral("1140000003"), QStringLiteral("1140000104")), QStringList{"*|1140000101"});
}

// 3. The group assignment opened for a subject of one program is gone once
// another program is chosen: no group row is written for a program that
// does not hold the subject.
TEST_F(WorkContextTest, GroupAssignmentOpenedForOneProgramWritesNothingForTheNextProgram)
{
    open_unit(math_class);
    edit_subject(QStringLiteral("1140000005"), QStringLiteral("1140000106"));
    page.btn_subject_grp->click();
    GroupAssignmentPage &groups = *window.group_assignment_page;
    ASSERT_TRUE(tab_shown(window.tab_bs_subject_grp));
    show_subject_tab();
    choose_program("1140000003"); // does not hold 1140000106

    EXPECT_FALSE(tab_shown(window.tab_bs_subject_grp));
    tick_if_listed(*groups.advgrp, 2, QStringLiteral("1140000402"));
    groups.ColorButton15->click(); // as if the page could still be reached
    EXPECT_EQ(server.column(QStringLiteral("select count(*) from velm_dbase..rule_program_subject_group "
                                           "where program_id = 1140000003")),
              QStringList{"0"});
}

// 4. A save on the program page reloads the program lists: the subject tab
// keeps its program while the lists still hold it, so that an armed 修改 or
// 新增 stays armed and 確定 stores it.
TEST_F(WorkContextTest, ArmedSubjectEditSurvivesAReloadOfTheProgramListsThatKeepsItsProgram)
{
    const struct {
        const char *what;
        const char *program_id;
        TColorButton *SubjectPage::*button;
        RecordEditor::Mode mode;
        const char *done;
        const char *stored; // the subject name the program holds after 確定
    } cases[] = {
        {"修改", "1140000003", &SubjectPage::det_btn_upd, RecordEditor::Update, "修改完成!!", "改名的高等微積分"},
        {"新增", "1140000004", &SubjectPage::det_btn_add, RecordEditor::Add, "新增完成!!", "數學建模"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open_unit(math_class);
        show_subject_tab();
        choose_program(c.program_id);
        if (c.mode == RecordEditor::Update)
            click_row(grid_row(QStringLiteral("1140000104")));
        (page.*c.button)->click();
        ASSERT_EQ(page.editor().mode(), c.mode) << dialogs.texts().join(u'\n').toStdString();
        if (c.mode == RecordEditor::Add)
            type({QString(), QStringLiteral("數學建模"), QStringLiteral("Mathematical Modeling"), QStringLiteral("2")});
        page.e_subject_name->setText(QString::fromUtf8(c.stored));
        dialogs.clear();
        activate_tab(window.Tab_program);
        activate_tab(window.tab_prg);
        window.program_page->btn_save->click();
        ASSERT_EQ(dialogs.texts(), QStringList{"存檔成功!!"});
        show_subject_tab();

        EXPECT_EQ(page.editor().mode(), c.mode);
        EXPECT_EQ(buttons_enabled(), edit_buttons);
        EXPECT_TRUE(page.cmb_program_id->currentText().startsWith(QString::fromUtf8(c.program_id) + u':'));
        EXPECT_EQ(window.context().program().program_id, c.program_id);
        dialogs.clear();
        page.det_btn_sure->click();
        EXPECT_EQ(dialogs.texts(), QStringList{c.done});
        EXPECT_EQ(server.column(QStringLiteral("select b.subject_name from velm_dbase..rule_program_relation a, "
                                               "velm_dbase..rule_subject b where a.subject_sysno = b.subject_sysno "
                                               "and a.dep_id = 'MA__' and a.program_id = %1 and b.subject_name = '%2'")
                                    .arg(QString::fromUtf8(c.program_id), QString::fromUtf8(c.stored))),
                  QStringList{c.stored});
    }
}

// 4a. A reload that no longer lists the program (it was deleted) ends the
// edit armed on it, with a notice, and writes nothing.
TEST_F(WorkContextTest, ArmedSubjectEditEndsWithANoticeWhenItsProgramIsDeleted)
{
    open_unit(math_class);
    show_subject_tab();
    choose_program("1140000004"); // 應用數學學程: no subject, nothing keeps it from being deleted
    page.det_btn_add->click();
    ASSERT_EQ(page.editor().mode(), RecordEditor::Add);
    type({QString(), QStringLiteral("數學建模"), QStringLiteral("Mathematical Modeling"), QStringLiteral("2")});
    activate_tab(window.Tab_program);
    activate_tab(window.tab_prg);
    ProgramPage &programs = *window.program_page;
    grid_driver::click_cell(*programs.adg_program, grid_driver::row_of(*programs.adg_program, 1,
                                                                       QStringLiteral("1140000004")), 1);
    programs.btn_del->click();
    dialogs.clear();
    dialogs.answer({true});
    programs.btn_sure->click();

    EXPECT_EQ(dialogs.shown(), (QList<DialogsRecorder::Shown>{
                                   {Kind::Question, QStringLiteral("確定要刪除『應用數學學程』資料嗎??")},
                                   {Kind::Information, QStringLiteral("刪除完成")},
                                   {Kind::Notice, QStringLiteral("目前『1140000004:應用數學學程』已不存在，編緝中的資料未存檔!!")},
                               }));
    show_subject_tab();
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_EQ(buttons_enabled(), browse_buttons);
    EXPECT_EQ(page.cmb_program_id->currentIndex(), -1);
    EXPECT_FALSE(window.context().has_program());
    EXPECT_EQ(server.column(QStringLiteral("select count(*) from velm_dbase..rule_subject "
                                           "where subject_name = '數學建模'")),
              QStringList{"0"});
}

// 4b. The program tab's 新增 empties the program editor. An armed 修改 or
// 新增 of the subject tab keeps its level, semester and required or elective,
// whether the program's add is then cancelled or refused, and 確定 stores
// them; with nothing armed the three lose their choice.
TEST_F(WorkContextTest, ProgramAddLeavesTheArmedSubjectEditsPlacementWhole)
{
    const struct {
        const char *what;
        TColorButton *SubjectPage::*armed; // null: nothing armed
        TColorButton *ProgramPage::*program_end;
        const char *program_id;
        const char *done;
    } cases[] = {
        {"修改, the program's add cancelled", &SubjectPage::det_btn_upd, &ProgramPage::btn_cls, "1140000003", "修改完成!!"},
        {"新增, the program's add refused", &SubjectPage::det_btn_add, &ProgramPage::btn_sure, "1140000004", "新增完成!!"},
        {"nothing armed", nullptr, &ProgramPage::btn_cls, "1140000003", nullptr},
    };
    const QStringList placement = {QStringLiteral("四"), QStringLiteral("下"), QStringLiteral("選")};
    const auto shown_placement = [this] {
        return QStringList{page.e_subject_level->currentText(), page.e_subject_seme->currentText(),
                           page.e_subject_must->currentText()};
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open_unit(math_class);
        show_subject_tab();
        choose_program(c.program_id);
        if (c.armed) {
            if (c.armed == &SubjectPage::det_btn_upd)
                click_row(grid_row(QStringLiteral("1140000104")));
            (page.*c.armed)->click();
            if (c.armed == &SubjectPage::det_btn_add)
                type({QString(), QStringLiteral("數學建模"), QStringLiteral("Mathematical Modeling"),
                      QStringLiteral("2")});
            RecordEditor::set_field_text(page.e_subject_level, placement[0]);
            RecordEditor::set_field_text(page.e_subject_seme, placement[1]);
            RecordEditor::set_field_text(page.e_subject_must, placement[2]);
        }
        const QStringList before = shown_placement();
        activate_tab(window.Tab_program);
        activate_tab(window.tab_prg);
        window.program_page->btn_add->click();
        (window.program_page->*c.program_end)->click();
        show_subject_tab();

        if (!c.armed) {
            EXPECT_FALSE(before.contains(QString())) << "the shown subject's placement";
            EXPECT_EQ(shown_placement(), (QStringList{"", "", ""}));
            continue;
        }
        EXPECT_EQ(shown_placement(), placement);
        dialogs.clear();
        page.det_btn_sure->click();
        EXPECT_EQ(dialogs.texts(), QStringList{c.done});
        EXPECT_EQ(server.column(QStringLiteral("select a.subject_level + a.subject_seme + a.subject_must_sele "
                                               "from velm_dbase..rule_program_relation a, velm_dbase..rule_subject b "
                                               "where a.subject_sysno = b.subject_sysno and a.dep_id = 'MA__' "
                                               "and a.program_id = %1 and b.subject_name in ('高等微積分', '數學建模')")
                                    .arg(QString::fromUtf8(c.program_id))),
                  QStringList{placement.join(QString())});
    }
}

// 4c. A program kept across a reload of the program lists is the program as
// stored now. The college's program turned to another type on the program
// tab (as a save there does) changes what 確定 on the subject tab writes
// for the classes that adopted it, and which panels the editor shows; an
// edit armed before the save stays armed and closes by the stored type.
TEST_F(WorkContextTest, KeptProgramIsSavedIntoByItsStoredType)
{
    enum class Edit { Add, Update };
    const struct {
        const char *what;
        const char *type_before;
        const char *type_saved; // the item chosen on the program tab
        Edit edit;
        bool armed_before_the_save;
        const char *subject_sysno; // added, or updated to level 四
        QStringList stored;        // "dep_id|level" of the program's rows of the subject
        bool use_panel, group_panel;
    } cases[] = {
        {"basic turned elective, 新增 armed after the save", "1", "3:", Edit::Add, false, "1140000108",
         {"SE__|一"}, false, true},
        {"elective turned basic, 新增 armed before the save", "3", "1:", Edit::Add, true, "1140000105",
         {"MA__|一", "PH__|一", "SE__|一"}, true, false},
        {"basic turned elective, 修改 armed before the save", "1", "3:", Edit::Update, true, "1140000101",
         {"MA__|一", "PH__|一", "SE__|四"}, false, true},
        {"elective turned basic, 修改 armed after the save", "3", "1:", Edit::Update, false, "1140000102",
         {"MA__|四", "PH__|四", "SE__|四"}, true, false},
    };
    const QString program_id = QStringLiteral("1140000001");
    const auto arm = [this](Edit edit, const QString &subject_sysno) {
        if (edit == Edit::Add) {
            page.det_btn_add->click();
            ASSERT_EQ(page.editor().mode(), RecordEditor::Add) << dialogs.texts().join(u'\n').toStdString();
            const bool physics = subject_sysno == u"1140000108";
            type({physics ? QStringLiteral("PH2001") : QStringLiteral("MA2002"), QStringLiteral("機率論"),
                  QStringLiteral("Probability"), QStringLiteral("3")});
            return;
        }
        click_row(grid_row(subject_sysno));
        page.det_btn_upd->click();
        ASSERT_EQ(page.editor().mode(), RecordEditor::Update) << dialogs.texts().join(u'\n').toStdString();
        RecordEditor::set_field_text(page.e_subject_level, QStringLiteral("四"));
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server.query(QStringLiteral("update velm_dbase..rule_program_basic set program_type_id = %1 "
                                    "where program_id = %2")
                         .arg(QString::fromUtf8(c.type_before), program_id));
        open_subjects_of(science_college);
        choose_program("1140000001");
        if (c.armed_before_the_save)
            arm(c.edit, QString::fromUtf8(c.subject_sysno));

        // The program's type changed and saved on the program tab.
        activate_tab(window.Tab_program);
        activate_tab(window.tab_prg);
        ProgramPage &programs = *window.program_page;
        grid_driver::click_cell(*programs.adg_program, grid_driver::row_of(*programs.adg_program, 1, program_id), 1);
        programs.btn_upd->click();
        const int type = programs.e_program_type_id->findText(QString::fromUtf8(c.type_saved), Qt::MatchStartsWith);
        ASSERT_GE(type, 0);
        programs.e_program_type_id->setCurrentIndex(type);
        dialogs.clear();
        programs.btn_sure->click();
        ASSERT_EQ(dialogs.texts(), QStringList{"修改完成!!"});
        show_subject_tab();

        EXPECT_EQ(window.context().program().program_type, QString::fromUtf8(c.type_saved).left(1));
        EXPECT_EQ(page.panel_subj_use->isVisibleTo(&page), c.use_panel);
        EXPECT_EQ(page.panel_subj_grp->isVisibleTo(&page), c.group_panel);
        if (!c.armed_before_the_save)
            arm(c.edit, QString::fromUtf8(c.subject_sysno));
        ASSERT_EQ(page.editor().mode(), c.edit == Edit::Add ? RecordEditor::Add : RecordEditor::Update);
        dialogs.clear();
        if (c.edit == Edit::Add)
            drive_modal(Form1, [&] {
                Form1.adg_subjClickCell(1, 0);
                Form1.btn_insert_subj->click();
            });
        page.det_btn_sure->click();

        EXPECT_EQ(dialogs.texts(), QStringList{c.edit == Edit::Add ? "新增完成!!" : "修改完成!!"});
        EXPECT_EQ(server.column(QStringLiteral("select dep_id + '|' + subject_level from "
                                               "velm_dbase..rule_program_relation where program_id = %1 "
                                               "and subject_sysno = %2 order by dep_id")
                                    .arg(program_id, QString::fromUtf8(c.subject_sysno))),
                  c.stored);
        EXPECT_EQ(page.panel_subj_use->isVisibleTo(&page), c.use_panel);
        EXPECT_EQ(page.panel_subj_grp->isVisibleTo(&page), c.group_panel);
    }
}

// 5. Both ways of storing fail in the picker: 取消 is offered and Escape ends
// the showing as 取消; the add stays armed with what the user typed.
TEST_F(WorkContextTest, PickerCanBeLeftAfterJoinAndAddBothFailed)
{
    // An order value at the top of int makes every new row of the program fail.
    server.query(QStringLiteral(
        "insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, "
        "subject_seq) values (114, 'MA__', '2100114B0001', 1140000004, 1140000104, 2147483645)"));
    open_subjects_of(math_class);
    choose_program("1140000004");
    page.det_btn_add->click();
    type({QStringLiteral("PH2001"), QStringLiteral("機率論"), QStringLiteral("Probability"), QStringLiteral("3")});
    dialogs.clear();
    bool cancel_offered = true;
    bool left = false;
    drive_modal(
        Form1,
        [&] {
            QTableWidget *table = Form1.adg_subj->table();
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(0, 0)).center());
            Form1.btn_insert_subj->click();
            Form1.btn_add_subj->click();
            cancel_offered = !Form1.btn_add_cls->isHidden();
            QTest::keyClick(&Form1, Qt::Key_Escape);
        },
        &left);
    page.det_btn_sure->click();

    EXPECT_TRUE(cancel_offered);
    EXPECT_TRUE(left);
    EXPECT_EQ(dialogs.texts(DialogsRecorder::Kind::Error).size(), 2) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
    EXPECT_EQ(page.e_subject_name->text(), "機率論");
    EXPECT_EQ(server.column(QStringLiteral("select count(*) from velm_dbase..rule_program_relation "
                                           "where program_id = 1140000004")),
              QStringList{"1"});
    EXPECT_EQ(newest_subject(), "1140000139");
}

// 6. Whatever is armed on the subject tab ends when another unit is chosen.
TEST_F(WorkContextTest, ArmedSubjectEditEndsWhenAnotherUnitIsChosen)
{
    const struct {
        const char *what;
        TColorButton *SubjectPage::*button;
    } cases[] = {
        {"新增", &SubjectPage::det_btn_add},
        {"修改", &SubjectPage::det_btn_upd},
        {"刪除", &SubjectPage::det_btn_del},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open_subjects_of(math_class);
        choose_program("1140000007");
        (page.*c.button)->click();
        ASSERT_NE(page.editor().mode(), RecordEditor::Browse) << dialogs.texts().join(u'\n').toStdString();

        choose(physics_class);
        EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
        EXPECT_EQ(buttons_enabled(), browse_buttons);
        EXPECT_TRUE(page.e_subject_name->isReadOnly());
    }
}

// A second subject named 數值方法 of three credits in physics, with a
// background subject of its own, and a prerequisite of the in-service
// class's 數值方法.
const char *const take_over_seed = R"sql(
INSERT INTO velm_dbase..rule_subject (subject_sysno, rule_year, dep_id, depyr_code, subject_id, subject_name, subject_engname, subject_credit, subject_eptype, create_date, update_date) VALUES (1140000140, 114, 'PH__', '2200114B0001', 'PH9001', '數值方法', 'Numerical Methods', 3, '', getdate(), getdate())
INSERT INTO velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq) VALUES (114, 'PH__', '2200114B0001', 1140000013, 1140000140, '三', '上', '選', '', 200)
INSERT INTO velm_dbase..rule_subject_previous (rule_year, dep_id, depyr_code, program_id, subject_sysno, pre_type, pre_subject_sysno, create_date, update_date) VALUES (114, 'PH__', '2200114B0001', 1140000013, 1140000140, '#', 1140000122, getdate(), getdate())
INSERT INTO velm_dbase..rule_subject_previous (rule_year, dep_id, depyr_code, program_id, subject_sysno, pre_type, pre_subject_sysno, create_date, update_date) VALUES (114, 'MA__', '2100114M0001', 1140000009, 1140000109, '*', 1140000104, getdate(), getdate())
)sql";

// 7. A subject taken over from the year curriculum keeps the prerequisites the
// editor shows, whatever the overlap check listed in between.
TEST_F(WorkContextTest, TakenOverSubjectKeepsItsOwnPrerequisitesAfterTheOverlapCheck)
{
    server.query(QString::fromUtf8(take_over_seed));
    open_subjects_of(math_class);
    choose_program("1140000004");
    YearCurriculumPanel &browser = *window.p_desg;
    page.btn_desg->click();
    const auto choose_item = [](QComboBox *box, const QString &text) {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    };
    choose_item(browser.cmb_frdep, QStringLiteral("2100114D0000:數學系"));
    choose_item(browser.cmb_class, QStringLiteral("2100114M0001:在職專班[M]"));
    browser.ColorButton7->click();
    ASSERT_EQ(browser.adg_desg->Cells(YearCurriculumPanel::col_subject_sysno, 1), "1140000109");
    emit browser.adg_desg->table()->cellDoubleClicked(0, YearCurriculumPanel::col_subject_name);
    ASSERT_EQ(page.editor().mode(), RecordEditor::Add);
    ASSERT_EQ(page.e_pre_name->text(), "*高等微積分");
    RecordEditor::set_field_text(page.e_subject_level, QStringLiteral("三"));
    RecordEditor::set_field_text(page.e_subject_seme, QStringLiteral("上"));
    RecordEditor::set_field_text(page.e_subject_must, QStringLiteral("選"));

    page.btn_voerlap->click();
    ASSERT_EQ(window.subject_overlap_page->adg_overlap->Cells(0, 1), "1140000140");
    window.subject_overlap_page->ColorButton22->click();
    dialogs.clear();
    page.det_btn_sure->click();

    EXPECT_EQ(dialogs.texts(), QStringList{"新增完成!!"});
    EXPECT_EQ(prerequisites(QStringLiteral("1140000004"), newest_subject()), QStringList{"*|1140000104"});
}

// 8. The required-use panel shows with its label and field exactly for a
// college's basic program, the group panel exactly for any other program,
// whatever the save before it closed.
TEST_F(WorkContextTest, EditorPanelsShowWholeAfterASaveInTheOtherUnitKind)
{
    const struct {
        const char *what;
        QStringList saved_in;
        const char *saved_program;
        QStringList shown_in;
        const char *shown_program;
        bool use, groups;
    } cases[] = {
        {"a department's save, then the college's basic program", math_class, "1140000003", science_college,
         "1140000001", true, false},
        {"the college's save, then a department's program", science_college, "1140000001", math_class, "1140000003",
         false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open_subjects_of(c.saved_in);
        choose_program(c.saved_program);
        page.det_btn_upd->click();
        page.det_btn_sure->click();
        ASSERT_EQ(dialogs.texts(), QStringList{"修改完成!!"});

        open_subjects_of(c.shown_in);
        choose_program(c.shown_program);
        for (const bool armed : {false, true}) {
            SCOPED_TRACE(armed ? "修改" : "browse");
            if (armed)
                page.det_btn_upd->click();
            EXPECT_EQ(page.lab_subj_use->isVisibleTo(&page), c.use);
            EXPECT_EQ(page.e_subj_use->isVisibleTo(&page), c.use);
            EXPECT_EQ(page.lab_subject_group_id->isVisibleTo(&page), c.groups);
            EXPECT_EQ(page.e_subj_grp->isVisibleTo(&page), c.groups);
        }
        page.det_btn_cls->click();
    }
}

// The button bar of the subject editor stays where it is while fields and
// buttons appear and disappear between browse and update.
TEST_F(WorkContextTest, SubjectButtonBarStaysInPlaceBetweenBrowseAndUpdate)
{
    const struct {
        const char *what;
        QStringList unit;
        const char *program_id;
    } cases[] = {
        {"the college's basic program", science_college, "1140000001"},
        {"a department's program", math_class, "1140000003"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open_subjects_of(c.unit);
        choose_program(c.program_id);
        QApplication::processEvents();
        const int browsing = button_bar_top();
        page.det_btn_upd->click();
        QApplication::processEvents();
        EXPECT_EQ(button_bar_top(), browsing) << "修改";
        page.det_btn_cls->click();
        QApplication::processEvents();
        EXPECT_EQ(button_bar_top(), browsing) << "取消";
        page.det_btn_add->click();
        QApplication::processEvents();
        EXPECT_EQ(button_bar_top(), browsing) << "新增";
        page.det_btn_cls->click();
    }
}

// 9. After 確定 of a new subject rule the grid highlights that rule, the one
// the editor shows and 刪除 acts on.
TEST_F(WorkContextTest, SubjectRuleGridFollowsTheRuleShownAfterAnAdd)
{
    open_unit(math_class);
    activate_tab(window.Tab_bs);
    activate_tab(window.Tab_bs_subjsel);
    SubjectSelPage &rules = *window.subject_sel_page;
    rules.sel_btn_add->click();
    const int program = rules.cmb_program_sel->findText(QStringLiteral("1140000006:"), Qt::MatchStartsWith);
    ASSERT_GE(program, 0);
    rules.cmb_program_sel->setCurrentIndex(program);
    emit rules.cmb_program_sel->activated(program);
    ASSERT_EQ(rules.list_subj->count(), 1);
    rules_fixture::double_click(rules.list_subj, rules.list_subj->item(0));
    rules.e_subjsel_m->setText(QStringLiteral("0"));
    rules.e_subjsel_credit->setText(QStringLiteral("2"));
    dialogs.clear();
    rules.sel_btn_sure->click();
    ASSERT_EQ(dialogs.texts(), QStringList{"新增完成!!"});

    const int current = rules.adg_subjsel->Row();
    ASSERT_GE(current, 1);
    EXPECT_EQ(rules.adg_subjsel->Cells(3, current), rules.e_sel_no->text());
}

// 10. Another year leaves no unit of the year before on show.
TEST_F(WorkContextTest, AnotherYearClearsTheUnitOfTheYearBefore)
{
    open_unit(math_class);
    ASSERT_FALSE(window.unit_panel->login_dep->currentText().isEmpty());
    query_year(QStringLiteral("113"));

    EXPECT_EQ(window.unit_panel->login_college->currentText(), "");
    EXPECT_EQ(window.unit_panel->login_dep->currentText(), "");
    EXPECT_EQ(window.unit_panel->login_class->currentText(), "");
    EXPECT_EQ(window.unit_panel->login_depyr_code->text(), "");
    EXPECT_EQ(window.status_panel(1)->text(), "");
    EXPECT_EQ(window.top_panel->lab_d_type->text(), "");
}

} // namespace
