/*
 * Tests message encoding: each message struct round-trips through encode_message, a FrameReader
 * and from_frame. Truncated, lengthened, relabelled or malformed payloads must make from_frame
 * throw WireError. one_of_each gives a frame of each kind, and expect_refused_any picks the
 * decoder for a kind, so the damage tests can loop over all of them. PayloadWriter builds payloads
 * by hand whose counts claim more bytes than follow.
 */
#include "wire/messages.h"

#include <gtest/gtest.h>

using namespace wire;

namespace {

// Encodes with request id 5 and goes through a real FrameReader, so framing and compression are on
// the path. It throws when no frame comes out or the id differs.
template <class Message>
Message round_trip(const Message &message)
{
    FrameReader reader;
    reader.append(encode_message(message, 5));
    const std::optional<Frame> frame = reader.next();
    if (!frame || frame->requestId != 5)
        throw std::runtime_error("frame lost");
    return from_frame<Message>(*frame);
}

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

// Every message of the protocol as a frame, to cut and damage.
QList<Frame> one_of_each()
{
    // A NULL cell and an empty-text cell are both included, so the damage tests reach the code
    // that tells them apart.
    ResultMessage result{{"a", "b"}, {{QString("1"), std::nullopt}, {QString(""), text("學程")}}};
    return {
        to_frame(LoginStart{"alice", "Pelmora_asta", "1.0.6.15", "nonce"}, 0),
        to_frame(Challenge{"salt", 4096, "nonce+server"}, 0),
        to_frame(Proof{"nonce+server", QByteArray(32, 'p')}, 0),
        to_frame(Verdict{true, QByteArray(32, 's')}, 0),
        to_frame(OpenRequest{text("select * from velm_dbase..rule_subject")}, 1),
        to_frame(ExecRequest{text("update t set a = '學程'")}, 2),
        to_frame(result, 1),
        to_frame(DoneMessage{3, true}, 1),
        to_frame(ErrorMessage{text("Invalid object name 'x'.")}, 1),
        to_frame(CodedMessage{5000, text("welcome")}, 0),
    };
}

template <class Message>
void expect_refused(const Frame &frame, const char *what)
{
    EXPECT_THROW(from_frame<Message>(frame), WireError) << what << " kind " << int(frame.kind);
}

// Reads the frame as the message of kind `as`, which must fail.
void expect_refused_any(const Frame &frame, const char *what, MessageKind as)
{
    // The decoder is chosen by the kind passed in, not the frame's own label. In the wrong-kind
    // test the original decoder therefore meets a relabelled frame.
    switch (as) {
    case MessageKind::LoginStart: return expect_refused<LoginStart>(frame, what);
    case MessageKind::Challenge: return expect_refused<Challenge>(frame, what);
    case MessageKind::Proof: return expect_refused<Proof>(frame, what);
    case MessageKind::Verdict: return expect_refused<Verdict>(frame, what);
    case MessageKind::Open: return expect_refused<OpenRequest>(frame, what);
    case MessageKind::Exec: return expect_refused<ExecRequest>(frame, what);
    case MessageKind::Result: return expect_refused<ResultMessage>(frame, what);
    case MessageKind::Done: return expect_refused<DoneMessage>(frame, what);
    case MessageKind::Error: return expect_refused<ErrorMessage>(frame, what);
    case MessageKind::CodedMessage: return expect_refused<CodedMessage>(frame, what);
    }
}

} // namespace

TEST(WireMessages, LogInMessagesRoundTrip)
{
    const LoginStart start = round_trip(LoginStart{text("林小明"), "Pelmora_asta", "1.0.6.15", "abc+/="});
    EXPECT_EQ(start.account, text("林小明"));
    EXPECT_EQ(start.applicationName, "Pelmora_asta");
    EXPECT_EQ(start.applicationVersion, "1.0.6.15");
    EXPECT_EQ(start.clientNonce, "abc+/=");

    const Challenge challenge = round_trip(Challenge{QByteArray("\0\1\2", 3), 4096, "abcdef"});
    EXPECT_EQ(challenge.salt, QByteArray("\0\1\2", 3));
    EXPECT_EQ(challenge.iterations, 4096u);
    EXPECT_EQ(challenge.nonce, "abcdef");

    const Proof proof = round_trip(Proof{"n", QByteArray(32, '\xff')});
    EXPECT_EQ(proof.nonce, "n");
    EXPECT_EQ(proof.clientProof, QByteArray(32, '\xff'));

    EXPECT_TRUE(round_trip(Verdict{true, "sig"}).accepted);
    EXPECT_EQ(round_trip(Verdict{true, "sig"}).serverSignature, "sig");
    EXPECT_FALSE(round_trip(Verdict{false, {}}).accepted);
}

TEST(WireMessages, RequestsAndRepliesRoundTrip)
{
    EXPECT_EQ(round_trip(OpenRequest{text("select '學程'")}).statement, text("select '學程'"));
    EXPECT_EQ(round_trip(ExecRequest{QString()}).statement, QString());

    const ResultMessage result = round_trip(ResultMessage{{"id", "name", "Name"},
                                                          {{QString("1"), QString(""), std::nullopt},
                                                           {QString("-2147483648"), text("課務組"), QString("2.5")}}});
    EXPECT_EQ(result.columns, QStringList({"id", "name", "Name"}));
    ASSERT_EQ(result.rows.size(), 2);
    EXPECT_EQ(result.rows[0][1], QString(""));   // empty text stays text
    EXPECT_EQ(result.rows[0][2], std::nullopt);  // NULL stays NULL
    EXPECT_EQ(result.rows[1][1], text("課務組"));
    EXPECT_TRUE(round_trip(ResultMessage{}).rows.isEmpty());

    const DoneMessage done = round_trip(DoneMessage{-1, true});
    EXPECT_EQ(done.rowsAffected, -1);
    EXPECT_TRUE(done.rolledBack);
    EXPECT_EQ(round_trip(DoneMessage{1LL << 40, false}).rowsAffected, 1LL << 40);

    EXPECT_EQ(round_trip(ErrorMessage{text("Invalid column name 'x'.")}).text, text("Invalid column name 'x'."));
    const CodedMessage coded = round_trip(CodedMessage{-5, text("歡迎")});
    EXPECT_EQ(coded.id, -5);
    EXPECT_EQ(coded.text, text("歡迎"));
}

TEST(WireMessages, EveryTruncationIsRefused)
{
    for (const Frame &frame : one_of_each()) {
        // Every prefix from empty to one byte short must be refused, so each field's length check
        // is met at each cut.
        for (qsizetype size = 0; size < frame.payload.size(); ++size) {
            Frame cut = frame;
            cut.payload.truncate(size);
            expect_refused_any(cut, "truncated", frame.kind);
        }
    }
}

TEST(WireMessages, TrailingBytesAndWrongKindsAreRefused)
{
    for (const Frame &frame : one_of_each()) {
        Frame longer = frame;
        longer.payload.append('x');
        expect_refused_any(longer, "trailing byte", frame.kind);
        Frame relabelled = frame;
        // Open becomes Exec and every other kind becomes Open. Decoding still uses the original
        // type, so from_frame must check the label and not only parse the payload.
        relabelled.kind = frame.kind == MessageKind::Open ? MessageKind::Exec : MessageKind::Open;
        expect_refused_any(relabelled, "wrong kind", frame.kind);
    }
}

TEST(WireMessages, MalformedFieldsAreRefused)
{
    // A flag must be 0 or 1.
    expect_refused<DoneMessage>(Frame{MessageKind::Done, 1, QByteArray(8, '\0') + '\2'}, "flag 2");
    // Huge counts in a short payload fail before any allocation.
    PayloadWriter manyColumns;
    // A column count of 0xFFFFFFFF with no bytes after it.
    manyColumns.u32(0xFFFFFFFF);
    expect_refused<ResultMessage>(Frame{MessageKind::Result, 1, manyColumns.data()}, "column count");
    PayloadWriter manyRows;
    manyRows.u32(1);
    manyRows.text("a");
    // One column named "a", then 0x7FFFFFFF rows with nothing behind them.
    manyRows.u32(0x7FFFFFFF);
    expect_refused<ResultMessage>(Frame{MessageKind::Result, 1, manyRows.data()}, "row count");
    PayloadWriter rowsWithoutColumns;
    // Zero columns with three rows: rows without width take no bytes, so no length check would
    // bound their count.
    rowsWithoutColumns.u32(0);
    rowsWithoutColumns.u32(3);
    expect_refused<ResultMessage>(Frame{MessageKind::Result, 1, rowsWithoutColumns.data()}, "rows without columns");
    PayloadWriter longText;
    // The text claims 1000 bytes, but only one follows.
    longText.u32(1000);
    longText.u8('a');
    expect_refused<ErrorMessage>(Frame{MessageKind::Error, 1, longText.data()}, "text longer than payload");
}

TEST(WireMessages, ARowOfTheWrongWidthIsNotSent)
{
    // A one-cell row in a two-column result is refused while encoding.
    EXPECT_THROW(encode_message(ResultMessage{{"a", "b"}, {{QString("1")}}}, 1), WireError);
}
