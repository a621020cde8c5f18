/*
 * Owns the client socket and the named datasets bound to it, configures the socket from build-time
 * settings, and drives the log-in. Socket signals update two pieces of shared state: login_ok, set
 * by the log-in verdict, and server_msg, set by coded message 5000. connect_server resets
 * login_ok, activates the socket, and runs the event loop until the socket is active, the verdict
 * is negative, or two seconds pass.
 */
#include "core/tdm.h"
#include "core/input_screen.h"
#include "core/settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

namespace {

// This is the upper bound of the connect wait, in milliseconds of monotonic time.
constexpr qint64 connect_wait_ms = 2000;
// Only coded messages with this id are kept in server_msg; any other id is ignored.
constexpr int server_message_id = 5000;

} // namespace

// Members initialize in declaration order, so dcom1 must be declared before the datasets, since
// each one receives it here.
TDM::TDM(QObject *parent)
    : QObject(parent),
      dcom1(new ClientSocket(this)),
      q_tmp(dcom1, QStringLiteral("q_tmp")),
      q_tmp1(dcom1, QStringLiteral("q_tmp1")),
      q_tmp2(dcom1, QStringLiteral("q_tmp2")),
      q1(dcom1, QStringLiteral("q1")),
      q2(dcom1, QStringLiteral("q2")),
      q3(dcom1, QStringLiteral("q3")),
      q_tempget(dcom1, QStringLiteral("q_tempget")),
      q_title(dcom1, QStringLiteral("q_title")),
      q_program(dcom1, QStringLiteral("q_program")),
      q_aprogram(dcom1, QStringLiteral("q_aprogram")),
      q_relation(dcom1, QStringLiteral("q_relation")),
      q_bs_det(dcom1, QStringLiteral("q_bs_det")),
      q_abs_det(dcom1, QStringLiteral("q_abs_det")),
      q_subject(dcom1, QStringLiteral("q_subject")),
      q_subj(dcom1, QStringLiteral("q_subj")),
      q_prgsel(dcom1, QStringLiteral("q_prgsel")),
      q_prgseldet(dcom1, QStringLiteral("q_prgseldet")),
      q_subjsel(dcom1, QStringLiteral("q_subjsel")),
      q_asubjsel(dcom1, QStringLiteral("q_asubjsel")),
      q_subjseldet(dcom1, QStringLiteral("q_subjseldet")),
      q_college(dcom1, QStringLiteral("q_college")),
      q_acollege(dcom1, QStringLiteral("q_acollege")),
      q_group(dcom1, QStringLiteral("q_group")),
      q_agroup(dcom1, QStringLiteral("q_agroup")),
      q_grp(dcom1, QStringLiteral("q_grp")),
      q_subj_grp(dcom1, QStringLiteral("q_subj_grp")),
      q_use(dcom1, QStringLiteral("q_use")),
      q_subj_use(dcom1, QStringLiteral("q_subj_use")),
      q_det_prt(dcom1, QStringLiteral("q_det_prt")),
      q_prt(dcom1, QStringLiteral("q_prt")),
      q_prt_engmemo(dcom1, QStringLiteral("q_prt_engmemo")),
      m_server_address(QString::fromUtf8(settings::server_address)),
      m_server_port(settings::server_port)
{
    // Statements set at design time; handlers replace them before use.
    q_prt.SetSQL(QStringLiteral("select  ident,dep_id,depyr_code,prt_memo from velm_dbase..rule_prt_tmp"));
    q_prt_engmemo.SetSQL(QStringLiteral("select * from velm_dbase..rule_basic_definition "));

    // The address and port start from the build-time settings; set_server can replace them later.
    dcom1->SetAddress(m_server_address);
    dcom1->SetPort(m_server_port);
    dcom1->SetApplicationName(QString::fromUtf8(application_name));
    dcom1->SetApplicationVersion(QString::fromUtf8(app_version));
    // The signals are connected before DataModuleCreate, which then sets login_ok to true.
    connect(dcom1, &ClientSocket::OnLoginAttempt, this, &TDM::dcom1LoginAttempt);
    connect(dcom1, &ClientSocket::OnCodedMessage, this, &TDM::dcom1CodedMessage);
    DataModuleCreate();
}

TDM::~TDM()
{
    // Deactivating here closes any open connection before the socket, a child of this object, is
    // deleted.
    dcom1->SetActive(false);
}

void TDM::DataModuleCreate()
{
    login_ok = true;
}

void TDM::dcom1LoginAttempt(bool verdict)
{
    // A false verdict ends the wait loop of connect_server at its next test.
    login_ok = verdict;
}

void TDM::dcom1CodedMessage(int msgid, const QString &msg)
{
    if (msgid == server_message_id)
        server_msg = msg;
}

bool TDM::check_sql_word(const QString &text) const
{
    return ::check_sql_word(text);
}

bool TDM::check_input_panel(const QWidget *panel) const
{
    return ::check_input_panel(panel);
}

void TDM::set_server(const QString &address, quint16 port)
{
    // Both the stored values and the socket are updated together, so they never differ.
    m_server_address = address;
    m_server_port = port;
    dcom1->SetAddress(address);
    dcom1->SetPort(port);
}

bool TDM::connect_server(const QString &user, const QString &password)
{
    // Deactivating first drops any earlier session before the new credentials are set.
    dcom1->SetActive(false);
    dcom1->SetUserName(user);
    dcom1->SetPassword(password);
    // login_ok is reset so that a rejection from an earlier attempt does not end this wait at
    // once.
    login_ok = true;
    dcom1->SetActive(true);

    QElapsedTimer started; // monotonic
    started.start();
    // The tests come before each pass of message processing, so the verdict,
    // which arrives during a pass, is seen by the next tests.
    for (;;) {
        if (dcom1->Active())
            break;
        if (started.elapsed() >= connect_wait_ms)
            break;
        if (!login_ok)
            break;
        // Held-back input keeps a second press of the log-in button from
        // starting a nested connect.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The 1 ms sleep keeps the loop from spinning the CPU between passes.
        QThread::msleep(1);
    }

    // Success needs both an active socket and no rejection; a timeout with the socket still
    // inactive returns false.
    const bool connected = dcom1->Active() && login_ok;
    if (!connected)
        dcom1->SetActive(false); // no late connection stays open behind a failed log-in
    return connected;
}
