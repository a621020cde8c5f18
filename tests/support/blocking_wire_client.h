#pragma once
// A client of the wire on a blocking socket, with no event loop: the lean
// caller the request-path benchmarks need, on a thread of its own if they
// like. It reads only when asked, so it also stands for a peer that never
// reads its replies.
#include "wire/messages.h"
#include "wire/scram.h"

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

class BlockingWireClient {
public:
    explicit BlockingWireClient(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot connect");
        const int on = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ~BlockingWireClient() { ::close(m_fd); }
    BlockingWireClient(const BlockingWireClient &) = delete;
    BlockingWireClient &operator=(const BlockingWireClient &) = delete;

    int descriptor() const { return m_fd; }
    // Replies the kernel holds for this end before the server's writes stall.
    void shrinkReceiveBuffer(int bytes) { ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes); }

    void send(const QByteArray &bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                throw std::runtime_error("send failed");
            sent += n;
        }
    }

    // Exactly `size` bytes, or throws when the peer closes first.
    QByteArray receiveBytes(qsizetype size)
    {
        QByteArray out(size, Qt::Uninitialized);
        qsizetype got = 0;
        while (got < size) {
            const ssize_t n = ::recv(m_fd, out.data() + got, size_t(size - got), 0);
            if (n <= 0)
                throw std::runtime_error("connection closed");
            got += n;
        }
        return out;
    }

    wire::Frame receive()
    {
        while (true) {
            if (std::optional<wire::Frame> frame = m_reader.next())
                return *frame;
            char chunk[65536];
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                throw std::runtime_error("connection closed");
            m_received += n;
            m_reader.append(QByteArray(chunk, n));
        }
    }

    // The SCRAM log-in and the welcome message; false when refused.
    bool logIn(const QString &account, const QString &password)
    {
        namespace scram = wire::scram;
        const QByteArray nonce = scram::make_nonce();
        send(wire::encode_message(wire::LoginStart{account, QStringLiteral("Pelmora_asta"), QStringLiteral("1.0.6.15"), nonce}, 0));
        const auto challenge = wire::from_frame<wire::Challenge>(receive());
        const QByteArray authMessage = scram::auth_message(account, nonce, challenge.nonce, challenge.salt, challenge.iterations);
        const auto proof = scram::client_proof(scram::salted_password(password, challenge.salt, challenge.iterations), authMessage);
        send(wire::encode_message(wire::Proof{challenge.nonce, proof.proof}, 0));
        if (!wire::from_frame<wire::Verdict>(receive()).accepted)
            return false;
        receive(); // the welcome message
        return true;
    }

    qint64 received() const { return m_received; } // bytes read so far

    // Sends an encoded request and reads its reply up to completion.
    void roundTrip(const QByteArray &request)
    {
        send(request);
        awaitReply();
    }

    // Reads one reply up to its completion; throws on the server's error.
    void awaitReply()
    {
        while (true) {
            const wire::Frame frame = receive();
            if (frame.kind == wire::MessageKind::Error)
                throw std::runtime_error(wire::from_frame<wire::ErrorMessage>(frame).text.toStdString());
            if (frame.kind == wire::MessageKind::Done)
                return;
        }
    }

private:
    int m_fd = -1;
    wire::FrameReader m_reader;
    qint64 m_received = 0;
};
