#include "server/session.h"
#include "server/batch_dispatch.h"
#include "server/request_turns.h"
#include "server/server_log.h"
#include "wire/messages.h"

Session::Session(QTcpSocket *socket, SessionContext &context, int number, QObject *parent)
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

    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &Session::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        if (m_state != State::Closing)
            qCInfo(lcServer).noquote() << QStringLiteral("#%1 disconnected").arg(m_number);
        m_state = State::Closing;
        m_requests.clear(); // nobody is left to read their replies
        m_context.turns.forget(this);
        deleteLater();
    });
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

void Session::onReadyRead()
{
    const QByteArray bytes = m_socket->readAll();
    if (m_state == State::Closing)
        return; // what a closed session still sends is dropped, not kept
    m_reader.append(bytes);
    try {
        while (m_state != State::Closing) {
            const std::optional<wire::Frame> frame = m_reader.next();
            if (!frame)
                break;
            handle(*frame);
        }
    } catch (const wire::WireError &e) {
        closeWith(QStringLiteral("closed: %1").arg(e.message()));
    }
    // Idle between frames may last; halfway through one it may not.
    if (m_state != State::Closing && m_reader.buffered() > 0)
        m_stallDeadline.start(m_context.limits.stalledFrameTimeoutMs);
    else
        m_stallDeadline.stop();
}

void Session::onStalled()
{
    // Bytes that came while a long batch held the event loop count as
    // progress; reading them restarts or ends the deadline.
    if (m_socket->waitForReadyRead(0))
        return;
    closeWith(QStringLiteral("closed: frame left unfinished for %1 ms").arg(m_context.limits.stalledFrameTimeoutMs));
}

void Session::handle(const wire::Frame &frame)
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
    case State::AwaitProof: {
        if (frame.kind != MessageKind::Proof)
            return isRequest ? refuseRequest(frame) : closeWith(QStringLiteral("closed: message out of turn during log-in"));
        const wire::Verdict verdict = m_login.verdict(wire::from_frame<wire::Proof>(frame));
        m_socket->write(wire::encode_message(verdict, frame.requestId));
        if (!verdict.accepted)
            return closeWith(QStringLiteral("log-in refused for account '%1': %2").arg(m_login.account(), m_login.refusal()));
        return loggedIn();
    }
    case State::LoggedIn:
        m_requests.push_back(frame);
        m_context.turns.ask(this);
        return;
    case State::Closing:
        return;
    }
}

void Session::loggedIn()
{
    m_state = State::LoggedIn;
    m_loginDeadline.stop();
    leaveAwaitingLogin();
    m_reader.limit(wire::kMaxFrameBytes, wire::kMaxFrameBytes);
    m_reader.accept({wire::MessageKind::Open, wire::MessageKind::Exec});
    qCInfo(lcServer).noquote() << QStringLiteral("#%1 log-in accepted for account '%2'").arg(m_number).arg(m_login.account());
    m_socket->write(wire::encode_message(wire::CodedMessage{kWelcomeMessageId, m_context.policy.welcomeText}, 0));
}

bool Session::runOneRequest()
{
    if (m_state != State::LoggedIn || m_requests.empty())
        return false;
    const wire::Frame request = std::move(m_requests.front());
    m_requests.pop_front();
    try {
        m_socket->write(run_request(m_context.executor, request));
    } catch (const wire::WireError &e) {
        closeWith(QStringLiteral("closed: %1").arg(e.message()));
    }
    return m_state == State::LoggedIn && !m_requests.empty();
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
    m_requests.clear();
    m_context.turns.forget(this);
    m_reader = wire::FrameReader();
    m_socket->disconnectFromHost(); // sends what is queued, then closes
}
