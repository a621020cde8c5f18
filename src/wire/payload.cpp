/*
 * Writes message fields into a growing byte array and reads them back from one, checking every
 * read against the bytes left. The writer appends big-endian integers and length-prefixed strings
 * in call order. The reader keeps a position, m_pos, which each read moves forward through take().
 * Fields must therefore be read in the same order and types as they were written, and expectEnd
 * confirms nothing is left over. Texts go through the cp950 helpers. A nullable text is a flag, 1
 * for null, followed by the text only when it is present.
 */
#include "wire/payload.h"
#include "wire/cp950.h"
#include "wire/wire_error.h"

#include <QtEndian>

namespace wire {

void PayloadWriter::u8(quint8 value)
{
    m_data.append(char(value));
}

void PayloadWriter::u32(quint32 value)
{
    char raw[4];
    qToBigEndian(value, raw);
    m_data.append(raw, 4);
}

void PayloadWriter::i64(qint64 value)
{
    char raw[8];
    qToBigEndian(value, raw);
    m_data.append(raw, 8);
}

void PayloadWriter::bytes(const QByteArray &value)
{
    u32(quint32(value.size()));
    m_data.append(value);
}

void PayloadWriter::text(const QString &value)
{
    // Encoded in place after room for its length, which follows once known.
    const qsizetype at = m_data.size();
    // Placeholder for the length. If encoding throws, the array is cut back to `at`, so a failed
    // text leaves the writer as it was before the call.
    u32(0);
    try {
        append_cp950(m_data, value);
    } catch (...) {
        m_data.resize(at);
        throw;
    }
    // The length is everything after the 4-byte slot: with at = 10 and a size of 17 after
    // encoding, 3 bytes of text are recorded.
    qToBigEndian(quint32(m_data.size() - at - 4), m_data.data() + at);
}

void PayloadWriter::nullableText(const std::optional<QString> &value)
{
    // The flag comes first and is 1 for no text, so a null costs 1 byte and a present text 1 + 4 +
    // its encoded length.
    boolean(!value.has_value());
    if (value)
        text(*value);
}

const char *PayloadReader::take(qsizetype size)
{
    // Comparing against the bytes remaining, rather than adding size to m_pos, cannot overflow. A
    // size of zero passes and returns the current position without moving it.
    if (size < 0 || m_data.size() - m_pos < size)
        throw WireError(QStringLiteral("message is truncated"));
    const char *at = m_data.constData() + m_pos;
    m_pos += size;
    return at;
}

quint8 PayloadReader::u8()
{
    return quint8(*take(1));
}

quint32 PayloadReader::u32()
{
    return qFromBigEndian<quint32>(take(4));
}

qint64 PayloadReader::i64()
{
    return qFromBigEndian<qint64>(take(8));
}

bool PayloadReader::boolean()
{
    const quint8 value = u8();
    if (value > 1)
        throw WireError(QStringLiteral("flag holds %1 instead of 0 or 1").arg(value));
    return value == 1;
}

QByteArray PayloadReader::bytes()
{
    return bytesView().toByteArray();
}

QByteArrayView PayloadReader::bytesView()
{
    const quint32 size = u32();
    if (qsizetype(size) > m_data.size() - m_pos)
        throw WireError(QStringLiteral("message is truncated"));
    return QByteArrayView(take(qsizetype(size)), qsizetype(size));
}

QString PayloadReader::text()
{
    // Decoded where it lies: a statement's bytes are not copied first.
    return from_cp950(bytesView());
}

std::optional<QString> PayloadReader::nullableText()
{
    if (boolean())
        return std::nullopt;
    return text();
}

quint32 PayloadReader::count(qsizetype minItemBytes)
{
    const quint32 n = u32();
    // Dividing the remaining bytes, rather than multiplying n, cannot overflow: with 10 bytes left
    // and minItemBytes 4, at most 2 items pass, so a count of 3 throws. A minItemBytes of 0 or
    // less skips the check.
    if (minItemBytes > 0 && qsizetype(n) > (m_data.size() - m_pos) / minItemBytes)
        throw WireError(QStringLiteral("message announces %1 items but is too short for them").arg(n));
    return n;
}

void PayloadReader::expectEnd() const
{
    // Trailing bytes count as an error rather than being ignored.
    if (m_pos != m_data.size())
        throw WireError(QStringLiteral("message has %1 unexpected bytes at its end").arg(m_data.size() - m_pos));
}

} // namespace wire
