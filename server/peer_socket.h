#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QObject>

class QSocketNotifier;

// A client's TCP connection as the server reads and writes it: one system
// call a read and one a write. Nothing is read ahead and no size is asked
// before a read; a write goes to the socket at once, and only what the
// socket cannot take yet waits in a queue that goes out as it can.
class PeerSocket : public QObject {
    Q_OBJECT
public:
    // Takes an accepted connection's descriptor (closed with this object).
    explicit PeerSocket(qintptr descriptor, QObject *parent = nullptr);
    ~PeerSocket() override;

    qintptr descriptor() const { return m_fd; }
    QHostAddress peerAddress() const { return m_peerAddress; }
    quint16 peerPort() const { return m_peerPort; }

    // Up to `size` bytes: how many came, 0 when none are there now, -1 when
    // the peer has closed or the connection failed (it is closed then and
    // disconnected() follows).
    qint64 read(char *data, qint64 size);
    // Bytes from the peer wait to be read (a look without waiting).
    bool bytesWaiting() const;
    // Whether readyRead() is emitted; off, the peer's bytes wait in TCP.
    void setReading(bool on);

    void write(const QByteArray &bytes);
    qint64 bytesToWrite() const { return m_queue.size() - m_queueStart; }

    // Closes once the queue has gone out; reads nothing meanwhile.
    void disconnectFromHost();
    // Closes at once, dropping the queue.
    void abort();

signals:
    void readyRead();
    void bytesWritten(qint64 bytes);
    void disconnected(); // once, when the connection is closed for any reason

private:
    void sendQueued();
    void closeNow();

    int m_fd = -1;
    QHostAddress m_peerAddress;
    quint16 m_peerPort = 0;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QByteArray m_queue;        // what the socket did not take yet
    qsizetype m_queueStart = 0; // of which this much has gone out
    bool m_closing = false;
};
