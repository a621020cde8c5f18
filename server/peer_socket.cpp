/*
 * Wraps an accepted descriptor in a non-blocking socket driven by two QSocketNotifiers. The read
 * notifier emits readyRead, and the owner then calls read(). The write notifier is enabled only
 * while bytes wait in m_queue, and it calls sendQueued. write() sends at once and queues only what
 * the socket refuses; m_queueStart counts the queued bytes already sent, so the front is not
 * erased after each send. Every close goes through closeNow, which releases the notifiers, closes
 * the descriptor, sets m_fd to -1 and emits disconnected; disconnectFromHost waits until the queue
 * has drained.
 */
#include "server/peer_socket.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qsizetype kKeptQueueBytes = 64 * 1024; // a drained queue keeps at most this much room

bool would_block(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

PeerSocket::PeerSocket(qintptr descriptor, QObject *parent) : QObject(parent), m_fd(int(descriptor))
{
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    const int on = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on); // a reply goes out whole, at once
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // If getpeername fails, the address stays null and the port stays 0.
    if (::getpeername(m_fd, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
        m_peerAddress = QHostAddress(reinterpret_cast<const sockaddr *>(&address));
        if (address.ss_family == AF_INET)
            m_peerPort = ntohs(reinterpret_cast<const sockaddr_in *>(&address)->sin_port);
        else if (address.ss_family == AF_INET6)
            m_peerPort = ntohs(reinterpret_cast<const sockaddr_in6 *>(&address)->sin6_port);
    }
    m_readNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PeerSocket::readyRead);
    m_writeNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PeerSocket::sendQueued);
}

PeerSocket::~PeerSocket()
{
    // The owner is going: nobody is left to hear of the close.
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 PeerSocket::read(char *data, qint64 size)
{
    if (m_fd < 0)
        return -1;
    while (true) {
        const ssize_t n = ::recv(m_fd, data, size_t(size), 0);
        if (n > 0)
            return n;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && would_block(errno))
            return 0;
        // A return of 0 is the peer's orderly shutdown; any other error closes the socket too.
        closeNow(); // the peer closed, or the connection broke
        return -1;
    }
}

bool PeerSocket::bytesWaiting() const
{
    pollfd look{m_fd, POLLIN, 0};
    // A timeout of 0 makes poll return at once. A hang-up or error also counts, so true may mean
    // that read() will return -1.
    return m_fd >= 0 && ::poll(&look, 1, 0) > 0;
}

void PeerSocket::setReading(bool on)
{
    if (m_readNotifier)
        m_readNotifier->setEnabled(on && !m_closing);
}

void PeerSocket::write(const QByteArray &bytes)
{
    if (m_fd < 0 || bytes.isEmpty())
        return;
    qsizetype sent = 0;
    // Bytes are sent directly only when nothing is queued, so a new write never overtakes queued
    // bytes.
    if (bytesToWrite() == 0) {
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n > 0) {
                sent += n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && would_block(errno))
                break;
            // Told later, as a socket tells it: the caller is mid-way
            // through its own state change.
            m_queue = QByteArray();
            m_queueStart = 0;
            QMetaObject::invokeMethod(this, &PeerSocket::abort, Qt::QueuedConnection);
            return;
        }
        if (sent == bytes.size())
            return;
    }
    // Once at least half the buffer has gone out, the sent front is dropped before appending. For
    // example, a size of 100 with 60 sent leaves 40 bytes at the start.
    if (m_queueStart > 0 && m_queueStart >= m_queue.size() / 2) {
        m_queue.remove(0, m_queueStart);
        m_queueStart = 0;
    }
    m_queue.append(bytes.constData() + sent, bytes.size() - sent);
    m_writeNotifier->setEnabled(true);
}

void PeerSocket::sendQueued()
{
    while (m_fd >= 0 && bytesToWrite() > 0) {
        const ssize_t n = ::send(m_fd, m_queue.constData() + m_queueStart, size_t(bytesToWrite()), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && would_block(errno))
            return;
        // A zero-byte send of a non-empty range, or any other error, closes the socket at once.
        if (n <= 0)
            return abort();
        m_queueStart += n;
        // Bytes sent directly by write() are not reported here; only bytes from the queue are.
        emit bytesWritten(n);
    }
    if (m_fd < 0)
        return;
    m_writeNotifier->setEnabled(false);
    m_queueStart = 0;
    // A queue whose storage grew past kKeptQueueBytes is freed; a smaller one keeps its storage
    // for the next write.
    if (m_queue.capacity() > kKeptQueueBytes)
        m_queue = QByteArray();
    else
        m_queue.resize(0);
    // This completes a disconnectFromHost that waited for the queue to drain.
    if (m_closing)
        closeNow();
}

void PeerSocket::disconnectFromHost()
{
    if (m_fd < 0)
        return;
    m_closing = true;
    setReading(false);
    if (bytesToWrite() == 0)
        closeNow();
}

void PeerSocket::abort()
{
    m_queue = QByteArray();
    m_queueStart = 0;
    closeNow();
}

void PeerSocket::closeNow()
{
    if (m_fd < 0)
        return;
    // Perhaps called from one of their own signals: they go later.
    for (QSocketNotifier *notifier : {m_readNotifier, m_writeNotifier}) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    m_readNotifier = nullptr;
    m_writeNotifier = nullptr;
    ::close(m_fd);
    // With m_fd at -1, later calls return early, so disconnected() is emitted once.
    m_fd = -1;
    emit disconnected();
}
