/*
 * Test support for the server tests: an in-process listener on a free loopback port, backed by
 * accounts in a temporary directory and a scripted executor, and a raw client that speaks the wire
 * protocol directly. Blocking client calls go through wait_until, which pumps the Qt event loop on
 * the calling thread, so the server's objects progress while a test waits. FakeExecutor records
 * each batch under a mutex and answers with a scripted error first, then a handler, then a canned
 * result. logIn chains sendMessage and receiveMessage through a full SCRAM exchange.
 */
#include "server_fixture.h"
#include "server/peer_socket.h"
#include "wire/scram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

bool wait_until(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // processEvents with WaitForMoreEvents blocks until some event arrives; this 10 ms timer
    // guarantees one, so the timeout is checked even when no socket activity happens.
    QTimer tick; // wakes the loop when nothing else happens
    tick.start(10);
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Deferred deletions are delivered explicitly, so objects released with deleteLater are
        // destroyed during the wait rather than lingering.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

BatchResult FakeExecutor::run(const QString &batch, bool open)
{
    Handler handler;
    {
        std::lock_guard guard(m_lock);
        // Every call is recorded before anything else, including batches that then throw.
        calls.append({batch, open});
        // Precedence is error, then handler, then reply; a batch scripted nowhere gets a
        // default-constructed BatchResult.
        if (const auto error = m_errors.constFind(batch); error != m_errors.cend())
            throw BatchError(*error);
        if (const auto found = m_handlers.constFind(batch); found == m_handlers.cend())
            return m_results.value(batch);
        else
            handler = *found;
    }
    return handler(batch, open); // unlocked, so handlers may run side by side
}

BatchAccess FakeExecutor::access(const QString &batch)
{
    std::lock_guard guard(m_lock);
    // Anything not marked with readsOnly is answered as writing.
    m_accessFound.insert(batch);
    return m_reads.contains(batch) ? BatchAccess::Reads : BatchAccess::Writes;
}

bool FakeExecutor::accessFound(const QString &batch)
{
    std::lock_guard guard(m_lock);
    return m_accessFound.contains(batch);
}

BatchResult result_of(const QStringList &columns, const QList<QList<std::optional<QString>>> &rows)
{
    BatchResult result;
    result.hasResultSet = true;
    result.columns = columns;
    result.rows = rows;
    return result;
}

// m_dir is declared before m_accounts, so its path exists when the store is built.
InProcessServer::InProcessServer(const ConnectionLimits &limits, const LoginPolicy &policy, int readers)
    : m_accounts(m_dir.path()), m_executor(readers)
{
    m_accounts.add(kAccount, kPassword);
    m_listener = std::make_unique<Listener>(m_accounts, m_executor, policy, limits);
    // Port 0 lets the system choose a free port, read back through port().
    if (!m_listener->listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("in-process server cannot listen");
}

int InProcessServer::sessions() const
{
    // Only Session objects that are direct children of the listener count.
    return int(m_listener->findChildren<Session *>(Qt::FindDirectChildrenOnly).size());
}

void InProcessServer::dropConnections()
{
    for (PeerSocket *socket : m_listener->findChildren<PeerSocket *>())
        socket->abort();
}

void InProcessServer::shutDown()
{
    // After this m_listener is null, so port(), sessions() and dropConnections() must not be
    // called.
    m_listener.reset();
}

RawClient::RawClient(quint16 port)
{
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    if (!wait_until([&] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 5000))
        throw std::runtime_error("raw client cannot connect");
}

void RawClient::send(const QByteArray &bytes)
{
    // The write is only queued; the bytes leave while a later wait pumps the event loop.
    m_socket.write(bytes);
}

std::optional<wire::Frame> RawClient::receive()
{
    std::optional<wire::Frame> frame;
    wait_until([&] {
        m_reader.append(m_socket.readAll());
        frame = m_reader.next();
        return frame.has_value() || m_socket.state() == QAbstractSocket::UnconnectedState;
    }, 5000);
    // A frame that arrived together with the close may still sit in the socket, so it is drained
    // once more before giving up.
    if (!frame) {
        m_reader.append(m_socket.readAll());
        frame = m_reader.next();
    }
    return frame;
}

bool RawClient::closedByServer(int timeoutMs)
{
    return wait_until([&] {
        // Incoming data is discarded; only the change to unconnected matters.
        m_socket.readAll();
        return m_socket.state() == QAbstractSocket::UnconnectedState;
    }, timeoutMs);
}

void RawClient::abort()
{
    m_socket.abort();
}

bool RawClient::logIn(const QString &account, const QString &password, const QString &application, const QString &version)
{
    namespace scram = wire::scram;
    const QByteArray clientNonce = scram::make_nonce();
    sendMessage(wire::LoginStart{account, application, version, clientNonce});
    const auto challenge = receiveMessage<wire::Challenge>();
    // The auth message binds the account, both nonces, the salt and the iteration count, so the
    // proof fits only this exchange.
    const QByteArray authMessage = scram::auth_message(account, clientNonce, challenge.nonce, challenge.salt, challenge.iterations);
    const auto proof = scram::client_proof(scram::salted_password(password, challenge.salt, challenge.iterations), authMessage);
    sendMessage(wire::Proof{challenge.nonce, proof.proof});
    const auto verdict = receiveMessage<wire::Verdict>();
    // The server signature is checked only on acceptance; a refusal returns false without it.
    if (verdict.accepted && verdict.serverSignature != proof.expectedServerSignature)
        throw std::runtime_error("server signature does not match");
    return verdict.accepted;
}
