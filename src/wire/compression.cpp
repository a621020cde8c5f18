#include "wire/compression.h"
#include "wire/wire_error.h"

#include <algorithm>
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
QByteArray stored_stream(const QByteArray &plain)
{
    const quint16 length = quint16(plain.size());
    const uLong checksum = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(plain.constData()), uInt(plain.size()));
    QByteArray out;
    out.reserve(2 + 5 + plain.size() + 4);
    out.append(char(0x78)).append(char(0x01));                 // deflate, 32 KiB window, no dictionary
    out.append(char(0x01));                                     // last block, stored
    out.append(char(length & 0xff)).append(char(length >> 8)); // LEN, then its complement
    out.append(char(~length & 0xff)).append(char((~length >> 8) & 0xff));
    out.append(plain);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((checksum >> shift) & 0xff));
    return out;
}

} // namespace

QByteArray deflate_body(const QByteArray &plain)
{
    if (plain.size() <= kStoredBodyBytes)
        return stored_stream(plain);
    thread_local Deflater deflater;
    z_stream *stream = deflater.ready();
    if (!stream)
        throw WireError(QStringLiteral("cannot start compressing a message body"));
    QByteArray out(qsizetype(deflateBound(stream, uLong(plain.size()))), Qt::Uninitialized);
    stream->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream->avail_in = uInt(plain.size());
    stream->next_out = reinterpret_cast<Bytef *>(out.data());
    stream->avail_out = uInt(out.size());
    if (deflate(stream, Z_FINISH) != Z_STREAM_END)
        throw WireError(QStringLiteral("compressing a message body failed"));
    out.resize(qsizetype(stream->total_out));
    return out;
}

QByteArray inflate_body(const QByteArray &compressed, qsizetype maxSize)
{
    thread_local Inflater inflater;
    z_stream *stream = inflater.ready();
    if (!stream)
        throw WireError(QStringLiteral("cannot start expanding a message body"));
    stream->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream->avail_in = uInt(compressed.size());

    // Expanded in place, the room doubling as needed: one byte past maxSize
    // tells a body that is too large.
    QByteArray out(std::min(maxSize + 1, std::max<qsizetype>(4 * compressed.size(), 4096)), Qt::Uninitialized);
    qsizetype produced = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (produced == out.size())
            out.resize(std::min(maxSize + 1, 2 * out.size()));
        stream->next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        stream->avail_out = uInt(out.size() - produced);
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
    out.truncate(produced);
    return out;
}

} // namespace wire
