/*
 * Implements the spin-then-sleep socket wait and the processor check through POSIX and Linux
 * calls.
 */
#include "wire/socket_wait.h"

#include <QElapsedTimer>
#include <sched.h>

namespace wire {

bool several_processors()
{
    cpu_set_t usable;
    CPU_ZERO(&usable);
    // pid 0 means the calling thread; a failed call counts as a single processor.
    return ::sched_getaffinity(0, sizeof usable, &usable) == 0 && CPU_COUNT(&usable) > 1;
}

int poll_awake(pollfd *sockets, nfds_t count, int timeoutMs, qint64 awakeNs)
{
    if (awakeNs > 0) {
        QElapsedTimer awake;
        awake.start();
        do {
            // A zero timeout checks without sleeping. Any result other than 0, including -1 for an
            // error, ends the awake phase.
            const int ready = ::poll(sockets, count, 0);
            if (ready != 0)
                return ready;
        } while (awake.nsecsElapsed() < awakeNs);
    }
    // The full timeoutMs is still waited after the awake phase, not what is left of it.
    return ::poll(sockets, count, timeoutMs);
}

} // namespace wire
