#pragma once
#include "server/request_turns.h"
#include "server/session.h"
#include "wire/awake_wait.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

#include <functional>

// Hands each accepted connection's descriptor on as it is, for a
// PeerSocket (Qt's own socket would read ahead and ask sizes).
class PeerServer : public QTcpServer {
public:
    explicit PeerServer(std::function<void(qintptr)> accepted) : m_accepted(std::move(accepted)) {}

protected:
    void incomingConnection(qintptr descriptor) override { m_accepted(descriptor); }

private:
    std::function<void(qintptr)> m_accepted;
};

// Accepts client connections and gives each its session. The sessions'
// requests take turns (RequestTurns): one batch that writes at a time, and
// beside it the executor's readers.
class Listener : public QObject {
    Q_OBJECT
public:
    // `awakeNs`: how long the server may stay awake for a client's next
    // request (RequestTurns); 0 never.
    Listener(AccountStore &accounts, BatchExecutor &executor, const LoginPolicy &policy = {},
             const ConnectionLimits &limits = {}, qint64 awakeNs = wire::kDefaultAwakeNs, QObject *parent = nullptr);
    ~Listener() override;

    bool listen(const QHostAddress &address, quint16 port); // port 0 picks a free one
    QHostAddress address() const { return m_server.serverAddress(); }
    quint16 port() const { return m_server.serverPort(); }
    QString errorString() const { return m_server.errorString(); }

private:
    void accept(qintptr descriptor);

    PeerServer m_server;
    RequestTurns m_turns;
    SessionContext m_context;
    int m_connections = 0;
};
