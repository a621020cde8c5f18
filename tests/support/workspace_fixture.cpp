/*
 * Fixture methods that drive the client's main window against a SeededServer the way a user would:
 * filling and submitting the log-in page, choosing a year, walking and clicking the unit tree, and
 * reading widget contents back. SetUp points the data module at the server and shows the window.
 * The config helpers write SUBJSELE_CONFIG rows through the server and set a flag. TearDown then
 * calls restore_config() to put the demo values back, so one test's configuration changes do not
 * reach later tests on a shared server.
 */
#include "tests/support/workspace_fixture.h"
#include "middleware/client_errors.h"
#include "widgets/color_button.h"
#include "widgets/sgm_captcha.h"
#include "workspace/shell/login_page.h"
#include "workspace/shell/top_panel.h"
#include "workspace/shell/unit_panel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

// m_own_server is initialised first, following declaration order, so server can bind to the object
// it owns; the other constructor leaves m_own_server empty.
WorkspaceTest::WorkspaceTest() : m_own_server(std::make_unique<SeededServer>()), server(*m_own_server) {}

WorkspaceTest::WorkspaceTest(SeededServer &shared) : server(shared) {}

WorkspaceTest::~WorkspaceTest() = default;

void WorkspaceTest::SetUp()
{
    // The window is given the fixture's subject picker before it is shown.
    window.Form1 = &Form1;
    // The address and port are read here, so the server must already be serving when SetUp runs.
    dm.set_server(server.address(), server.port());
    window.resize(1200, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

void WorkspaceTest::TearDown()
{
    restore_config();
}

void WorkspaceTest::submit_log_in(const QString &account, const QString &password)
{
    LoginPage &page = *window.login_page;
    page.e_account->setText(account);
    page.e_pwd->setText(password);
    // The code the captcha shows is copied into the verification field, so the log-in is judged on
    // account and password alone.
    page.edVerifyCode->setText(page.Captchar->code());
    page.ColorButton9->click();
}

void WorkspaceTest::log_in(const QString &account)
{
    submit_log_in(account, SeededServer::demoPassword());
    // On failure the recorded dialog texts are printed, showing why the log-in was refused. A
    // fatal assertion here returns only from this helper, and callers continue unless they check
    // for it.
    ASSERT_TRUE(window.p_tr->isVisible()) << dialogs.texts().join(u'\n').toStdString();
}

void WorkspaceTest::log_out()
{
    window.top_panel->ColorButton13->click();
}

void WorkspaceTest::query_year(const QString &year)
{
    window.unit_panel->e_rule_year->setEditText(year);
    window.unit_panel->btn_supper->click();
}

QTreeWidgetItem *WorkspaceTest::node(const QStringList &path) const
{
    const QTreeWidget *tree = window.unit_panel->tr;
    QTreeWidgetItem *found = nullptr;
    // Each caption is matched among the children of the node found so far, starting with the
    // top-level items. The first child whose column-0 text equals the caption wins, so among
    // duplicates the earlier one is taken. For example, {"A","B"} finds top-level "A", then its
    // child "B". An empty path returns nullptr.
    for (const QString &caption : path) {
        const int count = found ? found->childCount() : tree->topLevelItemCount();
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem *child = found ? found->child(i) : tree->topLevelItem(i);
            if (child->text(0) == caption)
                next = child;
        }
        if (!next)
            return nullptr;
        found = next;
    }
    return found;
}

void WorkspaceTest::choose(const QStringList &path)
{
    QTreeWidgetItem *item = node(path);
    ASSERT_NE(item, nullptr) << path.join(u'/').toStdString();
    QTreeWidget *tree = window.unit_panel->tr;
    // Scrolling first keeps the item's rectangle inside the viewport, where the click lands.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

void WorkspaceTest::open_unit(const QStringList &path)
{
    // Logs in only when the navigation panel is not yet shown, so a test that is already logged in
    // keeps its account.
    if (!window.p_tr->isVisible())
        log_in(QStringLiteral("office"));
    query_year(QStringLiteral("114"));
    choose(path);
}

void WorkspaceTest::expect_disconnected()
{
    EXPECT_FALSE(dm.dcom1->Active());
    // The query is closed before its SQL is replaced; the following Open must then raise
    // ConnectionError instead of reaching the server.
    dm.q_tmp.Close();
    dm.q_tmp.SetSQL(QStringLiteral("select * from VELM_DBASE..SUBJSELE_CONFIG"));
    EXPECT_THROW(dm.q_tmp.Open(), ConnectionError);
}

void WorkspaceTest::change_unit(const std::function<void(WorkContext::Unit &)> &change)
{
    // The current unit is copied, changed and set back through the window, so the window's own
    // change handling runs.
    WorkContext::Unit unit = window.context().unit();
    change(unit);
    window.set_unit(unit);
}

void WorkspaceTest::change_session(const std::function<void(WorkContext::Session &)> &change)
{
    WorkContext::Session session = window.context().session();
    change(session);
    window.set_session(session);
}

void WorkspaceTest::set_config(const QString &item, const QString &value)
{
    // This flag is what makes restore_config do its work.
    m_config_changed = true;
    server.query(QStringLiteral("UPDATE VELM_DBASE..SUBJSELE_CONFIG SET ITEM_VALUE = '%1' WHERE ITEM_NAME = '%2'")
                     .arg(value, item));
}

void WorkspaceTest::remove_config(const QString &item)
{
    m_config_changed = true;
    server.query(QStringLiteral("DELETE FROM VELM_DBASE..SUBJSELE_CONFIG WHERE ITEM_NAME = '%1'").arg(item));
}

void WorkspaceTest::restore_config()
{
    if (!m_config_changed)
        return;
    // The three rows are deleted and inserted anew, so the demo values return whether the test
    // updated a row, removed it or never touched it.
    server.query(QStringLiteral(
                     "DELETE FROM VELM_DBASE..SUBJSELE_CONFIG WHERE ITEM_NAME IN ('%1', '%2', '%3')\n"
                     "INSERT INTO VELM_DBASE..SUBJSELE_CONFIG (ITEM_NAME, ITEM_VALUE) VALUES ('%1', '1.0.6.15')\n"
                     "INSERT INTO VELM_DBASE..SUBJSELE_CONFIG (ITEM_NAME, ITEM_VALUE) VALUES ('%2', '114')\n"
                     "INSERT INTO VELM_DBASE..SUBJSELE_CONFIG (ITEM_NAME, ITEM_VALUE) VALUES ('%3', 'ON')")
                     .arg(version_item, planning_year_item, planning_control_item));
    // Clearing the flag makes a later call, such as TearDown's after an explicit restore, do
    // nothing.
    m_config_changed = false;
}

QStringList WorkspaceTest::items_of(const QComboBox *box)
{
    QStringList items;
    // Texts are collected in index order.
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

QStringList WorkspaceTest::items_of(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}
