#pragma once
// What another process holds in memory, from /proc/PID/status, in KiB (0
// when it cannot be read).
#include <QtGlobal>

qint64 resident_kib(qint64 pid); // VmRSS: resident now
// VmHWM: resident at the most since reset_resident_peak (or the start, where
// the kernel does not allow a reset, which is no larger than an idle peak).
qint64 resident_peak_kib(qint64 pid);
void reset_resident_peak(qint64 pid); // the peak starts again from what is resident now
