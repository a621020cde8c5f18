#include "wire/cp950.h"
#include "wire/wire_error.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace wire {
namespace {

constexpr const char *kCodePage = "windows-950";

// One conversion each way; a result counts only when it reads back to what
// was given, which also rules out best-fit substitutions.
bool encode_exactly(QStringView text, QByteArray &out)
{
    QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
    out = encoder.encode(text);
    if (encoder.hasError())
        return false;
    QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    const QString back = decoder.decode(out);
    return !decoder.hasError() && back == text;
}

bool decode_exactly(QByteArrayView bytes, QString &out)
{
    QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    out = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
    const QByteArray back = encoder.encode(out);
    return !encoder.hasError() && back == bytes;
}

QString describe_character(char32_t codePoint)
{
    const QString code = QStringLiteral("U+%1").arg(uint(codePoint), 4, 16, QLatin1Char('0')).toUpper();
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        return QStringLiteral("a lone surrogate (%1)").arg(code);
    return QStringLiteral("'%1' (%2)").arg(QString::fromUcs4(&codePoint, 1), code);
}

// Walks the text one character at a time to name the first one that fails.
[[noreturn]] void refuse_text(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype width = (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const QStringView one = QStringView(text).mid(i, width);
        QByteArray ignored;
        if (!encode_exactly(one, ignored)) {
            const char32_t codePoint = width == 2 ? QChar::surrogateToUcs4(one.at(0), one.at(1)) : one.at(0).unicode();
            throw TextEncodingError(QStringLiteral("The character %1 at position %2 cannot be written in code page 950.")
                                        .arg(describe_character(codePoint))
                                        .arg(i + 1));
        }
        i += width;
    }
    throw TextEncodingError(QStringLiteral("The text cannot be written in code page 950."));
}

[[noreturn]] void refuse_bytes(const QByteArray &bytes)
{
    // Big5 characters are one byte or two; find the first unit that reads as neither.
    qsizetype i = 0;
    QString ignored;
    while (i < bytes.size()) {
        if (i + 1 < bytes.size() && decode_exactly(QByteArrayView(bytes).sliced(i, 2), ignored))
            i += 2;
        else if (decode_exactly(QByteArrayView(bytes).sliced(i, 1), ignored))
            i += 1;
        else
            break;
    }
    throw TextEncodingError(QStringLiteral("The bytes %1 at offset %2 are not valid code page 950 text.")
                                .arg(QString::fromLatin1(bytes.mid(i, 2).toHex(' ')))
                                .arg(i));
}

} // namespace

QByteArray to_cp950(const QString &text)
{
    QByteArray out;
    if (!encode_exactly(text, out))
        refuse_text(text);
    return out;
}

QString from_cp950(const QByteArray &bytes)
{
    QString out;
    if (!decode_exactly(bytes, out))
        refuse_bytes(bytes);
    return out;
}

} // namespace wire
