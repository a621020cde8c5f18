#pragma once
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QWidget;
class Tf_kestrova;

// Shown once when a request finds the server gone.
inline const QString msg_connection_lost = QStringLiteral("與伺服器的連線已中斷，請重新登入!!");

// A server lost under the user: the first request that finds it gone says so
// once and takes the window back to the log-in tab, leaving the work area as
// it was (an edit under way keeps its typed fields). The same person's next
// log-in, with the same rights, returns to that work; anyone else starts
// from an emptied workspace, as after log-out.
class LostConnection : public QObject {
    Q_OBJECT
public:
    explicit LostConnection(Tf_kestrova &owner);

    // The guard's action for a handler that ended on a connection error.
    // While the connection stands (a text the wire cannot carry) the error's
    // own message is shown instead.
    void report(const QString &message);

    // The log-in admitted a person: the work a lost connection left is shown
    // again, or emptied when another person, or the same with other rights,
    // came in.
    void return_to_work();

private:
    // What was on screen when the connection was lost, and whose it was.
    struct KeptWork {
        QString user_ident;
        QString is_office;
        int plan_year = 0;
        QString plan_control;
        QString rule_year_text;
        QString unit_status; // status panel 1: the unit and the person
        bool page_control_shown = true;
        QList<QWidget *> shown_tabs;
        QWidget *current_tab = nullptr;
    };

    void keep_work();
    void show_log_in();

    Tf_kestrova &f_kestrova;
    bool m_reported = false; // the loss of this connection was told already
    std::optional<KeptWork> m_kept;
};
