#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <bitset>
#include <initializer_list>
#include <optional>

namespace wire {

// Largest frame accepted (the bytes after the length field) and largest
// expanded body; anything larger closes the connection.
constexpr qsizetype kMaxFrameBytes = 64 * 1024 * 1024;

enum class MessageKind : quint8 {
    LoginStart = 1,
    Challenge = 2,
    Proof = 3,
    Verdict = 4,
    Open = 10,
    Exec = 11,
    Result = 20,
    Done = 21,
    Error = 22,
    CodedMessage = 30,
};

bool is_known_kind(quint8 kind);

// One message: kind, the request it belongs to (0 for pushed messages) and
// its expanded payload.
struct Frame {
    MessageKind kind = MessageKind::Error;
    quint32 requestId = 0;
    QByteArray payload;
    // Left as it came by a reader told to (FrameReader::expandAtOnceUpTo):
    // the payload is then the checked zlib stream, which expands to
    // expandedBytes; expand_payload() expands it.
    bool compressed = false;
    qsizetype expandedBytes = 0;
};

// u32 length (big-endian, bytes after it), u8 kind, u32 request id, then
// the payload compressed by zlib at level 1.
QByteArray encode_frame(const Frame &frame);
// The same, written at the end of `out` (several frames sent at once).
void append_frame(QByteArray &out, const Frame &frame);

// Expands a payload the reader left compressed (nothing to do otherwise);
// the compressed bytes go.
void expand_payload(Frame &frame);

// Cuts frames out of a byte stream as it arrives. next() throws WireError on
// a frame over the size limit or of a kind not accepted (both as soon as the
// header is in), and on a body that does not expand or expands past the
// payload limit (stopping there, without expanding the rest); the stream is
// then unusable and the connection must be closed.
class FrameReader {
public:
    FrameReader();
    // Sizes the reader takes from now on: the frame after its length field,
    // and the expanded payload.
    void limit(qsizetype maxFrameBytes, qsizetype maxPayloadBytes);
    // Payloads expanding past `bytes` are checked as they come but left
    // compressed (Frame::compressed), to be expanded where they are used.
    void expandAtOnceUpTo(qsizetype bytes) { m_expandAtOnceBytes = bytes; }
    // Kinds the reader takes from now on (every known kind until called).
    void accept(std::initializer_list<MessageKind> kinds);

    void append(QByteArrayView bytes);
    // Room for up to `size` bytes read straight into the reader; appended()
    // then tells how many of them came.
    char *space(qsizetype size);
    void appended(qsizetype size);

    std::optional<Frame> next();
    qsizetype buffered() const { return m_buffer.size() - m_start; } // bytes of a frame not yet complete, once next() is done

private:
    void compact();

    QByteArray m_buffer;
    qsizetype m_start = 0;  // where the bytes not yet cut into frames begin
    qsizetype m_filled = 0; // the bytes in the buffer before space() made room
    qsizetype m_maxFrameBytes = kMaxFrameBytes;
    qsizetype m_maxPayloadBytes = kMaxFrameBytes;
    qsizetype m_expandAtOnceBytes = kMaxFrameBytes;
    std::bitset<256> m_accepted;
};

} // namespace wire
