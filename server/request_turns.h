#pragma once
#include <QObject>
#include <deque>

class Session;

// Requests of all sessions run one at a time, and the sessions take turns:
// one request of a session, then one of each other session that has one
// waiting. The event loop runs between two requests, so requests that
// arrive meanwhile join the round and a session that goes leaves it with
// what it had queued.
class RequestTurns : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The session has a request waiting; it joins the end of the round
    // unless it is in it already.
    void ask(Session *session);
    // The session leaves the round (it closed or went).
    void forget(Session *session);

private:
    void runNext();

    std::deque<Session *> m_waiting;
    bool m_scheduled = false;
};
