#pragma once
// The awake waits of both sides as a benchmark argument: adaptive (the
// server's and the client's defaults) or off (`serve --awake-us 0` and
// KESTROVA_AWAKE_US=0 for the client, read when it connects).
#include <QStringList>
#include <cstdlib>

enum class AwakeWaits { Off = 0, Adaptive = 1 };

// The serve options for the server of a run; sets the client's side as well.
inline QStringList awake_waits(AwakeWaits waits)
{
    if (waits == AwakeWaits::Off) {
        ::setenv("KESTROVA_AWAKE_US", "0", 1);
        return {QStringLiteral("--awake-us"), QStringLiteral("0")};
    }
    ::unsetenv("KESTROVA_AWAKE_US");
    return {};
}
