#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace wire {

// Bodies up to this size travel uncompressed, as a stored block.
constexpr qsizetype kStoredBodyBytes = 2048;

// Message bodies travel as zlib streams: at level 1, or a stored block when
// small.
QByteArray deflate_body(QByteArrayView plain);
// The same, written at the end of `out` (a frame being put together).
void append_deflated(QByteArray &out, QByteArrayView plain);

// Expands one complete zlib stream of at most maxSize bytes; throws WireError
// on a damaged or truncated stream, trailing bytes or a larger result.
QByteArray inflate_body(QByteArrayView compressed, qsizetype maxSize);

// A body checked all through, and kept only when it expands to at most
// keptBytes; a larger one is only measured.
struct InflatedBody {
    std::optional<QByteArray> plain;
    qsizetype size = 0;
};
InflatedBody inflate_body_within(QByteArrayView compressed, qsizetype maxSize, qsizetype keptBytes);

} // namespace wire
