#include "server/session.h"
#include "server/batch_dispatch.h"
#include "server/server_log.h"
#include "wire/messages.h"

Session::Session(QTcpSocket *socket, SessionContext &context, int number, QObject *parent)
    : QObject(parent), m_socket(socket), m_context(context), m_number(number),
      m_login(context.accounts, context.policy, context.decoySecret)
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &Session::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        if (m_state != State::Closing)
            qCInfo(lcServer).noquote() << QStringLiteral("#%1 disconnected").arg(m_number);
        deleteLater();
    });
    qCInfo(lcServer).noquote() << QStringLiteral("#%1 connection from %2:%3")
                                      .arg(m_number)
                                      .arg(socket->peerAddress().toString())
                                      .arg(socket->peerPort());
}

void Session::onReadyRead()
{
    m_reader.append(m_socket->readAll());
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
        m_state = State::LoggedIn;
        qCInfo(lcServer).noquote() << QStringLiteral("#%1 log-in accepted for account '%2'").arg(m_number).arg(m_login.account());
        m_socket->write(wire::encode_message(wire::CodedMessage{kWelcomeMessageId, m_context.policy.welcomeText}, 0));
        return;
    }
    case State::LoggedIn:
        if (!isRequest)
            return closeWith(QStringLiteral("closed: message out of turn after log-in"));
        m_socket->write(run_request(m_context.executor, frame));
        return;
    case State::Closing:
        return;
    }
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
    m_reader = wire::FrameReader();
    m_socket->disconnectFromHost(); // sends what is queued, then closes
}
