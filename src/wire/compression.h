#pragma once
#include <QByteArray>

namespace wire {

// Bodies up to this size travel uncompressed, as a stored block.
constexpr qsizetype kStoredBodyBytes = 2048;

// Message bodies travel as zlib streams: at level 1, or a stored block when
// small.
QByteArray deflate_body(const QByteArray &plain);

// Expands one complete zlib stream of at most maxSize bytes; throws WireError
// on a damaged or truncated stream, trailing bytes or a larger result.
QByteArray inflate_body(const QByteArray &compressed, qsizetype maxSize);

} // namespace wire
