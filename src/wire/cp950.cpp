#include "wire/cp950.h"
#include "wire/wire_error.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <vector>

namespace wire {
namespace {

constexpr const char *kCodePage = "windows-950";
constexpr uchar kFirstLead = 0x81;

// Every character of the code page both ways, learnt once from Qt's own
// converter: a one- or two-byte unit counts only when it decodes to a single
// character that encodes back to the very same bytes, the check each text
// used to pass through the converter (it also rules out best-fit
// substitutions). Big5 keeps no state between characters, so a text converts
// exactly when each of its characters or units does.
class Cp950Tables {
public:
    Cp950Tables()
        : m_pair((0x100 - kFirstLead) * 0x100, 0)
        , m_encoded(0x10000, 0)
    {
        QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
        QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
        char unit[2];
        for (int first = 0x80; first <= 0xFF; ++first) {
            unit[0] = char(first);
            m_single[first] = learn(decoder, encoder, QByteArrayView(unit, 1));
            if (first < kFirstLead)
                continue;
            for (int second = 0; second <= 0xFF; ++second) {
                unit[1] = char(second);
                m_pair[pairIndex(uchar(first), uchar(second))] = learn(decoder, encoder, QByteArrayView(unit, 2));
            }
        }
    }

    // The character of a one-byte unit at or above 0x80, or 0 when there is none.
    char16_t single(uchar byte) const { return m_single[byte]; }
    char16_t pair(uchar lead, uchar trail) const { return lead < kFirstLead ? 0 : m_pair[pairIndex(lead, trail)]; }
    // The bytes of a character at or above U+0080, high byte first, with a
    // one-byte unit below 0x100; 0 when the code page cannot hold it.
    quint16 encoded(char16_t c) const { return m_encoded[c]; }

private:
    static size_t pairIndex(uchar lead, uchar trail) { return size_t(lead - kFirstLead) * 0x100 + trail; }

    // A converter that met an error is made anew: its error state does not reset.
    template <class Converter>
    static bool failed(Converter &converter)
    {
        if (!converter.hasError())
            return false;
        converter = Converter(kCodePage, QStringConverter::Flag::Stateless);
        return true;
    }

    char16_t learn(QStringDecoder &decoder, QStringEncoder &encoder, QByteArrayView unit)
    {
        const QString decoded = decoder.decode(unit);
        if (failed(decoder) || decoded.size() != 1 || decoded.at(0).unicode() < 0x80)
            return 0;
        const QByteArray encoded = encoder.encode(decoded);
        if (failed(encoder) || encoded != unit)
            return 0;
        const char16_t c = decoded.at(0).unicode();
        m_encoded[c] = unit.size() == 1 ? uchar(unit[0]) : quint16(uchar(unit[0]) << 8 | uchar(unit[1]));
        return c;
    }

    std::array<char16_t, 0x100> m_single{};
    std::vector<char16_t> m_pair;
    std::vector<quint16> m_encoded;
};

const Cp950Tables &tables()
{
    static const Cp950Tables built;
    return built;
}

bool is_ascii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool is_ascii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// Writes the text's bytes from `out`; false at the first character the code
// page cannot hold, with `failedAt` its index. `out` has room for two bytes a
// unit. Surrogates never encode: the code page holds nothing beyond the BMP.
bool encode_into(QStringView text, char *&out, qsizetype &failedAt)
{
    const Cp950Tables &table = tables();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            *out++ = char(c);
            continue;
        }
        const quint16 bytes = table.encoded(c);
        if (bytes == 0) {
            failedAt = i;
            return false;
        }
        if (bytes > 0xFF)
            *out++ = char(bytes >> 8);
        *out++ = char(bytes & 0xFF);
    }
    return true;
}

QString describe_character(char32_t codePoint)
{
    const QString code = QStringLiteral("U+%1").arg(uint(codePoint), 4, 16, QLatin1Char('0')).toUpper();
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        return QStringLiteral("不成對的代理字元 (%1)").arg(code);
    return QStringLiteral("'%1' (%2)").arg(QString::fromUcs4(&codePoint, 1), code);
}

// Names the character at `at`, whole when it is a surrogate pair.
[[noreturn]] void refuse_character(QStringView text, qsizetype at)
{
    const bool paired = text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
    const char32_t codePoint = paired ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1)) : text.at(at).unicode();
    // No position: the text may be a statement the user never saw.
    throw TextEncodingError(QStringLiteral("字元 %1 無法以 Big5 (cp950) 編碼。").arg(describe_character(codePoint)));
}

[[noreturn]] void refuse_bytes(QByteArrayView bytes, qsizetype at)
{
    throw TextEncodingError(QStringLiteral("The bytes %1 at offset %2 are not valid code page 950 text.")
                                .arg(QString::fromLatin1(QByteArray(bytes.data() + at, std::min<qsizetype>(2, bytes.size() - at)).toHex(' ')))
                                .arg(at));
}

} // namespace

QByteArray to_cp950(const QString &text)
{
    QByteArray out;
    append_cp950(out, text);
    return out;
}

void append_cp950(QByteArray &out, const QString &text)
{
    const qsizetype at = out.size();
    if (is_ascii(text)) {
        out.resize(at + text.size());
        char *bytes = out.data() + at;
        for (QChar unit : text)
            *bytes++ = char(unit.unicode()); // below 0x80: the same byte in the code page
        return;
    }
    out.resize(at + text.size() * 2);
    char *end = out.data() + at;
    qsizetype failedAt = 0;
    if (!encode_into(text, end, failedAt)) {
        out.resize(at);
        refuse_character(text, failedAt);
    }
    out.resize(end - out.constData());
}

QString from_cp950(QByteArrayView bytes)
{
    if (is_ascii(bytes))
        return QString::fromLatin1(bytes);
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *written = reinterpret_cast<char16_t *>(out.data());
    const Cp950Tables &table = tables();
    const qsizetype size = bytes.size();
    const auto *in = reinterpret_cast<const uchar *>(bytes.constData());
    qsizetype i = 0;
    while (i < size) {
        const uchar first = in[i];
        if (first < 0x80) {
            *written++ = first;
            ++i;
            continue;
        }
        if (const char16_t c = table.single(first)) {
            *written++ = c;
            ++i;
        } else if (const char16_t c = i + 1 < size ? table.pair(first, in[i + 1]) : 0) {
            *written++ = c;
            i += 2;
        } else {
            refuse_bytes(bytes, i);
        }
    }
    out.truncate(written - reinterpret_cast<const char16_t *>(out.constData()));
    return out;
}

void prepare_cp950()
{
    tables();
}

} // namespace wire
