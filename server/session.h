#pragma once
#include "server/login_exchange.h"
#include "wire/frame.h"

#include <QObject>
#include <QTcpSocket>

class BatchExecutor;

// What every session shares: accounts, policy, the one executor.
struct SessionContext {
    AccountStore &accounts;
    LoginPolicy policy;
    BatchExecutor &executor;
    QByteArray decoySecret; // salts of unknown accounts are derived from it
};

// One client connection: log-in first, then open and execute requests. Any
// break of the protocol closes this connection only.
class Session : public QObject {
    Q_OBJECT
public:
    Session(QTcpSocket *socket, SessionContext &context, int number, QObject *parent);

private:
    enum class State { AwaitLoginStart, AwaitProof, LoggedIn, Closing };

    void onReadyRead();
    void handle(const wire::Frame &frame);
    void refuseRequest(const wire::Frame &frame);
    void closeWith(const QString &reason);

    QTcpSocket *m_socket;
    SessionContext &m_context;
    int m_number;
    State m_state = State::AwaitLoginStart;
    wire::FrameReader m_reader;
    LoginExchange m_login;
};
