#pragma once
// The request path of ClientSocket, shared by ClientDataSet only.
#include "middleware/client_socket.h"
#include "wire/awake_wait.h"
#include "wire/frame.h"
#include "wire/messages.h"

#include <QHash>
#include <QPointer>
#include <QTcpSocket>

class QEventLoop;

enum class RequestKind { Open, Exec };

// What a request brought back: the first result set (open) and completion.
struct RequestReply {
    wire::ResultMessage result;
    wire::DoneMessage done;
};

struct ClientSocket::Impl {
    explicit Impl(ClientSocket *owner) : q(owner) {}
    ~Impl();

    // Sends one batch and waits for its answer in a nested event loop that
    // holds back user input. Throws ConnectionError (not open, dropped,
    // text code page 950 cannot hold) or ServerError.
    RequestReply request(RequestKind kind, const QString &statement);

    // Accepting: the server accepted; the verdict is being reported and the
    // connection does not count as open yet.
    enum class State { Closed, Connecting, AwaitChallenge, AwaitVerdict, Accepting, Open };

    void connectToServer();
    void close();
    void onConnected();
    void onReadyRead();
    void processFrames();
    void handleFrame(const wire::Frame &frame);
    void handleChallenge(const wire::Frame &frame);
    void handleVerdict(const wire::Frame &frame);
    void handleReply(const wire::Frame &frame);
    void send(const QByteArray &bytes);
    void dropConnection(const QString &reason); // closes and ends every waiting request

    // One request waiting for its answer.
    struct Pending {
        explicit Pending(RequestKind requestKind) : kind(requestKind) {}
        RequestKind kind;
        RequestReply reply;
        bool finished = false;
        std::optional<QString> serverError;
        std::optional<QString> connectionError;
        QEventLoop *loop = nullptr;
    };
    void finish(Pending &pending);
    // Waits a few milliseconds on the socket alone, handling what comes.
    void quickWait(Pending &waiting);
    // Up to timeoutMs for bytes, read straight into the frame reader; false
    // when none came. A closed or broken connection is left to Qt to report.
    bool readNow(int timeoutMs);

    ClientSocket *q;
    QString address;
    quint16 port = 0;
    QString userName;
    QString password;
    QString applicationName;
    QString applicationVersion;

    State state = State::Closed;
    QPointer<QTcpSocket> socket;
    wire::FrameReader reader;
    bool processingScheduled = false;
    bool quickWaiting = false; // frames read meanwhile are handled by the waiting request
    wire::AwakeWait awakeForReply; // whether the quick wait looks for a reply before it sleeps
    QByteArray clientNonce;
    QByteArray expectedServerSignature;
    quint32 nextRequestId = 1;
    QHash<quint32, Pending *> pending;
};
