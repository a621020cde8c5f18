#pragma once
// What a process (the served kestrova-server) holds in memory, from
// /proc/PID/status, for the tests and benchmarks that bound it.
#include <QByteArrayView>
#include <QtGlobal>

// A figure of /proc/PID/status in KiB: VmRSS (resident now) or VmHWM
// (resident at the most since the peak was last reset); 0 when unreadable.
qint64 status_kib(qint64 pid, QByteArrayView field);

qint64 resident_kib(qint64 pid);

// VmHWM starts again from VmRSS; where the kernel does not allow it, VmHWM
// keeps the peak since the start, which is no larger than an idle peak.
void reset_peak(qint64 pid);
