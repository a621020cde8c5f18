/*
 * Reads a process's memory figures from the Linux proc status file and restarts its peak through
 * clear_refs.
 */
#include "tests/support/process_memory.h"

#include <QByteArrayView>
#include <QFile>

namespace {

qint64 status_kib(qint64 pid, QByteArrayView field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // A line such as "VmRSS:   12345 kB" gives 12345. The colon check keeps the field from
        // matching a longer name that starts with it.
        if (line.startsWith(field) && line.at(field.size()) == ':')
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

} // namespace

qint64 resident_kib(qint64 pid)
{
    return status_kib(pid, "VmRSS");
}

qint64 resident_peak_kib(qint64 pid)
{
    return status_kib(pid, "VmHWM");
}

void reset_resident_peak(qint64 pid)
{
    QFile clearRefs(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}
