#pragma once
#include "core/tdm.h"
#include "tests/support/dialogs_recorder.h"
#include "tests/support/grid_driver.h"
#include "tests/support/seeded_server.h"
#include "workspace/shell/f_kestrova.h"
#include "workspace/subjects/subject_picker.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QComboBox;
class QListWidget;
class QTreeWidgetItem;

// The client against the demo database on a real kestrova-server: the data
// module pointed at the server, the main window shown offscreen and every
// message recorded. Tests drive the window as a user does: the log-in tab,
// the year selector and the unit tree.
class WorkspaceTest : public ::testing::Test {
protected:
    WorkspaceTest(); // a fresh copy of the demo database for this test
    // A server the suite keeps: its rows carry what earlier tests wrote.
    explicit WorkspaceTest(SeededServer &shared);
    ~WorkspaceTest() override;

    void SetUp() override;    // shows the window
    void TearDown() override; // puts back the configuration rows the test changed

    // Types the account, the password and the shown code into the log-in tab
    // and presses 確定; whether the log-in succeeds is the caller's to check.
    void submit_log_in(const QString &account, const QString &password);
    // A log-in with the demo password that must bring up the navigation panels.
    void log_in(const QString &account);
    void log_out(); // the top panel's 登出

    // 年度查詢 with the year typed into the selector.
    void query_year(const QString &year);
    // The node of the unit tree reached by captions from the root level; null when there is none.
    QTreeWidgetItem *node(const QStringList &path) const;
    // A mouse click on the node, as the user chooses a unit.
    void choose(const QStringList &path);
    // Logged in as the office unless someone is, the tree of 114 built and the node chosen.
    void open_unit(const QStringList &path);

    // The connection is closed and a request raises instead of reaching the server.
    void expect_disconnected();

    // The work context changed as a test needs it, through the window, which
    // announces a unit change as it does for the user's choice.
    void change_unit(const std::function<void(WorkContext::Unit &)> &change);
    void change_session(const std::function<void(WorkContext::Session &)> &change);

    // Rows of VELM_DBASE..SUBJSELE_CONFIG; restore_config puts the demo's
    // values back when a test changed them, and the end of each test does too.
    static inline const QString version_item = QStringLiteral("一般學程課規程式版本");
    static inline const QString planning_year_item = QStringLiteral("學程課規規劃學年");
    static inline const QString planning_control_item = QStringLiteral("學程課規規劃控制");
    void set_config(const QString &item, const QString &value);
    void remove_config(const QString &item);
    void restore_config();

    static QStringList items_of(const QComboBox *box);
    static QStringList items_of(const QListWidget *list);

private:
    std::unique_ptr<SeededServer> m_own_server; // before `server`, which may refer to it

protected:
    SeededServer &server;
    DialogsRecorder dialogs;
    TDM dm;
    Tf_kestrova window{dm};
    TForm1 Form1{dm, &window}; // the subject picker, as the program body makes it

private:
    bool m_config_changed = false;
};
