#include "middleware/client_socket.h"
#include "middleware/client_errors.h"
#include "middleware/client_socket_impl.h"
#include "middleware/wait_cursor.h"
#include "wire/awake_wait.h"
#include "wire/scram.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace {
// A reply that comes within this is waited for on the socket alone: no
// nested event loop, no hourglass. Short enough that the window does not
// miss a repaint; most replies take well under a millisecond.
constexpr int kQuickWaitMs = 5;
constexpr qsizetype kReadChunkBytes = 64 * 1024; // room offered to one read during the quick wait; the frame reader keeps its buffer
const QString kNotConnected = QStringLiteral("尚未連線到伺服器，資料未送出!!");
const QString kClosed = QStringLiteral("與伺服器的連線已關閉!!");
const QString kLost = QStringLiteral("與伺服器的連線已中斷!!");

static_assert(KESTROVA_AWAKE_US >= 0 && KESTROVA_AWAKE_US <= 1000, "KESTROVA_AWAKE_US is not from 0 to 1000");

// How long the wait for a reply may stay awake: KESTROVA_AWAKE_US from the
// environment when it holds microseconds from 0 to 1000, else the build's
// setting; 0 never.
qint64 awake_for_reply_ns()
{
    bool ok = false;
    const int us = qEnvironmentVariableIntValue("KESTROVA_AWAKE_US", &ok);
    return qint64(ok && us >= 0 && us <= 1000 ? us : KESTROVA_AWAKE_US) * 1000;
}
} // namespace

ClientSocket::ClientSocket(QObject *parent) : QObject(parent), d(std::make_unique<Impl>(this))
{
}

ClientSocket::~ClientSocket() = default;

void ClientSocket::SetAddress(const QString &address) { d->address = address; }
void ClientSocket::SetPort(quint16 port) { d->port = port; }
void ClientSocket::SetUserName(const QString &userName) { d->userName = userName; }
void ClientSocket::SetPassword(const QString &password) { d->password = password; }
void ClientSocket::SetApplicationName(const QString &name) { d->applicationName = name; }
void ClientSocket::SetApplicationVersion(const QString &version) { d->applicationVersion = version; }
QString ClientSocket::Address() const { return d->address; }
quint16 ClientSocket::Port() const { return d->port; }
QString ClientSocket::ApplicationName() const { return d->applicationName; }
QString ClientSocket::ApplicationVersion() const { return d->applicationVersion; }

void ClientSocket::SetActive(bool active)
{
    if (active) {
        if (d->state == Impl::State::Closed)
            d->connectToServer();
    } else {
        d->close();
    }
}

bool ClientSocket::Active() const
{
    return d->state == Impl::State::Open;
}

ClientSocket::Impl::~Impl()
{
    dropConnection(kClosed);
}

void ClientSocket::Impl::connectToServer()
{
    reader = wire::FrameReader();
    state = State::Connecting;
    awakeForReply = wire::AwakeWait(awake_for_reply_ns());
    socket = new QTcpSocket(q);
    QTcpSocket *current = socket;
    QObject::connect(current, &QTcpSocket::connected, current, [this] { onConnected(); });
    QObject::connect(current, &QTcpSocket::readyRead, current, [this] { onReadyRead(); });
    QObject::connect(current, &QTcpSocket::disconnected, current, [this] {
        // Read what arrived before the close: a refusal comes just before it.
        onReadyRead();
        processFrames();
        dropConnection(kLost);
    });
    QObject::connect(current, &QTcpSocket::errorOccurred, current, [this](QAbstractSocket::SocketError error) {
        // A quick wait that ends without a reply reports a time-out; the connection stands.
        if (error != QAbstractSocket::RemoteHostClosedError && error != QAbstractSocket::SocketTimeoutError)
            dropConnection(kLost);
    });
    current->connectToHost(address, port);
    current->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void ClientSocket::Impl::close()
{
    dropConnection(kClosed);
}

void ClientSocket::Impl::dropConnection(const QString &reason)
{
    state = State::Closed;
    reader = wire::FrameReader();
    if (QTcpSocket *old = socket) {
        socket = nullptr;
        old->disconnect();
        old->abort();
        old->deleteLater();
    }
    const auto waiting = pending;
    pending.clear();
    for (Pending *request : waiting) {
        request->connectionError = reason;
        finish(*request);
    }
}

void ClientSocket::Impl::send(const QByteArray &bytes)
{
    if (!socket)
        return;
    // Straight to the connection while Qt holds nothing back: its own write
    // turns the write notifier on and off, which wakes the event loop twice
    // a request. What the connection does not take now goes through Qt, which
    // also reports a broken connection its own way.
    qsizetype sent = 0;
    if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() == 0) {
        const int descriptor = int(socket->socketDescriptor());
        while (sent < bytes.size()) {
            const ssize_t n = ::send(descriptor, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                sent += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break;
        }
    }
    if (sent < bytes.size()) {
        socket->write(bytes.constData() + sent, bytes.size() - sent);
        socket->flush(); // now, not at the next pass of the event loop
    }
}

void ClientSocket::Impl::onConnected()
{
    clientNonce = wire::scram::make_nonce();
    QByteArray bytes;
    try {
        bytes = wire::encode_message(wire::LoginStart{userName, applicationName, applicationVersion, clientNonce}, 0);
    } catch (const wire::WireError &) {
        // An account the code page cannot carry cannot exist on the server.
        close();
        emit q->OnLoginAttempt(false);
        return;
    }
    state = State::AwaitChallenge;
    send(bytes);
}

void ClientSocket::Impl::onReadyRead()
{
    if (!socket)
        return;
    reader.append(socket->readAll());
    // Frames are handled outside readyRead, so a handler of the signals below
    // may itself wait for a reply (readyRead is never emitted recursively).
    // A request waiting on the socket alone handles them itself.
    if (!processingScheduled && !quickWaiting) {
        processingScheduled = true;
        QMetaObject::invokeMethod(q, [this] { processFrames(); }, Qt::QueuedConnection);
    }
}

void ClientSocket::Impl::processFrames()
{
    processingScheduled = false;
    try {
        while (state != State::Closed && state != State::Connecting) {
            const std::optional<wire::Frame> frame = reader.next();
            if (!frame)
                break;
            handleFrame(*frame);
        }
    } catch (const wire::WireError &e) {
        dropConnection(QStringLiteral("與伺服器的連線已關閉：%1").arg(e.message()));
    }
}

void ClientSocket::Impl::handleFrame(const wire::Frame &frame)
{
    using wire::MessageKind;
    if (state == State::AwaitChallenge && frame.kind == MessageKind::Challenge)
        handleChallenge(frame);
    else if (state == State::AwaitVerdict && frame.kind == MessageKind::Verdict)
        handleVerdict(frame);
    else if ((state == State::Open || state == State::Accepting) && frame.kind == MessageKind::CodedMessage) {
        const auto message = wire::from_frame<wire::CodedMessage>(frame);
        emit q->OnCodedMessage(message.id, message.text);
    } else if (state == State::Open
               && (frame.kind == MessageKind::Result || frame.kind == MessageKind::Done || frame.kind == MessageKind::Error))
        handleReply(frame);
    else
        throw wire::WireError(QStringLiteral("the server sent message kind %1 out of turn").arg(int(frame.kind)));
}

void ClientSocket::Impl::handleChallenge(const wire::Frame &frame)
{
    namespace scram = wire::scram;
    const auto challenge = wire::from_frame<wire::Challenge>(frame);
    if (!challenge.nonce.startsWith(clientNonce) || challenge.nonce.size() == clientNonce.size()
        || !scram::is_valid_nonce(challenge.nonce) || challenge.salt.isEmpty() || challenge.iterations < scram::kMinIterations
        || challenge.iterations > scram::kMaxIterations)
        throw wire::WireError(QStringLiteral("the server's log-in challenge is not valid"));

    const QByteArray authMessage =
        scram::auth_message(userName, clientNonce, challenge.nonce, challenge.salt, challenge.iterations);
    const scram::ClientProof proof =
        scram::client_proof(scram::salted_password(password, challenge.salt, challenge.iterations), authMessage);
    expectedServerSignature = proof.expectedServerSignature;
    state = State::AwaitVerdict;
    send(wire::encode_message(wire::Proof{challenge.nonce, proof.proof}, 0));
}

void ClientSocket::Impl::handleVerdict(const wire::Frame &frame)
{
    const auto verdict = wire::from_frame<wire::Verdict>(frame);
    // An acceptance counts only when the server proves it knows the account's keys.
    const bool accepted =
        verdict.accepted && wire::scram::equal_in_constant_time(verdict.serverSignature, expectedServerSignature);
    const QPointer<QTcpSocket> connection = socket;
    const QPointer<ClientSocket> alive = q;
    state = accepted ? State::Accepting : State::AwaitVerdict;
    emit q->OnLoginAttempt(accepted);
    if (!alive || socket != connection)
        return; // the handler closed or reconnected
    if (accepted && state == State::Accepting)
        state = State::Open;
    else if (!accepted)
        close();
}

void ClientSocket::Impl::handleReply(const wire::Frame &frame)
{
    Pending *request = pending.value(frame.requestId);
    if (!request)
        throw wire::WireError(QStringLiteral("the server answered request %1, which is not waiting").arg(frame.requestId));
    switch (frame.kind) {
    case wire::MessageKind::Result:
        if (request->kind != RequestKind::Open)
            throw wire::WireError(QStringLiteral("the server sent rows for an execute request"));
        request->reply.result = wire::from_frame<wire::ResultMessage>(frame);
        return;
    case wire::MessageKind::Done:
        request->reply.done = wire::from_frame<wire::DoneMessage>(frame);
        break;
    default:
        request->serverError = wire::from_frame<wire::ErrorMessage>(frame).text;
        break;
    }
    pending.remove(frame.requestId);
    finish(*request);
}

void ClientSocket::Impl::finish(Pending &request)
{
    request.finished = true;
    if (request.loop)
        request.loop->quit();
}

void ClientSocket::Impl::quickWait(Pending &waiting)
{
    QElapsedTimer clock;
    clock.start();
    const QPointer<ClientSocket> alive = q;
    while (!waiting.finished && socket && state == State::Open) {
        const qint64 left = kQuickWaitMs - clock.elapsed();
        quickWaiting = true;
        const bool arrived = left > 0 && readNow(int(left));
        if (!alive)
            return; // a handler closed the application's connection object
        quickWaiting = false;
        if (!arrived)
            return;
        processFrames();
    }
}

bool ClientSocket::Impl::readNow(int timeoutMs)
{
    // Qt's own wait would ask the size first and read into a buffer of its
    // own; its read notifier stays as it is, so no wake-up of the event loop.
    if (socket->bytesAvailable() > 0) {
        reader.append(socket->readAll());
        return true;
    }
    const int descriptor = int(socket->socketDescriptor());
    pollfd look{descriptor, POLLIN, 0};
    // Awake only for the start of a reply: the rest of a long one comes in
    // fewer, larger reads when the wait sleeps.
    const int ready = reader.buffered() == 0 ? awakeForReply.poll(&look, 1, timeoutMs) : ::poll(&look, 1, timeoutMs);
    if (ready <= 0)
        return false;
    const ssize_t n = ::recv(descriptor, reader.space(kReadChunkBytes), size_t(kReadChunkBytes), MSG_DONTWAIT);
    reader.appended(std::max<qsizetype>(n, 0));
    if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)))
        return true;
    return socket->waitForReadyRead(0); // the end of the connection, as Qt reports it
}

RequestReply ClientSocket::Impl::request(RequestKind kind, const QString &statement)
{
    if (state != State::Open || !socket)
        throw ConnectionError(kNotConnected);
    const quint32 id = nextRequestId++;
    if (nextRequestId == 0)
        nextRequestId = 1; // 0 marks pushed messages
    QByteArray bytes;
    try {
        bytes = kind == RequestKind::Open ? wire::encode_message(wire::OpenRequest{statement}, id)
                                          : wire::encode_message(wire::ExecRequest{statement}, id);
    } catch (const wire::MessageTooLarge &) {
        throw ConnectionError(QStringLiteral("敘述超過一次可傳送的 %1 MB 上限，資料未送出!!").arg(wire::kMaxFrameBytes / (1024 * 1024)));
    } catch (const wire::WireError &e) {
        throw ConnectionError(e.message() + QStringLiteral("資料未送出!!"));
    }

    Pending waiting(kind);
    pending.insert(id, &waiting);
    send(bytes);
    const QPointer<ClientSocket> alive = q;
    quickWait(waiting);
    if (alive && !waiting.finished) {
        WaitCursor cursor;
        QEventLoop loop;
        waiting.loop = &loop;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!alive)
        throw ConnectionError(kClosed); // the socket itself went away while we waited
    pending.remove(id);
    if (waiting.connectionError)
        throw ConnectionError(*waiting.connectionError);
    if (waiting.serverError)
        throw ServerError(*waiting.serverError);
    return std::move(waiting.reply);
}
