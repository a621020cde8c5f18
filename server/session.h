#pragma once
#include "server/batch_request.h"
#include "server/login_exchange.h"
#include "server/login_throttle.h"
#include "server/peer_socket.h"
#include "wire/frame.h"

#include <QObject>
#include <QTimer>
#include <deque>

class BatchExecutor;
class RequestTurns;

// What a peer may cost the server before and after its log-in.
struct ConnectionLimits {
    qsizetype loginFrameBytes = 8 * 1024;           // a frame before log-in, compressed and expanded
    int loginTimeoutMs = 5000;                      // from connecting to the proof of a log-in
    int stalledFrameTimeoutMs = 10000;              // without a byte while a frame is unfinished
    int maxAwaitingLogin = 64;                      // connections held that have not logged in
    qsizetype queuedRequestBytes = 4 * 1024 * 1024; // requests of a session waiting for their turn (past one)
    int queuedRequests = 256;                       // and their number
    qsizetype readAtOnceBytes = 256 * 1024;         // larger requests wait compressed and are read in their turn
    qsizetype requestMemoryBytes = 256 * 1024 * 1024; // what those being read and run at once may take, server-wide
    qsizetype unreadReplyBytes = 4 * 1024 * 1024;   // replies the peer has not read: past this it is not served
    int unreadReplyTimeoutMs = 30000;               // how long it may stay past that before it is closed
    int closeTimeoutMs = 5000;                      // for a closed session's last bytes to go out
};

// What every session shares: accounts, policy, limits, the executor, the
// turns its requests take and the log-in throttle.
struct SessionContext {
    AccountStore &accounts;
    LoginPolicy policy;
    ConnectionLimits limits;
    BatchExecutor &executor;
    RequestTurns &turns;
    QByteArray decoySecret; // salts of unknown accounts are derived from it
    LoginThrottle throttle;
    int awaitingLogin = 0;  // sessions not yet logged in
};

// One client connection: log-in first, then open and execute requests,
// which wait for their turn (RequestTurns) and run in the order sent. What a
// session may hold is bounded both ways: past its queued requests it reads
// no further (the peer waits in TCP), past its unread replies it is not
// served, and closed if it stays so. Any break of the protocol closes this
// connection only.
class Session : public QObject {
    Q_OBJECT
public:
    Session(PeerSocket *socket, SessionContext &context, int number, QObject *parent);
    ~Session() override;

    // For the turns: whether a request waits and the session may be served
    // (logged in, its client reading its replies); the next request; its
    // reply. The socket tells whether more is on its way.
    bool servable() const;
    const BatchRequest &nextRequest() const { return m_requests.front(); }
    BatchRequest takeRequest();
    void deliver(RequestOutcome outcome);
    qintptr descriptor() const { return m_socket->descriptor(); }
    bool replyGoingOut() const { return m_socket->bytesToWrite() > 0; }

private:
    // Judging: the proof is in; the verdict waits for the throttle.
    enum class State { AwaitLoginStart, AwaitProof, Judging, LoggedIn, Closing };

    void readFrames();
    void readOnce();
    bool readSocket(); // false when the peer has gone
    void peerGone();
    void onStalled();
    void onBytesWritten();
    void handle(wire::Frame frame);
    void judge(const wire::Proof &proof, quint32 requestId);
    void sendVerdict(const wire::Verdict &verdict, quint32 requestId);
    void refuseRequest(const wire::Frame &frame);
    void loggedIn();
    void closeWith(const QString &reason);
    void abortWith(const QString &reason); // without sending what is queued
    void leaveAwaitingLogin();
    bool requestsFull() const;
    bool repliesUnread() const;

    PeerSocket *m_socket;
    SessionContext &m_context;
    int m_number;
    State m_state = State::AwaitLoginStart;
    bool m_awaitingLogin = true;
    wire::FrameReader m_reader;
    LoginExchange m_login;
    QTimer m_loginDeadline;
    QTimer m_stallDeadline;
    QTimer m_unreadDeadline;
    QTimer m_verdictDelay;
    std::deque<BatchRequest> m_requests;
    qsizetype m_queuedBytes = 0;
    bool m_readingPaused = false;
};
