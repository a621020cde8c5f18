#pragma once
#include <QtGlobal>
#include <functional>
#include <poll.h>

namespace wire {

// How long either side stays awake for the other by default.
inline constexpr qint64 kDefaultAwakeNs = 50'000;

// What the choice to stay awake reads from the machine; tests give their own.
struct AwakeMachine {
    bool severalProcessors = true;        // this process may run on more than one
    std::function<qint64()> nowNs;        // a steady clock
    std::function<bool()> oversubscribed; // more threads ready to run than the machine has processors
};
// This machine: the process's processors, a steady clock, /proc/loadavg.
AwakeMachine this_machine();

// One waiter's choice between staying awake for a socket (looking without
// sleeping, poll_awake) for up to a window and going to sleep at once.
//
// Awake pays when the other side answers within the window: no sleep and
// wake-up on either side. When it does not, the waiter has only burnt a
// processor, which on a busy machine the other side (or anyone) needed. So
// a waiter stays awake only while its recent waits were answered within the
// window: after a few misses in a row it rests, sleeping at once, and then
// tries one awake wait again; each further miss doubles the rest. It never
// stays awake on a single processor (the other side could not run
// meanwhile), nor while the machine has more threads ready to run than
// processors, which it looks up now and then, not on every wait.
class AwakeWait {
public:
    // A window of 0 never stays awake.
    explicit AwakeWait(qint64 windowNs = 0, AwakeMachine machine = this_machine());

    // How long the next wait may stay awake: the window, or 0.
    qint64 awakeNs();
    // What a wait that stayed awake saw: an answer within the window or none.
    void answered(bool withinWindow);

    // Waits as poll() does, awake first when awakeNs() allows, and notes
    // whether the answer came within the window.
    int poll(pollfd *sockets, nfds_t count, int timeoutMs);

private:
    qint64 m_windowNs;
    AwakeMachine m_machine;
    int m_misses = 0;        // awake waits in a row that were not answered
    qint64 m_restNs;         // the next rest's length
    qint64 m_restUntilNs = 0;
    qint64 m_nextLoadLookNs = 0;
    bool m_crowded = false; // as of the last look at the machine's load
};

} // namespace wire
