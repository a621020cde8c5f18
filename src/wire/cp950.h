#pragma once
#include <QByteArray>
#include <QString>

namespace wire {

// Code page 950 (Big5 with the Windows extensions), strict both ways: a
// character the code page cannot hold, or bytes that do not read back, raise
// TextEncodingError naming what failed; nothing is replaced by "?".
QByteArray to_cp950(const QString &text);
// The same, written at the end of `out`; `out` is left as it was on an error.
void append_cp950(QByteArray &out, const QString &text);
QString from_cp950(QByteArrayView bytes);
// Learns the code page now (a few milliseconds) rather than at the first text
// beyond ASCII: a server calls it before it takes requests.
void prepare_cp950();

} // namespace wire
