#include "wire/compression.h"
#include "wire/wire_error.h"

#include <zlib.h>

namespace wire {

QByteArray deflate_body(const QByteArray &plain)
{
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                             reinterpret_cast<const Bytef *>(plain.constData()), uLong(plain.size()), 1);
    if (rc != Z_OK)
        throw WireError(QStringLiteral("compression failed (zlib error %1)").arg(rc));
    out.resize(qsizetype(size));
    return out;
}

QByteArray inflate_body(const QByteArray &compressed, qsizetype maxSize)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw WireError(QStringLiteral("cannot start expanding a message body"));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());

    QByteArray out;
    char chunk[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        rc = inflate(&stream, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(sizeof chunk - stream.avail_out);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&stream);
            throw WireError(QStringLiteral("message body does not expand (damaged or truncated)"));
        }
        if (out.size() + produced > maxSize) {
            inflateEnd(&stream);
            throw WireError(QStringLiteral("message body expands beyond %1 bytes").arg(maxSize));
        }
        out.append(chunk, produced);
        if (rc == Z_OK && produced == 0 && stream.avail_in == 0) {
            inflateEnd(&stream);
            throw WireError(QStringLiteral("message body is truncated"));
        }
    }
    const bool trailing = stream.avail_in != 0;
    inflateEnd(&stream);
    if (trailing)
        throw WireError(QStringLiteral("message body has bytes after its end"));
    return out;
}

} // namespace wire
