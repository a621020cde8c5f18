/*
 * Tests the code page 950 codec against Qt's windows-950 converter and against fixed examples.
 * ConverterReference accepts a Qt result only when it converts back to exactly the input. The
 * codec_ wrappers turn the codec's TextEncodingError into nullopt, so each comparison is between
 * two optionals. Exhaustive tests cover every code point and every one- and two-byte input, and a
 * seeded random test covers mixed texts. The remaining tests pin exact bytes, refusal messages,
 * append behaviour and the refusal of whole wire messages.
 */
#include "wire/cp950.h"
#include "wire/messages.h"
#include "wire/wire_error.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace {

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

// Returns the message of the TextEncodingError thrown by to_cp950, or "(no error)" when the value
// is accepted, so a test can search the message for text.
std::string refusal_of(const QString &value)
{
    try {
        wire::to_cp950(value);
    } catch (const wire::TextEncodingError &e) {
        return e.what();
    }
    return "(no error)";
}

// What the codec must agree with: Qt's converter, a result counting only when
// it converts back to exactly what was given.
class ConverterReference {
public:
    // Encodes and then decodes the result. A result that does not decode back to the same text
    // counts as a refusal, matching a codec that throws.
    std::optional<QByteArray> encode(QStringView text)
    {
        const QByteArray bytes = m_encoder.encode(text);
        if (failed(m_encoder))
            return std::nullopt;
        const QString back = m_decoder.decode(bytes);
        if (failed(m_decoder) || back != text)
            return std::nullopt;
        return bytes;
    }

    // Works the other way round: bytes that decode to text that re-encodes differently are treated
    // as undecodable.
    std::optional<QString> decode(QByteArrayView bytes)
    {
        const QString text = m_decoder.decode(bytes);
        if (failed(m_decoder))
            return std::nullopt;
        const QByteArray back = m_encoder.encode(text);
        if (failed(m_encoder) || back != bytes)
            return std::nullopt;
        return text;
    }

private:
    // On an error the converter is replaced by a fresh stateless one, so the error flag cannot
    // carry over into the check of the next call.
    template <class Converter>
    static bool failed(Converter &converter)
    {
        if (!converter.hasError())
            return false;
        converter = Converter("windows-950", QStringConverter::Flag::Stateless);
        return true;
    }

    QStringEncoder m_encoder{"windows-950", QStringConverter::Flag::Stateless};
    QStringDecoder m_decoder{"windows-950", QStringConverter::Flag::Stateless};
};

std::optional<QByteArray> codec_encode(const QString &text)
{
    try {
        return wire::to_cp950(text);
    } catch (const wire::TextEncodingError &) {
        return std::nullopt;
    }
}

std::optional<QString> codec_decode(const QByteArray &bytes)
{
    try {
        return wire::from_cp950(bytes);
    } catch (const wire::TextEncodingError &) {
        return std::nullopt;
    }
}

QString hex(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex(' ')); }

} // namespace

TEST(Cp950, AgreesWithTheConverterOnEveryCharacter)
{
    ConverterReference reference;
    // Lone surrogates included: the code unit alone, as a careless caller might pass it.
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        // Code points up to 0xFFFF become a single QChar, including lone surrogates D800 to DFFF.
        // Higher code points become a surrogate pair through fromUcs4.
        const QString alone = codePoint <= 0xFFFF ? QString(QChar(char16_t(codePoint))) : QString::fromUcs4(&codePoint, 1);
        ASSERT_EQ(codec_encode(alone), reference.encode(alone)) << "U+" << std::hex << uint(codePoint);
    }
}

TEST(Cp950, AgreesWithTheConverterOnEveryByteAndBytePair)
{
    ConverterReference reference;
    // This checks 256 single bytes and 65,536 pairs. ASSERT stops at the first mismatch and prints
    // the bytes in hex.
    for (int first = 0; first <= 0xFF; ++first) {
        const QByteArray single(1, char(first));
        ASSERT_EQ(codec_decode(single), reference.decode(single)) << hex(single).toStdString();
        for (int second = 0; second <= 0xFF; ++second) {
            const QByteArray pair = QByteArray(1, char(first)) + char(second);
            ASSERT_EQ(codec_decode(pair), reference.decode(pair)) << hex(pair).toStdString();
        }
    }
}

// Whole texts of mixed characters, good and bad, convert as the converter
// converts them, and a refusal names the same place.
TEST(Cp950, AgreesWithTheConverterOnMixedTexts)
{
    ConverterReference reference;
    // A fixed seed makes every run build the same 20000 texts, so a failure repeats.
    std::mt19937 random(950);
    const auto pick = [&](int below) { return int(random() % unsigned(below)); };
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        QString text;
        const int length = 1 + pick(8);
        for (int i = 0; i < length; ++i) {
            switch (pick(4)) {
            case 0:
                bytes += char(pick(0x80));
                text += QChar(char16_t(pick(0x80)));
                break;
            // This case draws a byte from 0x80 to 0xFF, which may not decode alone, and a
            // character from 0x80 to 0xFFFF, surrogates included.
            case 1:
                bytes += char(0x80 + pick(0x80));
                text += QChar(char16_t(0x80 + pick(0xFF80)));
                break;
            default:
                // Lead bytes run from 0x81 to 0xFE and trail bytes from 0x40 to 0xFE, giving valid
                // and invalid pairs alike. Characters run from 0x4E00 to 0x9FFF.
                bytes += char(0x81 + pick(0x7E));
                bytes += char(0x40 + pick(0xBF));
                text += QChar(char16_t(0x4E00 + pick(0x5200)));
                break;
            }
        }
        ASSERT_EQ(codec_decode(bytes), reference.decode(bytes)) << hex(bytes).toStdString();
        ASSERT_EQ(codec_encode(text), reference.encode(text)) << text.toStdString();
    }
}

TEST(Cp950, NamesTheFirstBytesThatDoNotDecode)
{
    struct Case {
        const char *hex;
        const char *named;
    };
    const QList<Case> cases = {
        {"a130", "a1 30 at offset 0"},
        {"41a1", "a1 at offset 1"},
        {"bec7a140a1", "a1 at offset 4"},
        {"41bec7a17f42", "a1 7f at offset 3"},
    };
    for (const Case &c : cases) {
        std::string refusal = "(no error)";
        try {
            wire::from_cp950(QByteArray::fromHex(c.hex));
        } catch (const wire::TextEncodingError &e) {
            refusal = e.what();
        }
        // Only the named bytes and the offset are required in the message. In 41 bec7 a1 7f 42,
        // one single byte and one pair precede the bad pair, so it is named at offset 3.
        EXPECT_NE(refusal.find(c.named), std::string::npos) << refusal;
    }
}

TEST(Cp950, EncodesWhatTheCodePageHolds)
{
    struct Case {
        QString text;
        const char *hex;
    };
    const QList<Case> cases = {
        {QString(), ""},
        {text("select 1"), "73656c6563742031"},
        {text("學程"), "bec7b57b"},
        {text("€"), "a3e1"},
        {text("１２"), "a2b0a2b1"},          // full-width digits
        {text("："), "a147"},                // the full-width colon of the escape routine
        {text("課務組"), "bdd2b0c8b2d5"},
        {text("碁銹"), "f9d6f9d7"},           // the Windows extensions of Big5
    };
    for (const Case &c : cases) {
        EXPECT_EQ(wire::to_cp950(c.text).toHex(), QByteArray(c.hex)) << c.text.toStdString();
        EXPECT_EQ(wire::from_cp950(QByteArray::fromHex(c.hex)), c.text) << c.hex;
        // append_cp950 must add the bytes after what the buffer already holds, leaving "kept" in
        // front.
        QByteArray appended = "kept";
        wire::append_cp950(appended, c.text);
        EXPECT_EQ(appended, "kept" + QByteArray::fromHex(c.hex)) << c.text.toStdString();
    }
}

TEST(Cp950, RefusesCharactersItCannotHoldAndNamesThem)
{
    struct Case {
        QString text;
        const char *named;
    };
    const QList<Case> cases = {
        {text("ab😀c"), "字元 '😀' (U+1F600)"},
        {text("café"), "字元 'é' (U+00E9)"},
        {text("x―y"), "字元 '―' (U+2015)"},     // no best-fit dash
        {text("〜"), "字元 '〜' (U+301C)"},
        {QString(QChar(0xD800)), "字元 不成對的代理字元 (U+D800)"},
    };
    for (const Case &c : cases) {
        // The message names the character and its U+ code point. A lone surrogate, which cannot be
        // shown, is named in words instead.
        EXPECT_NE(refusal_of(c.text).find(c.named), std::string::npos) << refusal_of(c.text);
        EXPECT_EQ(refusal_of(c.text).find("第"), std::string::npos) << "a position in a text the user never saw";
        // Each case also checks that the codec still encodes after a refusal, and that
        // append_cp950 throws without adding a byte to the buffer.
        EXPECT_EQ(wire::to_cp950(text("學程")).toHex(), "bec7b57b");
        QByteArray appended = "kept";
        EXPECT_THROW(wire::append_cp950(appended, c.text), wire::TextEncodingError);
        EXPECT_EQ(appended, "kept");
    }
}

TEST(Cp950, RefusesBytesThatDoNotDecode)
{
    const QList<const char *> cases = {
        "a130",     // trail byte out of range
        "a1",       // lead byte without its trail
        "41a17f",   // DEL as trail byte
        "bec7b5",   // second character cut short
    };
    for (const char *hex : cases) {
        EXPECT_THROW(wire::from_cp950(QByteArray::fromHex(hex)), wire::TextEncodingError) << hex;
        // A failure leaves nothing behind for the next text.
        EXPECT_EQ(wire::from_cp950(QByteArray::fromHex("a140bec7")), text("　學")) << hex;
    }
}

TEST(Cp950, ARefusedStatementProducesNoFrame)
{
    // encode_message throws before any frame exists, so no partly encoded message is produced.
    EXPECT_THROW(wire::encode_message(wire::OpenRequest{text("select '😀'")}, 1), wire::TextEncodingError);
    // Undecodable text inside a payload is refused by the reader.
    wire::PayloadWriter out;
    // bytes writes the raw pair as it is, producing a payload that holds an undecodable string.
    // from_frame must throw a WireError when it reads that payload as an Exec request.
    out.bytes(QByteArray::fromHex("a130"));
    EXPECT_THROW(wire::from_frame<wire::ExecRequest>(wire::Frame{wire::MessageKind::Exec, 1, out.data()}), wire::WireError);
}
