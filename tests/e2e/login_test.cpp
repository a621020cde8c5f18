/*
 * End-to-end log-in tests against one seeded server that the whole suite shares, created in
 * SetUpTestSuite and handed to each fixture by reference. Each test may change stored
 * configuration items (version, planning control, planning year) and then submits an account and
 * password through the log-in tab. It checks the recorded dialogs, the window's context values,
 * the year selector and the unit tree. last_session_ended reads the server's own log to confirm
 * that a connection the server accepted was closed again; logged_in judges success purely from
 * which parts of the window are shown.
 */
#include "tests/support/workspace_fixture.h"
#include "widgets/color_button.h"
#include "workspace/common/tab_pages.h"
#include "workspace/shell/top_panel.h"
#include "workspace/shell/unit_panel.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// The years run from plan_year down to 96 inclusive: 114 gives 19 entries, 96 gives one, and 95
// gives none because the loop never runs.
QStringList years_down_from(int plan_year)
{
    QStringList years;
    for (int year = plan_year; year >= 96; --year)
        years << QString::number(year);
    return years;
}

// The demo database on a real server the suite keeps; every test logs in
// through the log-in tab of a shown main window.
class LoginTest : public WorkspaceTest {
protected:
    // The server is started once before the first test of the suite and released after the last
    // one; shared is a static inline member, so it needs no definition outside the class.
    static void SetUpTestSuite() { shared = std::make_unique<SeededServer>(); }
    static void TearDownTestSuite() { shared.reset(); }

    // SetUpTestSuite runs before any fixture is constructed, so shared is already set when it is
    // dereferenced here.
    LoginTest() : WorkspaceTest(*shared) {}

    // The server's session of the account's last accepted log-in has ended.
    bool last_session_ended(const QString &account)
    {
        // The account is escaped so characters such as '.' or spaces match literally; the capture
        // is the session number of each accepted log-in line.
        const QRegularExpression accepted(
            QStringLiteral("#(\\d+) log-in accepted for account '%1'").arg(QRegularExpression::escape(account)));
        // The disconnect may reach the log after the client call returns, so the log is polled for
        // up to 5000 ms.
        return QTest::qWaitFor([&] {
            const QString log = server.process().serverLog();
            QString session;
            // Keeping the last match ignores earlier sessions of the same account, such as those
            // from previous cases in a loop.
            for (const QRegularExpressionMatch &match : accepted.globalMatch(log))
                session = match.captured(1);
            // An empty session means no accepted log-in has been logged yet, so the lambda returns
            // false and polling goes on.
            return !session.isEmpty() && log.contains(QStringLiteral("#%1 disconnected").arg(session));
        }, 5000);
    }

    bool logged_in() const
    {
        // Success is judged by the log-in tab being hidden and both navigation panels (p_get and
        // p_tr) being visible.
        return !tab_shown(window.Tab_login) && window.p_get->isVisible() && window.p_tr->isVisible();
    }

    static inline std::unique_ptr<SeededServer> shared;
};

TEST_F(LoginTest, OfficeLogInShowsTheNavigationPanelsAndKeepsTheLogInState)
{
    submit_log_in(QStringLiteral("office"), QStringLiteral("1"));

    EXPECT_EQ(dialogs.texts(), QStringList{});
    EXPECT_TRUE(logged_in());
    EXPECT_TRUE(dm.dcom1->Active());
    EXPECT_EQ(window.windowTitle(), "[正式版]Pelmora_asta");
    EXPECT_EQ(window.context().is_office(), "true");
    EXPECT_EQ(window.context().plan_year(), 114);
    EXPECT_EQ(window.context().plan_control(), "ON");
    EXPECT_EQ(window.context().user_ident(), "1");
    EXPECT_EQ(window.context().user_cname(), "林課務");
    EXPECT_EQ(window.context().login_account(), "office");
    // None of the work tabs is shown right after log-in.
    for (QWidget *tab : {window.Tab_program, window.Tab_bs, window.Tab_prt})
        EXPECT_FALSE(tab_shown(tab));
    EXPECT_TRUE(window.top_panel->ColorButton13->isVisible());
}

// Every stop of the log-in leaves the log-in tab up and, once connected,
// closes the connection again: a refused person keeps no session.
TEST_F(LoginTest, EveryRefusalShowsItsMessageAndLeavesNoOpenConnection)
{
    struct Case {
        const char *name;
        const char *account;
        const char *password;
        // Only these cases opened a session on the server, so only they have a log entry whose
        // disconnect can be checked.
        bool accepted_by_server; // the stop comes after the connect
        QString message;
        std::function<void()> arrange;
    };
    const QString wrong_account = QStringLiteral("帳號、密碼錯誤或網路斷線!!");
    // The version message shows the stored value as it is, with its spaces, while a missing item
    // shows an empty version.
    const Case cases[] = {
        {"wrong password", "office", "2", false, wrong_account, nullptr},
        {"unknown account", "nobody", "1", false, wrong_account, nullptr},
        {"account of spaces is not empty", "  ", "1", false, wrong_account, nullptr},
        {"outdated client", "office", "1", true, QStringLiteral("版本更新為『 1.0.7.1 』，請重新下載新版本!!"),
         [this] { set_config(version_item, QStringLiteral(" 1.0.7.1 ")); }},
        {"longer version", "office", "1", true, QStringLiteral("版本更新為『1.0.6.15A』，請重新下載新版本!!"),
         [this] { set_config(version_item, QStringLiteral("1.0.6.15A")); }},
        {"missing version item", "office", "1", true, QStringLiteral("版本更新為『』，請重新下載新版本!!"),
         [this] { remove_config(version_item); }},
        {"no staff record", "ghost", "1", true, QStringLiteral("人事資料無此帳號，請確認!!"), nullptr},
        {"has left", "left", "1", true, QStringLiteral("已離職，未授權使用!!"), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Configuration is restored on each pass so that one case's arrange step cannot carry into
        // the next case.
        restore_config();
        if (c.arrange)
            c.arrange();
        // Dialogs are cleared so each case is checked against only its own message.
        dialogs.clear();

        submit_log_in(QString::fromUtf8(c.account), QString::fromUtf8(c.password));

        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_FALSE(logged_in());
        EXPECT_TRUE(tab_shown(window.Tab_login));
        expect_disconnected();
        if (c.accepted_by_server) {
            EXPECT_TRUE(last_session_ended(QString::fromUtf8(c.account)));
        }
    }
}

TEST_F(LoginTest, RefusedPersonStillHasTheYearSelectorFilled)
{
    submit_log_in(QStringLiteral("left"), QStringLiteral("1"));
    EXPECT_EQ(dialogs.texts(), QStringList{"已離職，未授權使用!!"});
    // Even a refused person gets the year list and plan year, since these are read before the
    // refusal.
    EXPECT_EQ(items_of(window.unit_panel->e_rule_year), years_down_from(114));
    EXPECT_EQ(window.context().plan_year(), 114);
    // The log-in account is left empty for a refused person.
    EXPECT_EQ(window.context().login_account(), ""); // only an admitted person's account is kept
}

TEST_F(LoginTest, StoredVersionIsComparedWithoutItsSpaces)
{
    // The version comparison ignores surrounding spaces, and the planning control value is stored
    // trimmed as "OFF".
    set_config(version_item, QStringLiteral("  1.0.6.15 "));
    set_config(planning_control_item, QStringLiteral(" OFF  "));
    submit_log_in(QStringLiteral("dept"), QStringLiteral("1"));
    EXPECT_EQ(dialogs.texts(), QStringList{});
    EXPECT_TRUE(logged_in());
    EXPECT_EQ(window.context().plan_control(), "OFF");
}

TEST_F(LoginTest, MissingPlanningControlGivesAnEmptyControl)
{
    remove_config(planning_control_item);
    submit_log_in(QStringLiteral("office"), QStringLiteral("1"));
    EXPECT_TRUE(logged_in());
    // A missing planning control item yields an empty string rather than a refusal.
    EXPECT_EQ(window.context().plan_control(), "");
}

TEST_F(LoginTest, OfficeFlagFollowsTheLastRoleRow)
{
    struct Case {
        const char *account;
        const char *flag;
        const char *ident;
    };
    const Case cases[] = {
        {"office", "true", "1"}, // 課務組
        {"prog", "true", "2"},   // 課務系統使用人員 then 程式設計員: the last row decides
        {"dept", "false", "3"},  // 課務系統使用人員
        {"norole", "", "4"},     // no role row of version 0
        {"mixed", "", "5"},      // 課務組 then an unknown role
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.account);
        // The flag is set to "stale" before each log-in, so an empty expected value shows that the
        // log-in overwrote it rather than leaving it alone.
        change_session([](WorkContext::Session &session) { session.is_office = QStringLiteral("stale"); });
        submit_log_in(QString::fromUtf8(c.account), QStringLiteral("1"));
        EXPECT_EQ(dialogs.texts(), QStringList{});
        ASSERT_TRUE(logged_in());
        EXPECT_EQ(window.context().is_office(), QString::fromUtf8(c.flag));
        EXPECT_EQ(window.context().user_ident(), QString::fromUtf8(c.ident));
        EXPECT_EQ(window.context().login_account(), QString::fromUtf8(c.account));
        // Logging out returns the window to the log-in tab for the next case.
        log_out();
    }
}

TEST_F(LoginTest, SecondLogInRecomputesTheFlagAndRefillsTheYearsOnce)
{
    submit_log_in(QStringLiteral("office"), QStringLiteral("1"));
    ASSERT_TRUE(logged_in());
    ASSERT_EQ(window.context().is_office(), "true");
    log_out();
    ASSERT_TRUE(tab_shown(window.Tab_login));

    submit_log_in(QStringLiteral("norole"), QStringLiteral("1"));

    EXPECT_EQ(dialogs.texts(), QStringList{});
    EXPECT_TRUE(logged_in());
    // The flag drops from "true" to empty, so it is recomputed for the new account.
    EXPECT_EQ(window.context().is_office(), "");
    EXPECT_EQ(window.context().user_cname(), "李無權");
    // The year list holds exactly 19 entries, not two copies, and the tree stays empty until a
    // year is queried.
    EXPECT_EQ(items_of(window.unit_panel->e_rule_year), years_down_from(114));
    EXPECT_EQ(window.unit_panel->tr->topLevelItemCount(), 0);
}

// The year selector is filled from the planning year without building the
// tree: an office user would otherwise see the units of that year at once.
TEST_F(LoginTest, PlanningYearFillsTheYearSelectorWithoutBuildingTheTree)
{
    struct Case {
        const char *plan_year;
        int expected_plan_year;
        int items;
        const char *chosen;
    };
    const Case cases[] = {
        {"113", 113, 18, "113"},
        {"96", 96, 1, "96"},
        {"95", 95, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.plan_year);
        // The planning year sets both the context value and the list, which runs from that year
        // down to 96 with the planning year chosen.
        set_config(planning_year_item, QString::fromUtf8(c.plan_year));
        submit_log_in(QStringLiteral("office"), QStringLiteral("1"));
        ASSERT_TRUE(logged_in());
        EXPECT_EQ(dialogs.texts(), QStringList{});
        EXPECT_EQ(window.context().plan_year(), c.expected_plan_year);
        const QComboBox *years = window.unit_panel->e_rule_year;
        EXPECT_EQ(years->count(), c.items);
        EXPECT_EQ(items_of(years), years_down_from(c.expected_plan_year));
        EXPECT_EQ(years->currentText(), QString::fromUtf8(c.chosen));
        // No unit tree is built at log-in, whatever the planning year.
        EXPECT_EQ(window.unit_panel->tr->topLevelItemCount(), 0);
        log_out();
    }
}

TEST_F(LoginTest, PlanningYearThatIsNotANumberStopsWithTheConversionErrorAndClosesTheConnection)
{
    set_config(planning_year_item, QStringLiteral("一一四"));
    submit_log_in(QStringLiteral("office"), QStringLiteral("1"));

    // A planning year that is not a number gives exactly one dialog, of the error kind, quoting
    // the bad value; the connection is closed and the server-side session ends.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().kind, DialogsRecorder::Kind::Error);
    EXPECT_TRUE(dialogs.shown().first().text.contains(QStringLiteral("一一四")));
    EXPECT_FALSE(logged_in());
    EXPECT_FALSE(dm.dcom1->Active());
    EXPECT_TRUE(last_session_ended(QStringLiteral("office")));
}

} // namespace
