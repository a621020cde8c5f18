/*
 * Turns frames into bytes and back: append_frame writes a four-byte big-endian length, the kind
 * byte, the request id and the payload run through append_deflated, and FrameReader cuts such
 * frames out of bytes as they arrive. The reader keeps one buffer in which m_start marks the first
 * byte not yet cut. append and space compact the buffer before adding to it, and next() moves
 * m_start past each whole frame. A payload the reader left compressed is expanded later by
 * expand_payload.
 */
#include "wire/frame.h"
#include "wire/compression.h"
#include "wire/wire_error.h"

#include <QtEndian>

namespace wire {
namespace {

constexpr qsizetype kLengthBytes = 4;
constexpr qsizetype kHeaderBytes = 1 + 4; // kind, request id
constexpr qsizetype kKeptBufferBytes = 256 * 1024; // an emptied buffer keeps at most this much room

} // namespace

bool is_known_kind(quint8 kind)
{
    // The switch names each enumerator, so any other byte, such as 5 or 12, falls through to
    // false.
    switch (MessageKind(kind)) {
    case MessageKind::LoginStart:
    case MessageKind::Challenge:
    case MessageKind::Proof:
    case MessageKind::Verdict:
    case MessageKind::Open:
    case MessageKind::Exec:
    case MessageKind::Result:
    case MessageKind::Done:
    case MessageKind::Error:
    case MessageKind::CodedMessage:
        return true;
    }
    return false;
}

QByteArray encode_frame(const Frame &frame)
{
    QByteArray out;
    append_frame(out, frame);
    return out;
}

void append_frame(QByteArray &out, const Frame &frame)
{
    // Checked before compressing, so an oversized payload is refused without the work; the
    // compressed length is checked again below, because compression can make data slightly longer.
    if (frame.payload.size() > kMaxFrameBytes)
        throw MessageTooLarge(QStringLiteral("message of %1 bytes exceeds the limit of %2 bytes").arg(frame.payload.size()).arg(kMaxFrameBytes));
    const qsizetype at = out.size();
    // Room for the length and header comes first; the length itself is written last, once the
    // compressed size is known.
    out.resize(at + kLengthBytes + kHeaderBytes);
    out[at + 4] = char(frame.kind);
    qToBigEndian<quint32>(frame.requestId, out.data() + at + 5);
    try {
        append_deflated(out, frame.payload);
    } catch (...) {
        // Cuts off only this frame's partial bytes, so frames already in out stay as they were.
        out.resize(at);
        throw;
    }
    // Counts header and body: a 100-byte payload, stored as one block, gives 5 + 7 + 100 + 4 =
    // 116.
    const qsizetype length = out.size() - at - kLengthBytes;
    if (length > kMaxFrameBytes) {
        out.resize(at);
        throw MessageTooLarge(QStringLiteral("message of %1 bytes exceeds the limit of %2 bytes").arg(frame.payload.size()).arg(kMaxFrameBytes));
    }
    qToBigEndian<quint32>(quint32(length), out.data() + at);
}

void expand_payload(Frame &frame)
{
    if (!frame.compressed)
        return;
    frame.payload = inflate_body(frame.payload, frame.expandedBytes);
    frame.compressed = false;
}

FrameReader::FrameReader()
{
    // Every known kind is accepted until accept() narrows the set.
    for (int kind = 0; kind < 256; ++kind)
        m_accepted[size_t(kind)] = is_known_kind(quint8(kind));
}

void FrameReader::limit(qsizetype maxFrameBytes, qsizetype maxPayloadBytes)
{
    m_maxFrameBytes = maxFrameBytes;
    m_maxPayloadBytes = maxPayloadBytes;
}

void FrameReader::accept(std::initializer_list<MessageKind> kinds)
{
    // Replaces the set: a known kind left out is then refused by next() as out of turn.
    m_accepted.reset();
    for (const MessageKind kind : kinds)
        m_accepted[size_t(kind)] = true;
}

void FrameReader::compact()
{
    // Bytes before m_start belong to frames already cut; dropping them before new bytes arrive
    // keeps them from piling up at the buffer's front.
    if (m_start == 0)
        return;
    if (m_start == m_buffer.size()) {
        // Emptied: keep the room for the next frames, unless a large frame made it.
        if (m_buffer.capacity() > kKeptBufferBytes)
            m_buffer = QByteArray();
        else
            m_buffer.resize(0);
    } else {
        m_buffer.remove(0, m_start);
    }
    m_start = 0;
}

void FrameReader::append(QByteArrayView bytes)
{
    compact();
    m_buffer.append(bytes);
}

char *FrameReader::space(qsizetype size)
{
    compact();
    // space() and appended() go in pairs: m_filled keeps the size from before the room, so
    // appended() can trim back to the bytes that came.
    m_filled = m_buffer.size();
    m_buffer.resize(m_filled + size);
    return m_buffer.data() + m_filled;
}

void FrameReader::appended(qsizetype size)
{
    // After space(4096) and a read of 100 bytes, appended(100) leaves the buffer at m_filled +
    // 100.
    m_buffer.resize(m_filled + size);
}

std::optional<Frame> FrameReader::next()
{
    const qsizetype available = buffered();
    if (available < kLengthBytes)
        return std::nullopt;
    const char *at = m_buffer.constData() + m_start;
    // Length and kind are checked as soon as their bytes are in, so a bad frame is refused before
    // its body arrives.
    const quint32 length = qFromBigEndian<quint32>(at);
    if (length > quint32(m_maxFrameBytes))
        throw WireError(QStringLiteral("frame of %1 bytes exceeds the limit of %2 bytes").arg(length).arg(m_maxFrameBytes));
    if (length < quint32(kHeaderBytes))
        throw WireError(QStringLiteral("frame of %1 bytes is shorter than its header").arg(length));
    if (available == kLengthBytes)
        return std::nullopt;
    const quint8 kind = quint8(at[kLengthBytes]);
    if (!m_accepted[kind])
        throw WireError(is_known_kind(kind) ? QStringLiteral("message kind %1 out of turn").arg(kind)
                                            : QStringLiteral("unknown message kind %1").arg(kind));
    if (available < kLengthBytes + qsizetype(length))
        return std::nullopt;

    Frame frame;
    frame.kind = MessageKind(kind);
    frame.requestId = qFromBigEndian<quint32>(at + kLengthBytes + 1);
    const QByteArrayView body(at + kLengthBytes + kHeaderBytes, qsizetype(length) - kHeaderBytes);
    // A body expanding past m_expandAtOnceBytes is checked but not kept; the frame then carries
    // its compressed bytes and measured size.
    InflatedBody inflated = inflate_body_within(body, m_maxPayloadBytes, m_expandAtOnceBytes);
    if (inflated.plain) {
        frame.payload = *std::move(inflated.plain);
    } else {
        frame.payload = body.toByteArray();
        frame.compressed = true;
        frame.expandedBytes = inflated.size;
    }
    m_start += kLengthBytes + qsizetype(length);
    // When the buffer is used up exactly, its room is reused or freed at once rather than at the
    // next append.
    if (m_start == m_buffer.size())
        compact();
    return frame;
}

} // namespace wire
