#include "server/request_turns.h"
#include "server/session.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <algorithm>
#include <vector>

namespace {
constexpr qint64 kDirectRunNs = 5'000'000;  // a statement that last ran longer goes to the pool
constexpr qsizetype kSlowStatements = 1024; // remembered at most, then forgotten all at once
constexpr int kRestMs = 500;               // how long an idle reader may keep its snapshot
} // namespace

RequestTurns::RequestTurns(BatchExecutor &executor, qsizetype requestMemoryBytes, qint64 awakeNs, QObject *parent)
    : QObject(parent), m_executor(executor), m_requestMemoryBytes(requestMemoryBytes), m_awake(awakeNs)
{
    m_pool.setMaxThreadCount(executor.readers() + 1);
    m_pool.setExpiryTimeout(-1); // warm workers: a request does not wait for a thread to start
    m_rest.setSingleShot(true);
    m_rest.setInterval(kRestMs);
    m_rest.callOnTimeout(this, [this] { m_executor.releaseSnapshots(); });
}

RequestTurns::~RequestTurns()
{
    m_pool.waitForDone();
}

RequestTurns::Lane RequestTurns::laneOf(const BatchRequest &request) const
{
    // A larger request is read in a reader lane: only then is its access known.
    const bool reads = request.larger() || request.access == BatchAccess::Reads;
    return reads && m_executor.readers() > 0 ? Lane::Reader : Lane::Writer;
}

bool RequestTurns::laneFree(Lane lane) const
{
    return lane == Lane::Reader ? m_readersBusy < m_executor.readers() : !m_writerBusy;
}

bool RequestTurns::memoryFor(const BatchRequest &request) const
{
    return m_requestMemoryTaken == 0 || m_requestMemoryTaken + request.runningBytes <= m_requestMemoryBytes;
}

void RequestTurns::enter(Session *session)
{
    if (!m_present.contains(session))
        m_present.append(session);
}

void RequestTurns::forget(Session *session)
{
    m_round.erase(std::remove(m_round.begin(), m_round.end(), session), m_round.end());
    for (auto it = m_readWrites.begin(); it != m_readWrites.end();) {
        if (it->session == session) {
            m_requestMemoryTaken -= it->request.runningBytes;
            it = m_readWrites.erase(it);
        } else {
            ++it;
        }
    }
    m_serving.remove(session);
    if (m_readOnHere == session)
        m_readOnHere = nullptr;
    m_present.removeOne(session);
}

std::vector<pollfd> RequestTurns::presentSockets(const Session *except) const
{
    std::vector<pollfd> sockets;
    for (const Session *other : m_present) {
        if (other != except)
            sockets.push_back({int(other->descriptor()), POLLIN, 0});
    }
    return sockets;
}

bool RequestTurns::othersOnTheirWay(const Session *session) const
{
    std::vector<pollfd> sockets = presentSockets(session);
    return !sockets.empty() && ::poll(sockets.data(), nfds_t(sockets.size()), 0) > 0;
}

void RequestTurns::stayAwakeForNextRequest(Session *served)
{
    // A reply still going out needs the event loop to send the rest.
    if (!idle() || !m_round.empty() || served->replyGoingOut())
        return;
    std::vector<pollfd> sockets = presentSockets(nullptr);
    if (sockets.empty() || m_awake.poll(sockets.data(), nfds_t(sockets.size()), 0) != 1)
        return;
    // Only the session just served has sent more: it reads on at once.
    // Whatever else came goes through the event loop as always.
    const auto ready = std::find_if(sockets.begin(), sockets.end(), [](const pollfd &s) { return s.revents != 0; });
    if (ready->fd == int(served->descriptor()))
        m_readOnHere = served;
}

bool RequestTurns::readOnHere(const Session *session)
{
    const bool mayReadOn = m_readOnHere == session;
    m_readOnHere = nullptr;
    return mayReadOn;
}

bool RequestTurns::direct(const Session *session) const
{
    const std::optional<QString> &statement = session->nextRequest().statement;
    return idle() && m_round.empty() && statement && !m_slowStatements.contains(*statement) && !othersOnTheirWay(session);
}

void RequestTurns::ask(Session *session)
{
    if (m_serving.contains(session) || std::find(m_round.begin(), m_round.end(), session) != m_round.end())
        return;
    if (direct(session))
        return runHere(session);
    m_round.push_back(session);
    dispatch();
}

void RequestTurns::dispatch()
{
    m_dispatchPosted = false;
    if (m_runningHere)
        return; // the request running here dispatches when it is done
    // A larger write that has been read holds its memory: it is next in the
    // writer lane.
    if (!m_writerBusy && !m_readWrites.empty()) {
        ReadWrite next = std::move(m_readWrites.front());
        m_readWrites.pop_front();
        start(next.session, Lane::Writer, std::move(next.request));
    }
    // Each pass starts the first session in the round whose lane is free
    // and, for a larger request, for which the memory has room.
    bool started = true;
    while (started) {
        started = false;
        bool largerWaits = false;
        for (auto it = m_round.begin(); it != m_round.end(); ++it) {
            const BatchRequest &request = (*it)->nextRequest();
            const Lane lane = laneOf(request);
            if (!laneFree(lane))
                continue;
            if (request.larger() && (largerWaits || !memoryFor(request))) {
                largerWaits = true;
                continue;
            }
            Session *session = *it;
            m_round.erase(it);
            if (direct(session))
                return runHere(session);
            m_requestMemoryTaken += request.runningBytes;
            start(session, lane, session->takeRequest());
            started = true;
            break;
        }
    }
}

void RequestTurns::dispatchSoon()
{
    // One pass of the event loop first, so other sessions' requests are read.
    if (!m_dispatchPosted) {
        m_dispatchPosted = true;
        QMetaObject::invokeMethod(this, &RequestTurns::dispatch, Qt::QueuedConnection);
    }
}

void RequestTurns::runHere(Session *session)
{
    BatchRequest request = session->takeRequest();
    m_serving.insert(session);
    m_runningHere = true;
    QElapsedTimer clock;
    clock.start();
    RequestOutcome outcome = run_request(m_executor, request);
    noteDuration(*request.statement, clock.nsecsElapsed());
    m_runningHere = false;
    restLater();
    m_serving.remove(session);
    session->deliver(std::move(outcome));
    serveNextOf(session);
    if (!m_round.empty())
        return dispatchSoon();
    stayAwakeForNextRequest(session);
}

void RequestTurns::start(Session *session, Lane lane, BatchRequest request)
{
    m_serving.insert(session);
    if (lane == Lane::Reader)
        ++m_readersBusy;
    else
        m_writerBusy = true;
    const QPointer<Session> target(session);
    m_pool.start([this, target, lane, request = std::move(request)]() mutable {
        std::optional<RequestOutcome> outcome = read_request(m_executor, request);
        if (!outcome && lane == Lane::Reader && request.access == BatchAccess::Writes) {
            // A larger request found to write: it goes to the writer lane.
            QMetaObject::invokeMethod(
                this, [this, target, request = std::move(request)]() mutable { readAsWrite(target, std::move(request)); },
                Qt::QueuedConnection);
            return;
        }
        QElapsedTimer clock;
        clock.start();
        if (!outcome)
            outcome = run_request(m_executor, request);
        const qint64 ns = clock.nsecsElapsed();
        // Only a statement read at once may ever run directly; a larger one
        // is not worth remembering (nor keeping).
        std::optional<QString> statement = request.larger() ? std::nullopt : std::move(request.statement);
        const qsizetype runningBytes = request.runningBytes;
        request = BatchRequest(); // a larger text goes before its memory is given back
        QMetaObject::invokeMethod(
            this,
            [this, target, lane, runningBytes, ns, statement = std::move(statement), outcome = std::move(*outcome)]() mutable {
                if (statement)
                    noteDuration(*statement, ns);
                finished(target, lane, runningBytes, std::move(outcome));
            },
            Qt::QueuedConnection);
    });
}

void RequestTurns::readAsWrite(const QPointer<Session> &session, BatchRequest request)
{
    --m_readersBusy;
    Session *s = session.data();
    if (s && m_serving.contains(s))
        m_readWrites.push_back({s, std::move(request)});
    else
        m_requestMemoryTaken -= request.runningBytes; // its session left meanwhile
    dispatch();
}

void RequestTurns::restLater()
{
    // Not restarted by every batch: a run of reads lets go of kept
    // snapshots every so often too. An idle server is not woken.
    if (!m_rest.isActive())
        m_rest.start();
}

void RequestTurns::noteDuration(const QString &statement, qint64 ns)
{
    // Its first run compiles it, and a busy machine slows any run: what
    // counts is the last one.
    if (ns <= kDirectRunNs) {
        m_slowStatements.remove(statement);
        return;
    }
    if (m_slowStatements.size() >= kSlowStatements)
        m_slowStatements.clear();
    m_slowStatements.insert(statement);
}

void RequestTurns::finished(const QPointer<Session> &session, Lane lane, qsizetype runningBytes, RequestOutcome outcome)
{
    if (lane == Lane::Reader)
        --m_readersBusy;
    else
        m_writerBusy = false;
    m_requestMemoryTaken -= runningBytes;
    restLater();
    if (Session *s = session.data()) {
        m_serving.remove(s);
        s->deliver(std::move(outcome));
        serveNextOf(s);
    }
    dispatch();
}

void RequestTurns::serveNextOf(Session *session)
{
    // Its next request waits for the end of the round.
    if (session->servable() && std::find(m_round.begin(), m_round.end(), session) == m_round.end())
        m_round.push_back(session);
}
