/*
 * End-to-end log-out tests on the unit workspace fixture. Each case logs in, queries a year,
 * optionally chooses a unit path and fills the department list, then logs out. expect_logged_out
 * checks that the window is back at the log-in tab with no work tabs, hidden navigation panels, an
 * empty unit tree and unit boxes, blank labels naming the unit, and a closed connection. Some
 * things survive log-out on purpose: the account name, the context's chosen year and unit code,
 * and the year list; the next log-in replaces them.
 */
#include "tests/e2e/unit_fixture.h"
#include "workspace/common/tab_pages.h"
#include "workspace/shell/drop_down_box.h"

#include <QLabel>
#include <QTabWidget>

namespace {

// A tree path from college to department to class, as passed to choose.
const QStringList mathematics = {QStringLiteral("理工學院"), QStringLiteral("數學系"), QStringLiteral("學士班")};

class LogOutTest : public UnitWorkspaceTest {
protected:
    // The window as after start-up, less what log-out keeps.
    void expect_logged_out()
    {
        EXPECT_FALSE(window.Page_bs->isHidden());
        EXPECT_EQ(window.Page_bs->currentWidget(), window.Tab_login);
        EXPECT_TRUE(tab_shown(window.Tab_login));
        EXPECT_EQ(work_tabs_shown(), QStringList{});
        EXPECT_TRUE(window.p_get->isHidden());
        EXPECT_TRUE(window.p_tr->isHidden());

        EXPECT_EQ(panel().tr->topLevelItemCount(), 0);
        // login_dep and login_class have their own drop-down type; the static_cast lets one
        // initializer list hold all three as QComboBox pointers.
        for (QComboBox *box : {panel().login_college, static_cast<QComboBox *>(panel().login_dep),
                               static_cast<QComboBox *>(panel().login_class)}) {
            // The box's object name is streamed into the failure message so that a failure names
            // the box.
            EXPECT_EQ(box->count(), 0) << box->objectName().toStdString();
            EXPECT_EQ(box->currentText(), "") << box->objectName().toStdString();
        }
        EXPECT_EQ(panel().login_depyr_code->text(), "");
        // Nothing names the previous user's unit.
        EXPECT_EQ(window.status_panel(1)->text(), "");
        EXPECT_EQ(window.top_panel->lab_d_type->text(), "");

        // Nothing more reaches the server.
        expect_disconnected();
    }
};

TEST_F(LogOutTest, LogOutReturnsToTheLogInTabWithEverythingEmptiedAndTheConnectionClosed)
{
    struct Case {
        const char *account;
        const char *year;
        QStringList path;
    };
    const Case cases[] = {
        {"office", "114", mathematics},                  // full maintenance
        {"dept", "113", {QStringLiteral("學士班")}},      // report-only
        {"office", "114", {QStringLiteral("理工學院")}}, // after a node that hid the work area
        {"office", "114", {}},                           // no unit ever chosen
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.account) + " " + c.year + " " + c.path.join(u'/').toStdString());
        log_in(c.account);
        query_year(QString::fromUtf8(c.year));
        if (!c.path.isEmpty())
            choose(c.path);
        // Typing a college prefix fills the department list, so log-out has a filled list to
        // empty.
        panel().login_college->lineEdit()->clear();
        type_committed(panel().login_college->lineEdit(), QStringLiteral("理工")); // fills the department list
        // The captcha code and unit code are recorded before log-out so they can be compared with
        // the values afterwards.
        const QString code_before = window.login_page->Captchar->code();
        const QString unit_before = window.context().cur_depyr_code();
        dialogs.clear();

        log_out();

        EXPECT_EQ(dialogs.texts(), QStringList{});
        expect_logged_out();
        // The next person starts with an empty password and code and a new picture.
        EXPECT_EQ(window.login_page->e_account->text(), QString::fromUtf8(c.account));
        EXPECT_EQ(window.login_page->e_pwd->text(), "");
        EXPECT_EQ(window.login_page->edVerifyCode->text(), "");
        // Log-out draws a new verification picture, so its code differs from the earlier one.
        EXPECT_NE(window.login_page->Captchar->code(), code_before);
        // The log-in state and the years stay until the next log-in.
        EXPECT_EQ(window.context().cur_rule_year(), QString::fromUtf8(c.year));
        EXPECT_EQ(window.context().cur_depyr_code(), unit_before);
        // The year list keeps its 19 entries through log-out.
        EXPECT_EQ(panel().e_rule_year->count(), 19);
    }
}

TEST_F(LogOutTest, TheNextPersonStartsWithAnEmptyTreeAndTheirOwnOfficeFlag)
{
    log_in("office");
    query_year(QStringLiteral("114"));
    choose(mathematics);
    log_out();

    log_in("dept");

    // The office flag is recomputed for the new account instead of carrying over from the office
    // user.
    EXPECT_EQ(window.context().is_office(), "false");
    // The tree stays empty after the new log-in until a year is queried, and then it shows only
    // the new account's lines.
    EXPECT_EQ(panel().tr->topLevelItemCount(), 0);
    EXPECT_EQ(work_tabs_shown(), QStringList{});
    query_year(QStringLiteral("114"));
    EXPECT_EQ(tree_lines(), (QStringList{QStringLiteral("甲組"), QStringLiteral("學士班")}));
}

} // namespace
