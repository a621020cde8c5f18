#include "core/tdm.h"
#include "middleware/client_errors.h"
#include "tests/support/dialogs_recorder.h"
#include "tests/support/seeded_server.h"
#include "widgets/color_button.h"
#include "widgets/sgm_captcha.h"
#include "workspace/f_kestrova.h"
#include "workspace/login_page.h"
#include "workspace/top_panel.h"
#include "workspace/unit_panel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString version_item = QStringLiteral("一般學程課規程式版本");
const QString planning_year_item = QStringLiteral("學程課規規劃學年");
const QString planning_control_item = QStringLiteral("學程課規規劃控制");

QStringList items_of(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

QStringList years_down_from(int plan_year)
{
    QStringList years;
    for (int year = plan_year; year >= 96; --year)
        years << QString::number(year);
    return years;
}

// The demo database on a real server; every test logs in through the
// log-in tab of a shown main window.
class LoginTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<SeededServer>();
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        dm.set_server(server->address(), server->port());
        window.resize(1000, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        if (config_changed)
            restore_config();
    }

    void log_in(const QString &account, const QString &password)
    {
        LoginPage &page = *window.login_page;
        page.e_account->setText(account);
        page.e_pwd->setText(password);
        page.edVerifyCode->setText(page.Captchar->code());
        page.ColorButton9->click();
    }

    void log_out() { window.top_panel->ColorButton13->click(); }

    // Configuration rows are changed through a batch and put back after the test.
    void set_config(const QString &item, const QString &value)
    {
        run_batch(QStringLiteral("UPDATE VELM_DBASE..SUBJSELE_CONFIG SET ITEM_VALUE = '%1' WHERE ITEM_NAME = '%2'")
                      .arg(value, item));
    }
    void remove_config(const QString &item)
    {
        run_batch(QStringLiteral("DELETE FROM VELM_DBASE..SUBJSELE_CONFIG WHERE ITEM_NAME = '%1'").arg(item));
    }
    void restore_config()
    {
        run_batch(QStringLiteral(
            "DELETE FROM VELM_DBASE..SUBJSELE_CONFIG WHERE ITEM_NAME IN ('%1', '%2', '%3')\n"
            "INSERT INTO VELM_DBASE..SUBJSELE_CONFIG (ITEM_NAME, ITEM_VALUE) VALUES ('%1', '1.0.6.15')\n"
            "INSERT INTO VELM_DBASE..SUBJSELE_CONFIG (ITEM_NAME, ITEM_VALUE) VALUES ('%2', '114')\n"
            "INSERT INTO VELM_DBASE..SUBJSELE_CONFIG (ITEM_NAME, ITEM_VALUE) VALUES ('%3', 'ON')")
                      .arg(version_item, planning_year_item, planning_control_item));
    }
    void run_batch(const QString &batch)
    {
        config_changed = true;
        server->query(batch);
    }

    // The server's session of the account's last accepted log-in has ended.
    static bool last_session_ended(const QString &account)
    {
        const QRegularExpression accepted(
            QStringLiteral("#(\\d+) log-in accepted for account '%1'").arg(QRegularExpression::escape(account)));
        return QTest::qWaitFor([&] {
            const QString log = server->process().serverLog();
            QString session;
            for (const QRegularExpressionMatch &match : accepted.globalMatch(log))
                session = match.captured(1);
            return !session.isEmpty() && log.contains(QStringLiteral("#%1 disconnected").arg(session));
        }, 5000);
    }

    bool logged_in() const
    {
        return !Tf_kestrova::tab_shown(window.Tab_login) && window.p_get->isVisible() && window.p_tr->isVisible();
    }

    static std::unique_ptr<SeededServer> server;
    TDM dm;
    Tf_kestrova window{dm};
    DialogsRecorder dialogs;
    bool config_changed = false;
};

std::unique_ptr<SeededServer> LoginTest::server;

TEST_F(LoginTest, OfficeLogInShowsTheNavigationPanelsAndKeepsTheLogInState)
{
    log_in(QStringLiteral("office"), QStringLiteral("1"));

    EXPECT_EQ(dialogs.texts(), QStringList{});
    EXPECT_TRUE(logged_in());
    EXPECT_TRUE(dm.dcom1->Active());
    EXPECT_EQ(window.windowTitle(), "[正式版]Pelmora_asta");
    EXPECT_EQ(window.is_office, "true");
    EXPECT_EQ(window.plan_year, 114);
    EXPECT_EQ(window.plan_control, "ON");
    EXPECT_EQ(window.user_ident, "1");
    EXPECT_EQ(window.user_cname, "林課務");
    EXPECT_EQ(window.login_account, "office");
    for (QWidget *tab : {window.Tab_program, window.Tab_bs, window.Tab_prt})
        EXPECT_FALSE(Tf_kestrova::tab_shown(tab));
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
        bool accepted_by_server; // the stop comes after the connect
        QString message;
        std::function<void()> arrange;
    };
    const QString wrong_account = QStringLiteral("帳號、密碼錯誤或網路斷線!!");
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
        if (config_changed) {
            restore_config();
            config_changed = false;
        }
        if (c.arrange)
            c.arrange();
        dialogs.clear();

        log_in(QString::fromUtf8(c.account), QString::fromUtf8(c.password));

        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_FALSE(logged_in());
        EXPECT_TRUE(Tf_kestrova::tab_shown(window.Tab_login));
        EXPECT_FALSE(dm.dcom1->Active());
        if (c.accepted_by_server)
            EXPECT_TRUE(last_session_ended(QString::fromUtf8(c.account)));
        dm.q_tmp.Close();
        dm.q_tmp.SetSQL(QStringLiteral("select * from VELM_DBASE..SUBJSELE_CONFIG"));
        EXPECT_THROW(dm.q_tmp.Open(), ConnectionError);
    }
}

TEST_F(LoginTest, RefusedPersonStillHasTheYearSelectorFilled)
{
    log_in(QStringLiteral("left"), QStringLiteral("1"));
    EXPECT_EQ(dialogs.texts(), QStringList{"已離職，未授權使用!!"});
    EXPECT_EQ(items_of(window.unit_panel->e_rule_year), years_down_from(114));
    EXPECT_EQ(window.plan_year, 114);
    EXPECT_EQ(window.login_account, ""); // only an admitted person's account is kept
}

TEST_F(LoginTest, StoredVersionIsComparedWithoutItsSpaces)
{
    set_config(version_item, QStringLiteral("  1.0.6.15 "));
    set_config(planning_control_item, QStringLiteral(" OFF  "));
    log_in(QStringLiteral("dept"), QStringLiteral("1"));
    EXPECT_EQ(dialogs.texts(), QStringList{});
    EXPECT_TRUE(logged_in());
    EXPECT_EQ(window.plan_control, "OFF");
}

TEST_F(LoginTest, MissingPlanningControlGivesAnEmptyControl)
{
    remove_config(planning_control_item);
    log_in(QStringLiteral("office"), QStringLiteral("1"));
    EXPECT_TRUE(logged_in());
    EXPECT_EQ(window.plan_control, "");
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
        window.is_office = QStringLiteral("stale");
        log_in(QString::fromUtf8(c.account), QStringLiteral("1"));
        EXPECT_EQ(dialogs.texts(), QStringList{});
        ASSERT_TRUE(logged_in());
        EXPECT_EQ(window.is_office, QString::fromUtf8(c.flag));
        EXPECT_EQ(window.user_ident, QString::fromUtf8(c.ident));
        EXPECT_EQ(window.login_account, QString::fromUtf8(c.account));
        log_out();
    }
}

TEST_F(LoginTest, SecondLogInRecomputesTheFlagAndRefillsTheYearsOnce)
{
    log_in(QStringLiteral("office"), QStringLiteral("1"));
    ASSERT_TRUE(logged_in());
    ASSERT_EQ(window.is_office, "true");
    log_out();
    ASSERT_TRUE(Tf_kestrova::tab_shown(window.Tab_login));

    log_in(QStringLiteral("norole"), QStringLiteral("1"));

    EXPECT_EQ(dialogs.texts(), QStringList{});
    EXPECT_TRUE(logged_in());
    EXPECT_EQ(window.is_office, "");
    EXPECT_EQ(window.user_cname, "李無權");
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
        set_config(planning_year_item, QString::fromUtf8(c.plan_year));
        log_in(QStringLiteral("office"), QStringLiteral("1"));
        ASSERT_TRUE(logged_in());
        EXPECT_EQ(dialogs.texts(), QStringList{});
        EXPECT_EQ(window.plan_year, c.expected_plan_year);
        const QComboBox *years = window.unit_panel->e_rule_year;
        EXPECT_EQ(years->count(), c.items);
        EXPECT_EQ(items_of(years), years_down_from(c.expected_plan_year));
        EXPECT_EQ(years->currentText(), QString::fromUtf8(c.chosen));
        EXPECT_EQ(window.unit_panel->tr->topLevelItemCount(), 0);
        log_out();
    }
}

TEST_F(LoginTest, PlanningYearThatIsNotANumberStopsWithTheConversionErrorAndClosesTheConnection)
{
    set_config(planning_year_item, QStringLiteral("一一四"));
    log_in(QStringLiteral("office"), QStringLiteral("1"));

    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().kind, DialogsRecorder::Kind::Error);
    EXPECT_TRUE(dialogs.shown().first().text.contains(QStringLiteral("一一四")));
    EXPECT_FALSE(logged_in());
    EXPECT_FALSE(dm.dcom1->Active());
    EXPECT_TRUE(last_session_ended(QStringLiteral("office")));
}

} // namespace
