#include "wire/compression.h"
#include "wire/wire_error.h"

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

    QByteArray out;
    char chunk[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        stream->next_out = reinterpret_cast<Bytef *>(chunk);
        stream->avail_out = sizeof chunk;
        rc = inflate(stream, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(sizeof chunk - stream->avail_out);
        if (rc != Z_OK && rc != Z_STREAM_END)
            throw WireError(QStringLiteral("message body does not expand (damaged or truncated)"));
        if (out.size() + produced > maxSize)
            throw WireError(QStringLiteral("message body expands beyond %1 bytes").arg(maxSize));
        out.append(chunk, produced);
        if (rc == Z_OK && produced == 0 && stream->avail_in == 0)
            throw WireError(QStringLiteral("message body is truncated"));
    }
    if (stream->avail_in != 0)
        throw WireError(QStringLiteral("message body has bytes after its end"));
    return out;
}

} // namespace wire
