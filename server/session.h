#pragma once
#include "server/login_exchange.h"
#include "wire/frame.h"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <deque>

class BatchExecutor;
class RequestTurns;

// What a peer may cost the server before and after its log-in.
struct ConnectionLimits {
    qsizetype loginFrameBytes = 8 * 1024; // a frame before log-in, compressed and expanded
    int loginTimeoutMs = 5000;            // from connecting to an accepted log-in
    int stalledFrameTimeoutMs = 10000;    // without a byte while a frame is unfinished
    int maxAwaitingLogin = 64;            // connections held that have not logged in
};

// What every session shares: accounts, policy, limits, the one executor and
// the turns its requests take.
struct SessionContext {
    AccountStore &accounts;
    LoginPolicy policy;
    ConnectionLimits limits;
    BatchExecutor &executor;
    RequestTurns &turns;
    QByteArray decoySecret; // salts of unknown accounts are derived from it
    int awaitingLogin = 0;  // sessions not yet logged in
};

// One client connection: log-in first, then open and execute requests,
// which wait for their turn (RequestTurns) and run one at a time, in the
// order sent. Any break of the protocol closes this connection only.
class Session : public QObject {
    Q_OBJECT
public:
    Session(QTcpSocket *socket, SessionContext &context, int number, QObject *parent);
    ~Session() override;

    // Runs the oldest waiting request and sends its reply; whether another
    // waits.
    bool runOneRequest();

private:
    enum class State { AwaitLoginStart, AwaitProof, LoggedIn, Closing };

    void onReadyRead();
    void onStalled();
    void handle(const wire::Frame &frame);
    void refuseRequest(const wire::Frame &frame);
    void loggedIn();
    void closeWith(const QString &reason);
    void leaveAwaitingLogin();

    QTcpSocket *m_socket;
    SessionContext &m_context;
    int m_number;
    State m_state = State::AwaitLoginStart;
    bool m_awaitingLogin = true;
    wire::FrameReader m_reader;
    LoginExchange m_login;
    QTimer m_loginDeadline;
    QTimer m_stallDeadline;
    std::deque<wire::Frame> m_requests;
};
