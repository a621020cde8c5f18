#include "server/listener.h"
#include "wire/scram.h"

Listener::Listener(AccountStore &accounts, BatchExecutor &executor, const LoginPolicy &policy, QObject *parent)
    : QObject(parent), m_context{accounts, policy, executor, wire::scram::make_salt() + wire::scram::make_salt()}
{
    connect(&m_server, &QTcpServer::newConnection, this, &Listener::onNewConnection);
}

bool Listener::listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port);
}

void Listener::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection())
        new Session(socket, m_context, ++m_connections, this);
}
