#include "server/session.h"
#include "server/request_turns.h"
#include "server/server_log.h"
#include "wire/messages.h"

#include <QMetaObject>
#include <chrono>

namespace {

constexpr qsizetype kReadChunkBytes = 64 * 1024;   // room offered to one read of the socket
constexpr qsizetype kReadPerPassBytes = 256 * 1024; // read from the socket before the frames read so far are handled
constexpr int kReadsWithoutEventLoop = 32;          // reads of a run of requests before the event loop has a pass

qint64 steady_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

Session::Session(PeerSocket *socket, SessionContext &context, int number, QObject *parent)
    : QObject(parent), m_socket(socket), m_context(context), m_number(number),
      m_login(context.accounts, context.policy, context.decoySecret)
{
    ++m_context.awaitingLogin;
    // Until its log-in is accepted a peer may send only small log-in
    // messages (a request is answered with a refusal): nothing it sends can
    // make the server hold or expand much.
    m_reader.limit(context.limits.loginFrameBytes, context.limits.loginFrameBytes);
    m_reader.accept({wire::MessageKind::LoginStart, wire::MessageKind::Proof, wire::MessageKind::Open, wire::MessageKind::Exec});
    m_loginDeadline.setSingleShot(true);
    m_loginDeadline.callOnTimeout(this, [this] {
        closeWith(QStringLiteral("closed: no log-in within %1 ms").arg(m_context.limits.loginTimeoutMs));
    });
    m_loginDeadline.start(context.limits.loginTimeoutMs);
    m_stallDeadline.setSingleShot(true);
    m_stallDeadline.callOnTimeout(this, &Session::onStalled);
    m_unreadDeadline.setSingleShot(true);
    m_unreadDeadline.callOnTimeout(this, [this] {
        abortWith(QStringLiteral("closed: %1 bytes of replies left unread for %2 ms")
                      .arg(m_socket->bytesToWrite())
                      .arg(m_context.limits.unreadReplyTimeoutMs));
    });
    m_verdictDelay.setSingleShot(true);
    // A coarse timer may fire a twentieth early: a verdict must not come
    // before the throttle's time, or the peer's next guess meets the delay
    // the throttle set for after it and is refused as too many.
    m_verdictDelay.setTimerType(Qt::PreciseTimer);

    socket->setParent(this);
    connect(socket, &PeerSocket::readyRead, this, &Session::readFrames);
    connect(socket, &PeerSocket::bytesWritten, this, &Session::onBytesWritten);
    connect(socket, &PeerSocket::disconnected, this, &Session::peerGone);
    qCInfo(lcServer).noquote() << QStringLiteral("#%1 connection from %2:%3")
                                      .arg(m_number)
                                      .arg(socket->peerAddress().toString())
                                      .arg(socket->peerPort());
}

Session::~Session()
{
    m_context.turns.forget(this);
    leaveAwaitingLogin();
}

void Session::leaveAwaitingLogin()
{
    if (m_awaitingLogin) {
        m_awaitingLogin = false;
        --m_context.awaitingLogin;
    }
}

bool Session::requestsFull() const
{
    return m_queuedBytes >= m_context.limits.queuedRequestBytes || qsizetype(m_requests.size()) >= m_context.limits.queuedRequests;
}

bool Session::repliesUnread() const
{
    return m_socket->bytesToWrite() > m_context.limits.unreadReplyBytes;
}

bool Session::servable() const
{
    return m_state == State::LoggedIn && !m_requests.empty() && !repliesUnread();
}

void Session::peerGone()
{
    if (m_state != State::Closing)
        qCInfo(lcServer).noquote() << QStringLiteral("#%1 disconnected").arg(m_number);
    m_state = State::Closing;
    m_requests.clear(); // nobody is left to read their replies
    m_context.turns.forget(this);
    deleteLater();
}

bool Session::readSocket()
{
    // Straight into the frame reader, until the socket has no more for now
    // or enough has come for one go (the rest raises readyRead again).
    for (qsizetype taken = 0; taken < kReadPerPassBytes;) {
        const qint64 n = m_socket->read(m_reader.space(kReadChunkBytes), kReadChunkBytes);
        m_reader.appended(std::max<qint64>(n, 0));
        if (n < 0)
            return false;
        taken += n;
        if (n < kReadChunkBytes)
            break;
    }
    return true;
}

void Session::readFrames()
{
    // A run of requests is read here one after another, as the turns allow,
    // with a pass of the event loop at least every so many (timers, new
    // connections).
    for (int read = 0; read < kReadsWithoutEventLoop; ++read) {
        readOnce();
        if (m_state == State::Closing || !m_context.turns.readOnHere(this))
            return;
    }
}

void Session::readOnce()
{
    if (m_state == State::Closing)
        return; // the socket reads nothing more; it closes once its replies are out
    // Past its queued requests a session reads no further: what it sends
    // waits in the socket, and then with the peer.
    m_readingPaused = requestsFull();
    m_socket->setReading(!m_readingPaused);
    if (!m_readingPaused) {
        if (!readSocket())
            return; // gone: the session closes
        try {
            while (m_state != State::Closing && !requestsFull()) {
                std::optional<wire::Frame> frame = m_reader.next();
                if (!frame)
                    break;
                handle(std::move(*frame));
            }
        } catch (const wire::WireError &e) {
            closeWith(QStringLiteral("closed: %1").arg(e.message()));
        }
        m_readingPaused = m_state != State::Closing && requestsFull();
        m_socket->setReading(!m_readingPaused);
    }
    // Idle between frames may last; halfway through one it may not, unless
    // it is the server that stopped reading.
    if (m_state != State::Closing && !m_readingPaused && m_reader.buffered() > 0)
        m_stallDeadline.start(m_context.limits.stalledFrameTimeoutMs);
    else
        m_stallDeadline.stop();
    if (servable())
        m_context.turns.ask(this);
}

void Session::onStalled()
{
    // Bytes that came while a long batch held the event loop count as
    // progress; reading them restarts or ends the deadline.
    if (m_socket->bytesWaiting())
        return readFrames();
    closeWith(QStringLiteral("closed: frame left unfinished for %1 ms").arg(m_context.limits.stalledFrameTimeoutMs));
}

void Session::onBytesWritten()
{
    if (m_unreadDeadline.isActive() && !repliesUnread()) {
        m_unreadDeadline.stop();
        if (servable())
            m_context.turns.ask(this);
    }
}

void Session::handle(wire::Frame frame)
{
    using wire::MessageKind;
    const bool isRequest = frame.kind == MessageKind::Open || frame.kind == MessageKind::Exec;
    switch (m_state) {
    case State::AwaitLoginStart:
        if (frame.kind != MessageKind::LoginStart)
            return isRequest ? refuseRequest(frame) : closeWith(QStringLiteral("closed: message out of turn before log-in"));
        m_socket->write(wire::encode_message(m_login.challenge(wire::from_frame<wire::LoginStart>(frame)), frame.requestId));
        m_state = State::AwaitProof;
        return;
    case State::AwaitProof:
        if (frame.kind != MessageKind::Proof)
            return isRequest ? refuseRequest(frame) : closeWith(QStringLiteral("closed: message out of turn during log-in"));
        return judge(wire::from_frame<wire::Proof>(frame), frame.requestId);
    case State::Judging:
        return isRequest ? refuseRequest(frame) : closeWith(QStringLiteral("closed: message out of turn during log-in"));
    case State::LoggedIn: {
        BatchRequest request = take_request(std::move(frame), m_context.executor);
        m_queuedBytes += request.bytes;
        m_requests.push_back(std::move(request));
        return;
    }
    case State::Closing:
        return;
    }
}

void Session::judge(const wire::Proof &proof, quint32 requestId)
{
    // The peer has done its part; the throttle may hold the verdict longer.
    m_loginDeadline.stop();
    const qint64 now = steady_ms();
    const QString account = m_login.account().toLower();
    const QString address = m_socket->peerAddress().toString();
    const LoginThrottle::Ruling ruling = m_context.throttle.rule(account, address, now);
    wire::Verdict verdict;
    if (ruling.refuse) {
        verdict = m_login.refusal(QStringLiteral("too many failed log-ins of the account or from the address"));
    } else {
        verdict = m_login.verdict(proof);
        m_context.throttle.record(account, address, m_login.passwordRight(), ruling.notBeforeMs);
    }
    const qint64 wait = ruling.notBeforeMs - now;
    if (wait <= 0)
        return sendVerdict(verdict, requestId);
    m_state = State::Judging;
    m_verdictDelay.callOnTimeout(this, [this, verdict, requestId] {
        if (m_state == State::Judging)
            sendVerdict(verdict, requestId);
    });
    m_verdictDelay.start(int(wait));
}

void Session::sendVerdict(const wire::Verdict &verdict, quint32 requestId)
{
    m_socket->write(wire::encode_message(verdict, requestId));
    if (!verdict.accepted)
        return closeWith(QStringLiteral("log-in refused for account '%1': %2").arg(m_login.account(), m_login.refusal()));
    loggedIn();
}

void Session::loggedIn()
{
    m_state = State::LoggedIn;
    leaveAwaitingLogin();
    m_reader.limit(wire::kMaxFrameBytes, wire::kMaxFrameBytes);
    m_reader.expandAtOnceUpTo(m_context.limits.readAtOnceBytes);
    m_reader.accept({wire::MessageKind::Open, wire::MessageKind::Exec});
    m_context.turns.enter(this);
    qCInfo(lcServer).noquote() << QStringLiteral("#%1 log-in accepted for account '%2'").arg(m_number).arg(m_login.account());
    m_socket->write(wire::encode_message(wire::CodedMessage{kWelcomeMessageId, m_context.policy.welcomeText}, 0));
}

BatchRequest Session::takeRequest()
{
    BatchRequest request = std::move(m_requests.front());
    m_requests.pop_front();
    m_queuedBytes -= request.bytes;
    // Read on once this turn is over (not from inside the turns).
    if (m_readingPaused && !requestsFull()) {
        m_readingPaused = false;
        QMetaObject::invokeMethod(this, &Session::readFrames, Qt::QueuedConnection);
    }
    return request;
}

void Session::deliver(RequestOutcome outcome)
{
    if (m_state != State::LoggedIn)
        return;
    if (outcome.closeReason)
        return closeWith(*outcome.closeReason);
    m_socket->write(outcome.reply); // at once, not at the next pass of the event loop
    if (repliesUnread() && !m_unreadDeadline.isActive())
        m_unreadDeadline.start(m_context.limits.unreadReplyTimeoutMs);
}

void Session::refuseRequest(const wire::Frame &frame)
{
    m_socket->write(wire::encode_message(wire::ErrorMessage{QStringLiteral("Not logged in: the request was refused.")}, frame.requestId));
    closeWith(QStringLiteral("closed: request before an accepted log-in"));
}

void Session::closeWith(const QString &reason)
{
    if (m_state == State::Closing)
        return;
    m_state = State::Closing;
    qCInfo(lcServer).noquote() << QStringLiteral("#%1 %2").arg(m_number).arg(reason);
    m_loginDeadline.stop();
    m_stallDeadline.stop();
    m_unreadDeadline.stop();
    m_verdictDelay.stop();
    m_requests.clear();
    m_queuedBytes = 0;
    m_context.turns.forget(this);
    m_reader = wire::FrameReader();
    m_socket->disconnectFromHost(); // sends what is queued, then closes
    // A peer that reads nothing would keep it queued for ever.
    QTimer::singleShot(m_context.limits.closeTimeoutMs, this, [this] { m_socket->abort(); });
}

void Session::abortWith(const QString &reason)
{
    closeWith(reason);
    m_socket->abort();
}
