#include "wire/cp950.h"
#include "wire/messages.h"
#include "wire/wire_error.h"

#include <gtest/gtest.h>

namespace {

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

std::string refusal_of(const QString &value)
{
    try {
        wire::to_cp950(value);
    } catch (const wire::TextEncodingError &e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace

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
        EXPECT_NE(refusal_of(c.text).find(c.named), std::string::npos) << refusal_of(c.text);
        EXPECT_EQ(refusal_of(c.text).find("第"), std::string::npos) << "a position in a text the user never saw";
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
    EXPECT_THROW(wire::encode_message(wire::OpenRequest{text("select '😀'")}, 1), wire::TextEncodingError);
    // Undecodable text inside a payload is refused by the reader.
    wire::PayloadWriter out;
    out.bytes(QByteArray::fromHex("a130"));
    EXPECT_THROW(wire::from_frame<wire::ExecRequest>(wire::Frame{wire::MessageKind::Exec, 1, out.data()}), wire::WireError);
}
