#pragma once
#include "middleware/client_dataset.h"
#include "middleware/client_socket.h"

#include <QObject>
#include <QString>

class QWidget;

// The data module: the one middleware connection and the data sets through
// which every query and statement of the program runs. The data sets are
// never edited through their rows: every change is statement text.
class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    ClientSocket *const dcom1;

    ClientDataSet q_tmp;
    ClientDataSet q_tmp1;
    ClientDataSet q_tmp2;
    ClientDataSet q1;
    ClientDataSet q2;
    ClientDataSet q3;
    ClientDataSet q_tempget;
    ClientDataSet q_title;
    ClientDataSet q_program;
    ClientDataSet q_aprogram;
    ClientDataSet q_relation;
    ClientDataSet q_bs_det;
    ClientDataSet q_abs_det;
    ClientDataSet q_subject;
    ClientDataSet q_subj;
    ClientDataSet q_prgsel;
    ClientDataSet q_prgseldet;
    ClientDataSet q_subjsel;
    ClientDataSet q_asubjsel;
    ClientDataSet q_subjseldet;
    ClientDataSet q_college;
    ClientDataSet q_acollege;
    ClientDataSet q_group;
    ClientDataSet q_agroup;
    ClientDataSet q_grp;
    ClientDataSet q_subj_grp;
    ClientDataSet q_use;
    ClientDataSet q_subj_use;
    ClientDataSet q_det_prt;
    ClientDataSet q_prt;
    ClientDataSet q_prt_engmemo;

    void DataModuleCreate();
    void dcom1LoginAttempt(bool verdict);
    void dcom1CodedMessage(int msgid, const QString &msg);

    // Opens the connection with this account; true when it is open and the
    // server accepted the log-in within 2000 ms. Input is held back while
    // it waits. On false the connection is closed.
    bool connect_server(const QString &user, const QString &password);

    // The input screen (see core/input_screen.h): true when a forbidden
    // token is found.
    bool check_sql_word(const QString &text) const;
    bool check_input_panel(const QWidget *panel) const;

    // The middleware server the log-in points the connection at: the build
    // settings, replaceable at run time (tests start their own server).
    const QString &server_address() const { return m_server_address; }
    quint16 server_port() const { return m_server_port; }
    void set_server(const QString &address, quint16 port);

    bool login_ok_for_test() const { return login_ok; }
    const QString &server_msg_for_test() const { return server_msg; }

private:
    bool login_ok = true;
    QString server_msg; // the last coded message 5000; kept, read by nothing
    QString m_server_address;
    quint16 m_server_port;
};
