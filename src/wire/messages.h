#pragma once
#include "wire/frame.h"
#include "wire/payload.h"
#include "wire/wire_error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace wire {

// Log-in (SCRAM-SHA-256): start, challenge, proof, verdict.
struct LoginStart {
    static constexpr MessageKind kKind = MessageKind::LoginStart;
    QString account;
    QString applicationName;
    QString applicationVersion;
    QByteArray clientNonce;
};

struct Challenge {
    static constexpr MessageKind kKind = MessageKind::Challenge;
    QByteArray salt;
    quint32 iterations = 0;
    QByteArray nonce; // the client's nonce followed by the server's
};

struct Proof {
    static constexpr MessageKind kKind = MessageKind::Proof;
    QByteArray nonce;
    QByteArray clientProof;
};

struct Verdict {
    static constexpr MessageKind kKind = MessageKind::Verdict;
    bool accepted = false;
    QByteArray serverSignature; // empty when refused
};

// Requests: one statement text, run as one batch.
struct OpenRequest {
    static constexpr MessageKind kKind = MessageKind::Open;
    QString statement;
};

struct ExecRequest {
    static constexpr MessageKind kKind = MessageKind::Exec;
    QString statement;
};

// Replies: the first result set of an open request, then completion; or the
// server's error text.
struct ResultMessage {
    static constexpr MessageKind kKind = MessageKind::Result;
    QStringList columns;
    QList<QList<std::optional<QString>>> rows; // nullopt for NULL
};

struct DoneMessage {
    static constexpr MessageKind kKind = MessageKind::Done;
    qint64 rowsAffected = 0;
    bool rolledBack = false;
};

struct ErrorMessage {
    static constexpr MessageKind kKind = MessageKind::Error;
    QString text;
};

// Pushed by the server outside any request (request id 0).
struct CodedMessage {
    static constexpr MessageKind kKind = MessageKind::CodedMessage;
    qint32 id = 0;
    QString text;
};

void write_fields(PayloadWriter &out, const LoginStart &m);
void write_fields(PayloadWriter &out, const Challenge &m);
void write_fields(PayloadWriter &out, const Proof &m);
void write_fields(PayloadWriter &out, const Verdict &m);
void write_fields(PayloadWriter &out, const OpenRequest &m);
void write_fields(PayloadWriter &out, const ExecRequest &m);
void write_fields(PayloadWriter &out, const ResultMessage &m);
void write_fields(PayloadWriter &out, const DoneMessage &m);
void write_fields(PayloadWriter &out, const ErrorMessage &m);
void write_fields(PayloadWriter &out, const CodedMessage &m);

void read_fields(PayloadReader &in, LoginStart &m);
void read_fields(PayloadReader &in, Challenge &m);
void read_fields(PayloadReader &in, Proof &m);
void read_fields(PayloadReader &in, Verdict &m);
void read_fields(PayloadReader &in, OpenRequest &m);
void read_fields(PayloadReader &in, ExecRequest &m);
void read_fields(PayloadReader &in, ResultMessage &m);
void read_fields(PayloadReader &in, DoneMessage &m);
void read_fields(PayloadReader &in, ErrorMessage &m);
void read_fields(PayloadReader &in, CodedMessage &m);

// A message as a frame; throws TextEncodingError for a text code page 950
// cannot hold, before anything is sent.
template <class Message>
Frame to_frame(const Message &message, quint32 requestId)
{
    PayloadWriter out;
    write_fields(out, message);
    return Frame{Message::kKind, requestId, out.data()};
}

template <class Message>
QByteArray encode_message(const Message &message, quint32 requestId)
{
    return encode_frame(to_frame(message, requestId));
}

template <class Message>
void append_message(QByteArray &out, const Message &message, quint32 requestId)
{
    append_frame(out, to_frame(message, requestId));
}

// The message a frame carries; throws WireError when the kind differs or the
// payload is truncated, too long or not valid code page 950.
template <class Message>
Message from_frame(const Frame &frame)
{
    if (frame.kind != Message::kKind)
        throw WireError(QStringLiteral("expected message kind %1, got %2").arg(int(Message::kKind)).arg(int(frame.kind)));
    PayloadReader in(frame.payload);
    Message message;
    read_fields(in, message);
    in.expectEnd();
    return message;
}

} // namespace wire
