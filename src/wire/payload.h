#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace wire {

// Payload fields: big-endian integers, u32-length byte strings, texts as
// u32-length code page 950, nullable texts behind a null flag.
class PayloadWriter {
public:
    PayloadWriter() { m_data.reserve(256); } // most messages fit: one allocation, not a growth per field
    void u8(quint8 value);
    void u32(quint32 value);
    void i64(qint64 value);
    void boolean(bool value) { u8(value ? 1 : 0); }
    void bytes(const QByteArray &value);
    void text(const QString &value); // throws TextEncodingError
    void nullableText(const std::optional<QString> &value);
    const QByteArray &data() const { return m_data; }

private:
    QByteArray m_data;
};

// Reads what PayloadWriter wrote; a short, malformed or undecodable field
// throws WireError.
class PayloadReader {
public:
    explicit PayloadReader(const QByteArray &data) : m_data(data) {}
    quint8 u8();
    quint32 u32();
    qint64 i64();
    bool boolean();
    QByteArray bytes();
    QString text();
    std::optional<QString> nullableText();
    // A count of items that each take at least minItemBytes: refused when
    // the payload cannot hold that many, so no huge allocation follows.
    quint32 count(qsizetype minItemBytes);
    void expectEnd() const;

private:
    const char *take(qsizetype size);
    QByteArrayView bytesView(); // a u32-length byte string, in place
    QByteArray m_data;
    qsizetype m_pos = 0;
};

} // namespace wire
