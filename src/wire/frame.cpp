#include "wire/frame.h"
#include "wire/compression.h"
#include "wire/wire_error.h"

#include <QtEndian>

namespace wire {
namespace {

constexpr qsizetype kLengthBytes = 4;
constexpr qsizetype kHeaderBytes = 1 + 4; // kind, request id

} // namespace

bool is_known_kind(quint8 kind)
{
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
    if (frame.payload.size() > kMaxFrameBytes)
        throw MessageTooLarge(QStringLiteral("message of %1 bytes exceeds the limit of %2 bytes").arg(frame.payload.size()).arg(kMaxFrameBytes));
    const QByteArray body = deflate_body(frame.payload);
    const qsizetype length = kHeaderBytes + body.size();
    if (length > kMaxFrameBytes)
        throw MessageTooLarge(QStringLiteral("message of %1 bytes exceeds the limit of %2 bytes").arg(frame.payload.size()).arg(kMaxFrameBytes));

    QByteArray out(kLengthBytes + kHeaderBytes, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(length), out.data());
    out[4] = char(frame.kind);
    qToBigEndian<quint32>(frame.requestId, out.data() + 5);
    out.append(body);
    return out;
}

FrameReader::FrameReader()
{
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
    m_accepted.reset();
    for (const MessageKind kind : kinds)
        m_accepted[size_t(kind)] = true;
}

std::optional<Frame> FrameReader::next()
{
    if (m_buffer.size() < kLengthBytes)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    if (length > quint32(m_maxFrameBytes))
        throw WireError(QStringLiteral("frame of %1 bytes exceeds the limit of %2 bytes").arg(length).arg(m_maxFrameBytes));
    if (length < quint32(kHeaderBytes))
        throw WireError(QStringLiteral("frame of %1 bytes is shorter than its header").arg(length));
    if (m_buffer.size() == kLengthBytes)
        return std::nullopt;
    const quint8 kind = quint8(m_buffer.at(kLengthBytes));
    if (!m_accepted[kind])
        throw WireError(is_known_kind(kind) ? QStringLiteral("message kind %1 out of turn").arg(kind)
                                            : QStringLiteral("unknown message kind %1").arg(kind));
    if (m_buffer.size() < kLengthBytes + qsizetype(length))
        return std::nullopt;

    Frame frame;
    frame.kind = MessageKind(kind);
    frame.requestId = qFromBigEndian<quint32>(m_buffer.constData() + kLengthBytes + 1);
    const QByteArray body = m_buffer.mid(kLengthBytes + kHeaderBytes, qsizetype(length) - kHeaderBytes);
    m_buffer.remove(0, kLengthBytes + qsizetype(length));
    frame.payload = inflate_body(body, m_maxPayloadBytes);
    return frame;
}

} // namespace wire
