#include "tests/e2e/modal_driver.h"
#include "tests/e2e/subject_fixture.h"
#include "workspace/common/tab_pages.h"
#include "workspace/shell/lost_connection.h"
#include "workspace/shell/unit_panel.h"
#include "workspace/subjects/subject_picker.h"

#include <QLabel>
#include <QTreeWidget>

#include <functional>
#include <signal.h>

namespace {

const char *const math_core = "1140000003";   // 數學核心學程, with subjects
const char *const applied_math = "1140000004"; // 應用數學學程, empty
const QString typed_name = QStringLiteral("斷線前的科目");

// kestrova-server dies under a user of the subject tab of the mathematics
// class; whatever the user does next tells the loss once and goes back to
// the log-in, and the same person's next log-in returns to the work.
class LostConnectionTest : public SubjectPageTest {
protected:
    // With `noticed` the client has seen the connection close before the
    // next request; otherwise the request itself meets the closing.
    void kill_server(bool noticed)
    {
        ::kill(pid_t(server.process().serverPid()), SIGKILL);
        server.process().stop(); // reaps it
        if (noticed) {
            ASSERT_TRUE(QTest::qWaitFor([this] { return !dm.dcom1->Active(); }));
        }
    }

    // The same data served again, as after the administrator's restart.
    void restart_server()
    {
        server.process().start();
        dm.set_server(server.address(), server.port());
    }

    void arm_add_and_type(const QString &code, const QString &name)
    {
        choose_program(applied_math);
        page.det_btn_add->click();
        ASSERT_EQ(page.editor().mode(), RecordEditor::Add) << dialogs.texts().join(u'\n').toStdString();
        page.e_subject_id->setText(code);
        page.e_subject_name->setText(name);
        page.e_subject_engname->setText(QStringLiteral("Typed before the loss"));
        page.e_subject_credit->setText(QStringLiteral("3"));
        RecordEditor::set_field_text(page.e_subject_level, QStringLiteral("二"));
        RecordEditor::set_field_text(page.e_subject_seme, QStringLiteral("下"));
        RecordEditor::set_field_text(page.e_subject_must, QStringLiteral("選"));
        dialogs.clear();
    }

    // A new subject typed, the server killed, then 確定; the server is back
    // when this returns, and nobody is logged in.
    void save_into_the_loss()
    {
        open_subjects_of(math_class);
        arm_add_and_type(QString(), typed_name);
        kill_server(true);
        page.det_btn_sure->click();
        expect_one_notice_then_the_log_in();
        restart_server();
        dialogs.clear();
    }

    void expect_one_notice_then_the_log_in()
    {
        EXPECT_EQ(dialogs.shown(), (QList<DialogsRecorder::Shown>{{Kind::Error, msg_connection_lost}}));
        EXPECT_TRUE(window.Page_bs->isVisible());
        EXPECT_EQ(window.Page_bs->currentWidget(), window.Tab_login);
        for (QWidget *tab : window.work_tabs())
            EXPECT_FALSE(tab_shown(tab)) << tab->objectName().toStdString();
        EXPECT_TRUE(window.p_tr->isHidden());
        EXPECT_TRUE(window.p_get->isHidden());
        EXPECT_EQ(window.status_panel(1)->text(), "");
        EXPECT_FALSE(Form1.isVisible());
    }
};

TEST_F(LostConnectionTest, EveryKindOfActionTellsTheLossOnceAndReturnsToTheLogIn)
{
    struct Action {
        const char *what;
        std::function<void()> before; // with the server up
        std::function<void()> after;  // with the server gone
    };
    const Action actions[] = {
        {"a grid load", [] {}, [this] { choose_program("1140000005"); }},
        {"a save", [this] { arm_add_and_type(QString(), typed_name); },
         [this] { page.det_btn_sure->click(); }},
        {"年度查詢", [] {}, [this] { window.unit_panel->btn_supper->click(); }},
    };
    for (const Action &action : actions)
        for (const bool noticed : {true, false}) {
            SCOPED_TRACE(testing::Message() << action.what << (noticed ? ", the loss seen first" : ""));
            open_subjects_of(math_class);
            choose_program(math_core);
            action.before();
            dialogs.clear();

            kill_server(noticed);
            action.after();
            expect_one_notice_then_the_log_in();

            restart_server();
            dialogs.clear();
            log_in(QStringLiteral("office"));
        }
}

// The record typed when 確定 met the loss is there again after the log-in,
// still being added, and 確定 then stores it.
TEST_F(LostConnectionTest, TheTypedRecordWaitsForTheSamePersonsNextLogIn)
{
    save_into_the_loss();
    log_in(QStringLiteral("office"));
    EXPECT_EQ(window.Page_bs->currentWidget(), window.Tab_bs);
    EXPECT_EQ(window.desg_bs_page->currentWidget(), window.tab_bs_det);
    EXPECT_EQ(window.unit_panel->e_rule_year->currentText(), "114");
    EXPECT_NE(window.status_panel(1)->text(), "");
    EXPECT_NE(window.unit_panel->tr->topLevelItemCount(), 0);
    EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
    EXPECT_EQ(page.e_subject_name->text(), typed_name);
    EXPECT_EQ(page.e_subject_level->currentText(), "二");

    page.det_btn_sure->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"新增完成!!"});
    EXPECT_EQ(server.column(QStringLiteral("select r.subject_level from velm_dbase..rule_program_relation r "
                                           "inner join velm_dbase..rule_subject s on s.rule_year = r.rule_year "
                                           "and s.subject_sysno = r.subject_sysno "
                                           "where r.program_id = %1 and s.subject_name = '%2'")
                                .arg(QString::fromUtf8(applied_math), typed_name)),
              QStringList{"二"});
}

// Another person at the log-in tab finds nothing of the work left behind.
TEST_F(LostConnectionTest, AnotherPersonStartsFromAnEmptiedWorkspace)
{
    save_into_the_loss();
    log_in(QStringLiteral("prog"));
    for (QWidget *tab : window.work_tabs())
        EXPECT_FALSE(tab_shown(tab)) << tab->objectName().toStdString();
    EXPECT_EQ(window.unit_panel->tr->topLevelItemCount(), 0);
    EXPECT_EQ(page.e_subject_name->text(), "");
    EXPECT_EQ(window.status_panel(1)->text(), "");
}

// The picker open when the loss is met closes as cancelled: nothing stays
// on screen that would send more requests.
TEST_F(LostConnectionTest, APickerOpenAtTheLossCloses)
{
    open_subjects_of(math_class);
    arm_add_and_type(QStringLiteral("PH2001"), QStringLiteral("機率論")); // physics holds it: the picker asks
    bool closed_by_actions = false;
    drive_modal(Form1, [&] {
        Form1.adg_subjClickCell(1, 0);
        dialogs.clear();
        kill_server(false);
        Form1.btn_insert_subj->click();
    }, &closed_by_actions);
    page.det_btn_sure->click();
    EXPECT_TRUE(closed_by_actions);
    expect_one_notice_then_the_log_in();
    EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
}

// A text the connection cannot carry is no loss: its own message, and the
// user stays where they are.
TEST_F(LostConnectionTest, ATextTheWireCannotCarryKeepsTheUserInTheWork)
{
    open_subjects_of(math_class);
    arm_add_and_type(QString(), QStringLiteral("科目😀"));
    page.det_btn_sure->click();
    ASSERT_EQ(dialogs.texts(Kind::Error).size(), 1);
    EXPECT_NE(dialogs.texts(Kind::Error).first(), msg_connection_lost);
    EXPECT_TRUE(dm.dcom1->Active());
    EXPECT_EQ(window.Page_bs->currentWidget(), window.Tab_bs);
    EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
}

} // namespace
