/*
 * Tests the framing layer. encode_frame writes a 9-byte header followed by a zlib body: a
 * big-endian length covering kind, request id and body, then one kind byte, then a big-endian
 * request id. FrameReader buffers the bytes it is given and hands out whole frames from next().
 * The helpers build headers and raw frames by hand, so the reader can be fed bytes that
 * encode_frame would never produce. Each test sets the reader's limits (expandAtOnceUpTo, limit,
 * accept) before appending, and every refusal surfaces as WireError from next(). Bodies are also
 * checked against zlib's own uncompress and compress2.
 */
#include "wire/compression.h"
#include "wire/frame.h"
#include "wire/wire_error.h"

#include <QList>
#include <QRandomGenerator>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>
#include <zlib.h>

using wire::Frame;
using wire::FrameReader;
using wire::MessageKind;

namespace {

// Bytes 0-3 hold the length, byte 4 the kind and bytes 5-8 the request id, both numbers
// big-endian; header(4, 10, 1) gives 00 00 00 04 0A 00 00 00 01.
QByteArray header(quint32 length, quint8 kind, quint32 requestId)
{
    // Leaving the bytes uninitialised is harmless because all nine are written below.
    QByteArray out(9, Qt::Uninitialized);
    qToBigEndian(length, out.data());
    out[4] = char(kind);
    qToBigEndian(requestId, out.data() + 5);
    return out;
}

// The length counts the kind byte and the four request-id bytes as well as the body, so a 10-byte
// body gives 15. The request id is fixed at 7, and the body goes in exactly as given, neither
// compressed nor checked.
QByteArray raw_frame(quint8 kind, const QByteArray &body)
{
    return header(quint32(5 + body.size()), kind, 7) + body;
}

QByteArray random_bytes(qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    // The fixed seed makes every call of the same size return the same bytes; the check at the end
    // of the file compares against a second call and depends on this.
    QRandomGenerator generator(42);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char(generator.bounded(256));
    return out;
}

} // namespace

TEST(WireFrame, HeaderIsBigEndianLengthKindAndRequestId)
{
    const QByteArray bytes = wire::encode_frame(Frame{MessageKind::Exec, 0x01020304, "abc"});
    // The expected bytes come from deflate_body on the same payload, so this holds only while
    // deflate_body gives the same output each time.
    const QByteArray body = wire::deflate_body("abc");
    // Kind Exec must travel as byte 11, and the length is 5 plus the body size, as in raw_frame.
    EXPECT_EQ(bytes.left(9), header(quint32(5 + body.size()), 11, 0x01020304));
    EXPECT_EQ(bytes.mid(9), body);
    EXPECT_EQ(uchar(body.at(0)), 0x78); // a zlib stream
    EXPECT_EQ(uchar(body.at(1)), 0x01); // compressed at level 1
}

TEST(WireFrame, RoundTripsPayloadsOfEverySize)
{
    // The sizes cover empty, one byte, 100000 bytes that compress well and a megabyte of random
    // bytes that does not.
    const QList<QByteArray> payloads = {QByteArray(), "x", QByteArray(100000, 'a'), random_bytes(1 << 20)};
    for (const QByteArray &payload : payloads) {
        FrameReader reader;
        reader.append(wire::encode_frame(Frame{MessageKind::Result, 99, payload}));
        const std::optional<Frame> frame = reader.next();
        ASSERT_TRUE(frame) << payload.size();
        EXPECT_EQ(frame->kind, MessageKind::Result);
        EXPECT_EQ(frame->requestId, 99u);
        EXPECT_EQ(frame->payload, payload);
        // After its single frame the reader must yield nothing more and keep no leftover bytes.
        EXPECT_FALSE(reader.next());
        EXPECT_EQ(reader.buffered(), 0);
    }
}

TEST(WireFrame, FramesComeOutOnlyWhenCompleteWhateverTheChunking)
{
    const QByteArray stream = wire::encode_frame(Frame{MessageKind::Open, 1, "first"})
                              + wire::encode_frame(Frame{MessageKind::Exec, 2, "second"});
    FrameReader reader;
    QList<Frame> frames;
    // Feeding one byte at a time calls next() at every cut inside headers and bodies; it must
    // return nothing until the frame's last byte is in.
    for (char byte : stream) {
        reader.append(QByteArray(1, byte));
        while (std::optional<Frame> frame = reader.next())
            frames.append(*frame);
    }
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0].payload, "first");
    EXPECT_EQ(frames[1].kind, MessageKind::Exec);
    EXPECT_EQ(frames[1].payload, "second");
}

TEST(WireFrame, RefusesBrokenFrames)
{
    const QByteArray body = wire::deflate_body("hello");
    // 65 MiB of zeros deflates to a small body, so its frame passes the length check and can only
    // be refused while inflating; clear() then releases the 65 MiB.
    QByteArray bomb(65 * 1024 * 1024, '\0');
    const QByteArray bombBody = wire::deflate_body(bomb);
    bomb.clear();
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // The first case is just the 4-byte length field, because that value alone already exceeds the
    // limit. A length of 4 cannot even cover the 5 bytes of kind and request id. Kind 10 is the
    // accepted kind in the cases that break the body instead.
    const QList<Case> cases = {
        {"length over 64 MiB (refused from the header alone)", header(64 * 1024 * 1024 + 1, 10, 1).left(4)},
        {"length shorter than the header", header(4, 10, 1)},
        {"unknown kind", raw_frame(99, body)},
        {"kind zero", raw_frame(0, body)},
        {"body that is not zlib", raw_frame(10, "not compressed at all")},
        {"empty body", raw_frame(10, QByteArray())},
        {"truncated zlib stream", raw_frame(10, body.left(body.size() - 3))},
        {"bytes after the zlib stream", raw_frame(10, body + "junk")},
        {"body expanding beyond 64 MiB", raw_frame(10, bombBody)},
    };
    // A reader that leaves larger payloads compressed still checks them all through.
    for (const qsizetype expandAtOnce : {wire::kMaxFrameBytes, qsizetype(1024)}) {
        for (const Case &c : cases) {
            FrameReader reader;
            // The expand-at-once bound is set before any bytes arrive.
            reader.expandAtOnceUpTo(expandAtOnce);
            reader.append(c.bytes);
            EXPECT_THROW(reader.next(), wire::WireError) << c.name << ", expanding at once up to " << expandAtOnce;
        }
    }
}

// A payload above the expand-at-once bound comes out with compressed set, payload holding the body
// as received and expandedBytes its eventual size. expand_payload then inflates it in place.
TEST(WireFrame, PayloadsPastWhatIsExpandedAtOnceComeCompressedAndExpandLater)
{
    constexpr qsizetype kAtOnce = 4096;
    struct Case {
        const char *name;
        QByteArray payload;
        bool compressed;
    };
    // The bound is inclusive: exactly 4096 bytes are expanded at once, while 4097 stay compressed.
    const QList<Case> cases = {
        {"empty", QByteArray(), false},
        {"a stored block", QByteArray(100, 's'), false},
        {"exactly what is expanded at once", QByteArray(kAtOnce, 'e'), false},
        {"one byte more", QByteArray(kAtOnce + 1, 'e'), true},
        {"a padded megabyte", QByteArray(1 << 20, 'x'), true},
        {"a megabyte that does not compress", random_bytes(1 << 20), true},
    };
    for (const Case &c : cases) {
        const QByteArray bytes = wire::encode_frame(Frame{MessageKind::Open, 5, c.payload});
        FrameReader reader;
        reader.expandAtOnceUpTo(kAtOnce);
        reader.append(bytes);
        std::optional<Frame> frame = reader.next();
        ASSERT_TRUE(frame) << c.name;
        EXPECT_EQ(frame->compressed, c.compressed) << c.name;
        if (c.compressed) {
            // mid(9) skips the 9-byte header, leaving only the zlib body.
            EXPECT_EQ(frame->payload, bytes.mid(9)) << c.name << ": the body as it came";
            EXPECT_EQ(frame->expandedBytes, c.payload.size()) << c.name;
        }
        // It is called for every case, and on an already expanded frame it must leave the payload
        // as it is and compressed false.
        wire::expand_payload(*frame);
        EXPECT_FALSE(frame->compressed) << c.name;
        EXPECT_EQ(frame->payload, c.payload) << c.name;
    }
}

// A reader set for a peer that has not logged in: small frames of the log-in
// kinds, each refused as soon as its header shows it is not one.
TEST(WireFrame, LimitedReaderRefusesFromTheHeaderAndStopsExpandingAtItsLimit)
{
    // The frame stays under the 8192-byte bound, yet it expands to 1 MiB, far beyond that.
    const QByteArray bombBody = wire::deflate_body(QByteArray(1024 * 1024, '\0')); // under 8 KiB
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // The 63 KiB frame is refused from its length field alone. Kinds 20 and 99 are refused from
    // the 5-byte header, since accept names only LoginStart and Proof.
    const QList<Case> cases = {
        {"a 63 KiB frame, length field only", header(63 * 1024, 1, 0).left(4)},
        {"a kind the server sends, header only", header(100, 20, 0).left(5)},
        {"an unknown kind, header only", header(100, 99, 0).left(5)},
        {"a small frame expanding past 8 KiB", raw_frame(1, wire::deflate_body(QByteArray(8193, 'a')))},
        {"a compressed bomb under the frame limit", raw_frame(1, bombBody)},
    };
    for (const Case &c : cases) {
        FrameReader reader;
        // Both arguments are 8192, so each case is judged against 8 KiB whichever bound it
        // crosses.
        reader.limit(8192, 8192);
        reader.accept({MessageKind::LoginStart, MessageKind::Proof});
        reader.append(c.bytes);
        EXPECT_THROW(reader.next(), wire::WireError) << c.name;
    }
    FrameReader reader;
    reader.limit(8192, 8192);
    reader.accept({MessageKind::LoginStart, MessageKind::Proof});
    // An 8192-byte Proof must pass, so the limit is inclusive.
    reader.append(wire::encode_frame(Frame{MessageKind::Proof, 0, QByteArray(8192, 'p')}));
    const std::optional<Frame> frame = reader.next();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload.size(), 8192);
}

TEST(WireFrame, InflateRefusesDamagedStreams)
{
    QByteArray damaged = wire::deflate_body(QByteArray(1000, 'z'));
    // The middle byte is XORed with 0x55 so the stream is damaged partway through.
    damaged[damaged.size() / 2] = char(damaged.at(damaged.size() / 2) ^ 0x55);
    EXPECT_THROW(wire::inflate_body(damaged, 1 << 20), wire::WireError);
    // The second argument caps the inflated size: 2000 bytes against a cap of 1999 throws, while a
    // cap of 2000 succeeds.
    EXPECT_THROW(wire::inflate_body(wire::deflate_body(QByteArray(2000, 'z')), 1999), wire::WireError);
    EXPECT_EQ(wire::inflate_body(wire::deflate_body(QByteArray(2000, 'z')), 2000), QByteArray(2000, 'z'));
}

TEST(WireFrame, BodiesOfEverySizeAreZlibStreamsAnyInflaterReads)
{
    // Small bodies are stored, larger ones compressed; zlib's own one-shot
    // inflater stands for the other end.
    const QList<QByteArray> payloads = {QByteArray(), "x", random_bytes(wire::kStoredBodyBytes),
                                        QByteArray(wire::kStoredBodyBytes + 1, 'a'), random_bytes(100000)};
    for (const QByteArray &payload : payloads) {
        const QByteArray body = wire::deflate_body(payload);
        // One byte of spare room means output longer than the payload would still fit and fail the
        // comparison instead of the call. It also keeps the buffer non-empty for an empty payload.
        QByteArray plain(payload.size() + 1, Qt::Uninitialized);
        uLongf plainSize = uLongf(plain.size());
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(plain.data()), &plainSize,
                             reinterpret_cast<const Bytef *>(body.constData()), uLong(body.size())),
                  Z_OK)
            << payload.size();
        plain.resize(qsizetype(plainSize));
        EXPECT_EQ(plain, payload);
    }
    // 'a' repeated kStoredBodyBytes + 1 times shrinks below 100 bytes, showing bodies past the
    // bound really are deflated rather than stored.
    EXPECT_LT(wire::deflate_body(QByteArray(wire::kStoredBodyBytes + 1, 'a')).size(), 100); // compressed past the bound
}

TEST(WireFrame, StoredBodiesReadAsZlibWouldAndDamageIsRefused)
{
    // Small bodies are read without the inflater; what it accepts and refuses
    // must stay what zlib accepts and refuses.
    const QByteArray plain = "a short request";
    const QByteArray ours = wire::deflate_body(plain);
    // compressBound gives the worst-case size of compress2's output; level 0 below makes zlib emit
    // a stored block.
    QByteArray zlibStored(compressBound(uLong(plain.size())), Qt::Uninitialized);
    uLongf zlibSize = uLongf(zlibStored.size());
    ASSERT_EQ(compress2(reinterpret_cast<Bytef *>(zlibStored.data()), &zlibSize,
                        reinterpret_cast<const Bytef *>(plain.constData()), uLong(plain.size()), 0),
              Z_OK);
    zlibStored.resize(qsizetype(zlibSize));
    const auto changed = [&](qsizetype at, char value) {
        QByteArray out = ours;
        out[at] = value;
        return out;
    };
    QByteArray longer = ours; // a length and complement that agree, one past the body
    // In a stored block, bytes 3-4 hold the little-endian length and bytes 5-6 its one's
    // complement. These follow the 2-byte zlib header and the block header byte. Setting both to
    // the body size plus one keeps them consistent but claims a byte that is not there.
    const quint16 length = quint16(plain.size() + 1);
    longer[3] = char(length & 0xff);
    longer[4] = char(length >> 8);
    longer[5] = char(~length & 0xff);
    longer[6] = char((~length >> 8) & 0xff);
    struct Case {
        const char *name;
        QByteArray body;
        qsizetype maxSize;
        bool readable;
    };
    // Byte 8 falls inside the stored data, which starts at byte 7, so flipping it changes a
    // character; only the Adler-32 checksum in the last four bytes can catch it.
    const QList<Case> cases = {
        {"our stored block", ours, 1 << 20, true},
        {"zlib's own stored block", zlibStored, 1 << 20, true},
        {"exactly at the size limit", ours, plain.size(), true},
        {"one byte over the size limit", ours, plain.size() - 1, false},
        {"a wrong checksum", changed(ours.size() - 1, char(ours.back() ^ 1)), 1 << 20, false},
        {"a changed body byte", changed(8, char(ours.at(8) ^ 0x20)), 1 << 20, false},
        {"a length its complement denies", changed(5, char(ours.at(5) ^ 1)), 1 << 20, false},
        {"a length past the bytes", longer, 1 << 20, false},
        {"bytes after the checksum", ours + "x", 1 << 20, false},
        {"the checksum cut short", ours.chopped(1), 1 << 20, false},
    };
    for (const Case &c : cases) {
        if (c.readable)
            EXPECT_EQ(wire::inflate_body(c.body, c.maxSize), plain) << c.name;
        else
            EXPECT_THROW(wire::inflate_body(c.body, c.maxSize), wire::WireError) << c.name;
    }
}

// space(n) gives room for at least n bytes inside the reader, and appended(k) commits the k bytes
// written there. The extra space and appended(0) pair stands for an empty read and must not
// disturb buffered bytes. A chunk of 100000 takes the whole stream in one piece.
TEST(WireFrame, BytesReadStraightIntoTheReaderMakeTheSameFrames)
{
    // A session reads the socket into the reader's own room, in chunks that
    // cut frames anywhere and may bring nothing.
    const QByteArray stream = wire::encode_frame(Frame{MessageKind::Open, 1, "first"})
                              + wire::encode_frame(Frame{MessageKind::Exec, 2, random_bytes(5000)})
                              + wire::encode_frame(Frame{MessageKind::Open, 3, "third"});
    for (qsizetype chunk : {1, 7, 4096, 100000}) {
        FrameReader reader;
        QList<Frame> frames;
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            const QByteArray piece = stream.mid(at, chunk);
            // The last piece may be shorter than the chunk, so only piece.size() bytes are copied
            // and committed.
            std::memcpy(reader.space(chunk), piece.constData(), size_t(piece.size()));
            reader.appended(piece.size());
            reader.space(chunk); // a read that found nothing
            reader.appended(0);
            while (std::optional<Frame> frame = reader.next())
                frames.append(*frame);
        }
        ASSERT_EQ(frames.size(), 3) << chunk;
        EXPECT_EQ(frames[0].payload, "first") << chunk;
        EXPECT_EQ(frames[1].payload, random_bytes(5000)) << chunk;
        EXPECT_EQ(frames[2].requestId, 3u) << chunk;
        EXPECT_EQ(reader.buffered(), 0) << chunk;
    }
}
