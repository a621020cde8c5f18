#include "wire/cp950.h"
#include "wire/wire_error.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <optional>

namespace wire {
namespace {

constexpr const char *kCodePage = "windows-950";

// Converters are costly to set up, so each thread keeps one per direction.
// A converter that met an error is dropped: its error state does not reset.
template <class Converter>
class ThreadConverter {
public:
    Converter &get()
    {
        if (!m_converter)
            m_converter.emplace(kCodePage, QStringConverter::Flag::Stateless);
        return *m_converter;
    }
    bool failed()
    {
        const bool error = m_converter && m_converter->hasError();
        if (error)
            m_converter.reset();
        return error;
    }

private:
    std::optional<Converter> m_converter;
};

thread_local ThreadConverter<QStringEncoder> t_encoder;
thread_local ThreadConverter<QStringDecoder> t_decoder;

bool is_ascii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool is_ascii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// One conversion each way; a result counts only when it reads back to what
// was given, which also rules out best-fit substitutions. ASCII is the same
// in the code page and needs no converter.
bool encode_exactly(QStringView text, QByteArray &out)
{
    if (is_ascii(text)) {
        out = text.toLatin1();
        return true;
    }
    out = t_encoder.get().encode(text);
    if (t_encoder.failed())
        return false;
    const QString decoded = t_decoder.get().decode(out);
    return !t_decoder.failed() && decoded == text;
}

bool decode_exactly(QByteArrayView bytes, QString &out)
{
    if (is_ascii(bytes)) {
        out = QString::fromLatin1(bytes);
        return true;
    }
    out = t_decoder.get().decode(bytes);
    if (t_decoder.failed())
        return false;
    const QByteArray encoded = t_encoder.get().encode(out);
    return !t_encoder.failed() && encoded == bytes;
}

QString describe_character(char32_t codePoint)
{
    const QString code = QStringLiteral("U+%1").arg(uint(codePoint), 4, 16, QLatin1Char('0')).toUpper();
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        return QStringLiteral("不成對的代理字元 (%1)").arg(code);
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
            // No position: the text may be a statement the user never saw.
            throw TextEncodingError(QStringLiteral("字元 %1 無法以 Big5 (cp950) 編碼。").arg(describe_character(codePoint)));
        }
        i += width;
    }
    throw TextEncodingError(QStringLiteral("文字無法以 Big5 (cp950) 編碼。"));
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

void append_cp950(QByteArray &out, const QString &text)
{
    if (!is_ascii(text))
        return void(out.append(to_cp950(text)));
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char *bytes = out.data() + at;
    for (QChar unit : text)
        *bytes++ = char(unit.unicode()); // below 0x80: the same byte in the code page
}

QString from_cp950(const QByteArray &bytes)
{
    QString out;
    if (!decode_exactly(bytes, out))
        refuse_bytes(bytes);
    return out;
}

} // namespace wire
