#include "wire/awake_wait.h"
#include "wire/socket_wait.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace wire {

namespace {
constexpr int kMissesBeforeRest = 2;           // one slow statement among quick ones does not count
constexpr qint64 kFirstRestNs = 1'000'000;
constexpr qint64 kLongestRestNs = 128'000'000;
constexpr qint64 kLoadLookNs = 100'000'000;    // a read of /proc/loadavg costs a few system calls

// The fourth field of /proc/loadavg, "R/T": R threads are ready to run or
// running, machine-wide.
bool machine_oversubscribed()
{
    FILE *file = std::fopen("/proc/loadavg", "re");
    if (!file)
        return false;
    double one = 0, five = 0, fifteen = 0;
    int ready = 0;
    const bool read = std::fscanf(file, "%lf %lf %lf %d/", &one, &five, &fifteen, &ready) == 4;
    std::fclose(file);
    return read && ready > ::sysconf(_SC_NPROCESSORS_ONLN);
}

qint64 steady_now_ns()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.nsecsElapsed();
}
} // namespace

AwakeMachine this_machine()
{
    return AwakeMachine{several_processors(), steady_now_ns, machine_oversubscribed};
}

AwakeWait::AwakeWait(qint64 windowNs, AwakeMachine machine)
    : m_windowNs(std::max<qint64>(windowNs, 0)), m_machine(std::move(machine)), m_restNs(kFirstRestNs)
{
}

qint64 AwakeWait::awakeNs()
{
    if (m_windowNs == 0 || !m_machine.severalProcessors)
        return 0;
    const qint64 now = m_machine.nowNs();
    if (now < m_restUntilNs)
        return 0;
    if (now >= m_nextLoadLookNs) {
        m_crowded = m_machine.oversubscribed();
        m_nextLoadLookNs = now + kLoadLookNs;
    }
    return m_crowded ? 0 : m_windowNs;
}

void AwakeWait::answered(bool withinWindow)
{
    if (withinWindow) {
        m_misses = 0;
        m_restNs = kFirstRestNs;
        return;
    }
    // Past the first rest each miss is a lone try that failed: rest longer.
    if (++m_misses < kMissesBeforeRest)
        return;
    m_restUntilNs = m_machine.nowNs() + m_restNs;
    m_restNs = std::min(2 * m_restNs, kLongestRestNs);
}

int AwakeWait::poll(pollfd *sockets, nfds_t count, int timeoutMs)
{
    if (const qint64 awake = awakeNs(); awake > 0) {
        const int ready = poll_awake(sockets, count, 0, awake);
        answered(ready != 0);
        if (ready != 0 || timeoutMs == 0)
            return ready;
    }
    return ::poll(sockets, count, timeoutMs);
}

} // namespace wire
