#pragma once
#include "server/batch_executor.h"
#include "server/batch_request.h"
#include "wire/awake_wait.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <deque>
#include <poll.h>
#include <vector>

class Session;

// Where and when the requests of all sessions run.
//
// Direct path: when nothing runs, no session waits and no other session has
// bytes on their way, a request runs at once on the thread that read it and
// its reply is written at once; unless its statement was slow when it last
// ran, which would keep that thread from reading other sessions' requests.
//
// After a direct reply, while nothing else runs or waits, the thread looks
// at every logged-in session's socket for a moment before it sleeps, as long
// as such looks keep finding a request (wire::AwakeWait): a client in a run
// of requests sends its next one within microseconds. When only the session
// just served has sent more, it reads on at once (readOnHere); whatever else
// arrives is read through the event loop, so no session is passed over.
//
// Otherwise the sessions take turns: one request of a session, then one of
// each other session that has one waiting, each on a worker of the pool.
// Batches that only read run side by side, up to the executor's readers;
// batches that write run one at a time, beside them. A session has one
// request running at most, so its requests keep their order.
//
// A larger request (read only when its turn comes) starts in a reader lane,
// where it is expanded and read and its access found: a read runs on there,
// beside the writer; a write then waits in the writer lane, ahead of the
// round, and runs there alone. With no readers it is read and run in the
// writer lane. Larger requests start only while what those already started
// take (BatchRequest::runningBytes, counted from their start to their end)
// leaves room for theirs in the request memory, so they run side by side
// within it; one larger than all of it starts when it would be alone. One
// that waits for room is not passed by other larger ones.
//
// At the latest half a second after a batch, the executor's idle readers
// let their kept snapshots go.
class RequestTurns : public QObject {
    Q_OBJECT
public:
    // `requestMemoryBytes`: what the larger requests running at once may take;
    // `awakeNs`: how long a direct reply's thread may stay awake for the next
    // request, 0 never.
    RequestTurns(BatchExecutor &executor, qsizetype requestMemoryBytes, qint64 awakeNs, QObject *parent = nullptr);
    ~RequestTurns() override; // waits for the requests still running

    // The session is servable (Session::servable): it joins the round,
    // unless it is in it or being served already.
    void ask(Session *session);
    // A logged-in session, whose socket counts when looking for other
    // requests on their way.
    void enter(Session *session);
    // The session leaves (closed or gone), with what it had queued.
    void forget(Session *session);
    // Asked once the session has handled what it read: whether its next
    // request came while its reply's thread stayed awake, and nothing else
    // did, so that it reads on without a pass of the event loop.
    bool readOnHere(const Session *session);

private:
    enum class Lane { Reader, Writer };
    Lane laneOf(const BatchRequest &request) const;
    bool laneFree(Lane lane) const;
    bool memoryFor(const BatchRequest &request) const;
    bool idle() const { return !m_runningHere && m_readersBusy == 0 && !m_writerBusy; }
    bool direct(const Session *session) const;
    std::vector<pollfd> presentSockets(const Session *except) const;
    bool othersOnTheirWay(const Session *session) const;
    void stayAwakeForNextRequest(Session *served);
    void dispatch();
    void dispatchSoon();
    void runHere(Session *session);
    void start(Session *session, Lane lane, BatchRequest request);
    void readAsWrite(const QPointer<Session> &session, BatchRequest request);
    void finished(const QPointer<Session> &session, Lane lane, qsizetype runningBytes, RequestOutcome outcome);
    void serveNextOf(Session *session);
    void noteDuration(const QString &statement, qint64 ns);
    void restLater();

    BatchExecutor &m_executor;
    const qsizetype m_requestMemoryBytes;
    qsizetype m_requestMemoryTaken = 0; // by the larger requests started and not finished
    struct ReadWrite {
        Session *session;
        BatchRequest request;
    };
    std::deque<ReadWrite> m_readWrites; // larger requests read in a reader lane and found to write
    wire::AwakeWait m_awake; // for the next request after a direct reply
    QThreadPool m_pool;
    QTimer m_rest; // lets the executor drop what it keeps between batches
    std::deque<Session *> m_round;
    QSet<Session *> m_serving; // a request of the session runs
    QList<Session *> m_present;
    const Session *m_readOnHere = nullptr; // its next request came while the thread stayed awake
    QSet<QString> m_slowStatements; // took longer than a direct run may when they last ran
    int m_readersBusy = 0;
    bool m_writerBusy = false;
    bool m_runningHere = false;
    bool m_dispatchPosted = false;
};
