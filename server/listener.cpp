/*
 * Accepts connections on a PeerServer and turns each accepted descriptor into a Session. All
 * sessions share one SessionContext and the RequestTurns. While too many sessions are still
 * awaiting their log-in, a new connection is refused by closing its descriptor.
 */
#include "server/listener.h"
#include "server/server_log.h"
#include "wire/scram.h"

#include <unistd.h>

Listener::Listener(AccountStore &accounts, BatchExecutor &executor, const LoginPolicy &policy,
                   const ConnectionLimits &limits, qint64 awakeNs, QObject *parent)
    : QObject(parent), m_server([this](qintptr descriptor) { accept(descriptor); }),
      m_turns(executor, limits.requestMemoryBytes, awakeNs),
      m_context{accounts, policy, limits, executor, m_turns, wire::scram::make_salt() + wire::scram::make_salt(),
                LoginThrottle(policy.throttle)}
{
}

Listener::~Listener()
{
    // Sessions use the turns and the context, which go before the children.
    qDeleteAll(findChildren<Session *>(Qt::FindDirectChildrenOnly));
}

bool Listener::listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port);
}

void Listener::accept(qintptr descriptor)
{
    // The counter also grows for refused connections, so the numbers in the log count every
    // connection.
    ++m_connections;
    // Peers that never log in may not crowd out the ones that do.
    if (m_context.awaitingLogin >= m_context.limits.maxAwaitingLogin) {
        qCInfo(lcServer).noquote() << QStringLiteral("#%1 refused: %2 connections are awaiting their log-in")
                                          .arg(m_connections)
                                          .arg(m_context.awaitingLogin);
        ::close(int(descriptor));
        return;
    }
    new Session(new PeerSocket(descriptor), m_context, m_connections, this);
}
