#pragma once
#include <QByteArray>

namespace wire {

// Message bodies travel as zlib streams at level 1.
QByteArray deflate_body(const QByteArray &plain);

// Expands one complete zlib stream of at most maxSize bytes; throws WireError
// on a damaged or truncated stream, trailing bytes or a larger result.
QByteArray inflate_body(const QByteArray &compressed, qsizetype maxSize);

} // namespace wire
