#include "wire/compression.h"
#include "wire/wire_error.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <zlib.h>

namespace wire {
namespace {

// One zlib stream per thread and direction, reset between messages: setting
// a stream up allocates and clears a few hundred KiB, which would cost more
// than compressing a typical request.
class Deflater {
public:
    Deflater() { m_ok = deflateInit(&stream, 1) == Z_OK; }
    ~Deflater() { deflateEnd(&stream); }
    z_stream *ready() { return m_ok && deflateReset(&stream) == Z_OK ? &stream : nullptr; }
    z_stream stream{};
private:
    bool m_ok = false;
};

class Inflater {
public:
    Inflater() { m_ok = inflateInit(&stream) == Z_OK; }
    ~Inflater() { inflateEnd(&stream); }
    z_stream *ready() { return m_ok && inflateReset(&stream) == Z_OK ? &stream : nullptr; }
    z_stream stream{};
private:
    bool m_ok = false;
};

// A small body travels as one stored block of a zlib stream: any inflater
// reads it, and it costs a copy and a checksum instead of setting up the
// compressor, which for a request of a hundred bytes costs more than the
// bytes it would save.
constexpr qsizetype kStoredHeadBytes = 2 + 5; // zlib header; block header with LEN and its complement
constexpr qsizetype kStoredTailBytes = 4;     // Adler-32 of the body

uLong adler_of(QByteArrayView plain)
{
    return adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(plain.data()), uInt(plain.size()));
}

void append_stored(QByteArray &out, QByteArrayView plain)
{
    const quint16 length = quint16(plain.size());
    const uLong checksum = adler_of(plain);
    const qsizetype at = out.size();
    out.resize(at + kStoredHeadBytes + plain.size() + kStoredTailBytes);
    auto *b = reinterpret_cast<uchar *>(out.data() + at);
    b[0] = 0x78; // deflate, 32 KiB window, no dictionary
    b[1] = 0x01;
    b[2] = 0x01; // last block, stored
    b[3] = uchar(length & 0xff);
    b[4] = uchar(length >> 8);
    b[5] = uchar(~length & 0xff);
    b[6] = uchar((~length >> 8) & 0xff);
    std::memcpy(b + kStoredHeadBytes, plain.data(), size_t(plain.size()));
    uchar *tail = b + kStoredHeadBytes + plain.size();
    for (int i = 0; i < 4; ++i)
        tail[i] = uchar((checksum >> (24 - 8 * i)) & 0xff);
}

// A stream of exactly the form append_stored writes, read without the
// inflater; anything else (nullopt) goes to zlib, which reads every form and
// names what is wrong.
std::optional<QByteArray> read_stored(QByteArrayView compressed, qsizetype maxSize)
{
    if (compressed.size() < kStoredHeadBytes + kStoredTailBytes)
        return std::nullopt;
    const auto *b = reinterpret_cast<const uchar *>(compressed.data());
    const quint16 length = quint16(b[3] | b[4] << 8);
    const quint16 complement = quint16(b[5] | b[6] << 8);
    if (b[0] != 0x78 || b[1] != 0x01 || b[2] != 0x01 || quint16(~length) != complement
        || compressed.size() != kStoredHeadBytes + length + kStoredTailBytes)
        return std::nullopt;
    if (length > maxSize)
        throw WireError(QStringLiteral("message body expands beyond %1 bytes").arg(maxSize));
    const QByteArrayView plain = compressed.sliced(kStoredHeadBytes, length);
    const uchar *tail = b + kStoredHeadBytes + length;
    const uLong stated = uLong(tail[0]) << 24 | uLong(tail[1]) << 16 | uLong(tail[2]) << 8 | uLong(tail[3]);
    if (adler_of(plain) != stated)
        throw WireError(QStringLiteral("message body does not expand (damaged or truncated)"));
    return plain.toByteArray();
}

} // namespace

QByteArray deflate_body(QByteArrayView plain)
{
    QByteArray out;
    append_deflated(out, plain);
    return out;
}

void append_deflated(QByteArray &out, QByteArrayView plain)
{
    if (plain.size() <= kStoredBodyBytes)
        return append_stored(out, plain);
    thread_local Deflater deflater;
    z_stream *stream = deflater.ready();
    if (!stream)
        throw WireError(QStringLiteral("cannot start compressing a message body"));
    const qsizetype at = out.size();
    out.resize(at + qsizetype(deflateBound(stream, uLong(plain.size()))));
    stream->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.data()));
    stream->avail_in = uInt(plain.size());
    stream->next_out = reinterpret_cast<Bytef *>(out.data() + at);
    stream->avail_out = uInt(out.size() - at);
    if (deflate(stream, Z_FINISH) != Z_STREAM_END)
        throw WireError(QStringLiteral("compressing a message body failed"));
    out.resize(at + qsizetype(stream->total_out));
}

QByteArray inflate_body(QByteArrayView compressed, qsizetype maxSize)
{
    return *inflate_body_within(compressed, maxSize, maxSize).plain;
}

InflatedBody inflate_body_within(QByteArrayView compressed, qsizetype maxSize, qsizetype keptBytes)
{
    if (std::optional<QByteArray> plain = read_stored(compressed, maxSize)) {
        const qsizetype size = plain->size();
        return {size <= keptBytes ? std::move(plain) : std::nullopt, size};
    }
    thread_local Inflater inflater;
    z_stream *stream = inflater.ready();
    if (!stream)
        throw WireError(QStringLiteral("cannot start expanding a message body"));
    stream->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data()));
    stream->avail_in = uInt(compressed.size());

    // Expanded in place, the room doubling as needed up to what is kept (one
    // byte past maxSize tells a body that is too large); past that the rest
    // only goes through a scratch buffer, to be checked and counted.
    const qsizetype keptRoom = std::min(keptBytes, maxSize + 1);
    QByteArray out(std::min(keptRoom, std::max<qsizetype>(4 * compressed.size(), 4096)), Qt::Uninitialized);
    char scratch[64 * 1024];
    qsizetype produced = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (produced == out.size() && produced < keptRoom)
            out.resize(std::min(keptRoom, 2 * out.size()));
        const bool keeping = produced < out.size();
        stream->next_out = reinterpret_cast<Bytef *>(keeping ? out.data() + produced : scratch);
        stream->avail_out = uInt(keeping ? out.size() - produced : qsizetype(sizeof scratch));
        const uInt room = stream->avail_out;
        rc = inflate(stream, Z_NO_FLUSH);
        const qsizetype added = qsizetype(room - stream->avail_out);
        produced += added;
        if (rc != Z_OK && rc != Z_STREAM_END)
            throw WireError(QStringLiteral("message body does not expand (damaged or truncated)"));
        if (produced > maxSize)
            throw WireError(QStringLiteral("message body expands beyond %1 bytes").arg(maxSize));
        if (rc == Z_OK && added == 0 && stream->avail_in == 0)
            throw WireError(QStringLiteral("message body is truncated"));
    }
    if (stream->avail_in != 0)
        throw WireError(QStringLiteral("message body has bytes after its end"));
    if (produced > keptBytes)
        return {std::nullopt, produced};
    out.truncate(produced);
    return {std::move(out), produced};
}

} // namespace wire
