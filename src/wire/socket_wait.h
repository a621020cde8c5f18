#pragma once
#include <QtGlobal>
#include <poll.h>

namespace wire {

// Waits up to `timeoutMs` for one of `sockets` to become readable, as poll()
// does, but spends the first `awakeNs` looking without sleeping: on loopback
// a reply or the next request often comes within microseconds, and being put
// to sleep and woken for it costs more than the wait itself. Returns what
// poll() returns.
int poll_awake(pollfd *sockets, nfds_t count, int timeoutMs, qint64 awakeNs);

// Whether this thread may run on more than one processor. On a single one
// the other side could not run while a waiter stays awake (AwakeWait asks
// this when it is made).
bool several_processors();

} // namespace wire
