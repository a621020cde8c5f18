/*
 * Turns request frames into runs of the executor and encoded replies. take_request reads an
 * uncompressed statement at once and asks its access; a compressed frame keeps its payload, and
 * read_request later expands and reads it. run_request expects the statement already read; batch
 * errors and other exceptions become an error reply to the same request id, and an unencodable
 * result becomes an error too.
 */
#include "server/batch_request.h"
#include "server/server_log.h"
#include "wire/cp950.h"
#include "wire/messages.h"

namespace {

// An error text must reach the client even when it quotes a character the
// code page cannot hold: such a character is written as its code (U+XXXX).
QString sendable_text(const QString &text)
{
    QString out;
    const QList<uint> codePoints = text.toUcs4();
    for (const uint codePoint : codePoints) {
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t *>(&codePoint), 1);
        try {
            wire::to_cp950(character);
            out += character;
        } catch (const wire::TextEncodingError &) {
            // For example, code point 0xE9 that fails to encode comes out as "U+00E9": padded to
            // four hex digits and upper-cased.
            out += QStringLiteral("U+%1").arg(codePoint, 4, 16, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

QByteArray error_reply(const QString &text, quint32 requestId)
{
    // The text is tried whole first; only when it fails is it rewritten character by character.
    try {
        return wire::encode_message(wire::ErrorMessage{text}, requestId);
    } catch (const wire::TextEncodingError &) {
        return wire::encode_message(wire::ErrorMessage{sendable_text(text)}, requestId);
    }
}

QByteArray completed_reply(const BatchResult &result, bool open, quint32 requestId)
{
    QByteArray reply;
    // Only an open request gets a result message; every completed request gets the done message.
    if (open)
        wire::append_message(reply, wire::ResultMessage{result.columns, result.rows}, requestId);
    wire::append_message(reply, wire::DoneMessage{result.rowsAffected, result.rolledBack}, requestId);
    return reply;
}

QString read_statement(const wire::Frame &frame)
{
    return frame.kind == wire::MessageKind::Open ? wire::from_frame<wire::OpenRequest>(frame).statement
                                                 : wire::from_frame<wire::ExecRequest>(frame).statement;
}

} // namespace

BatchRequest take_request(wire::Frame frame, BatchExecutor &executor)
{
    BatchRequest request;
    // Records the payload size as received, before any expansion.
    request.bytes = frame.payload.size();
    if (frame.compressed) {
        // For a compressed frame only the expanded size is noted here; the statement and its
        // access are left for read_request.
        request.runningBytes = runningBytesFor(frame.expandedBytes);
    } else {
        request.statement = read_statement(frame);
        request.access = executor.access(*request.statement);
        // The statement now holds the text, so the payload bytes are no longer needed.
        frame.payload = QByteArray();
    }
    request.frame = std::move(frame);
    return request;
}

std::optional<RequestOutcome> read_request(BatchExecutor &executor, BatchRequest &request)
{
    // An uncompressed frame was already read by take_request; nullopt means the request may go on.
    if (request.statement)
        return std::nullopt;
    try {
        wire::expand_payload(request.frame);
        request.statement = read_statement(request.frame);
    } catch (const wire::WireError &e) {
        // A payload that cannot be expanded or read yields no reply bytes, only a reason starting
        // with "closed:".
        return RequestOutcome{{}, QStringLiteral("closed: %1").arg(e.message())};
    }
    request.frame.payload = QByteArray(); // before the engine's copies, not after
    request.access = executor.access(*request.statement);
    return std::nullopt;
}

RequestOutcome run_request(BatchExecutor &executor, const BatchRequest &request)
{
    const quint32 requestId = request.frame.requestId;
    const bool open = request.open();
    BatchResult result;
    try {
        result = executor.run(*request.statement, open);
    } catch (const BatchError &e) {
        // A BatchError's text goes to the client as it is; any other exception is also logged and
        // sent as an internal server error.
        return {error_reply(e.text(), requestId), {}};
    } catch (const std::exception &e) {
        qCWarning(lcServer) << "batch failed unexpectedly:" << e.what();
        return {error_reply(QStringLiteral("Internal server error: %1").arg(QString::fromUtf8(e.what())), requestId), {}};
    }
    try {
        return {completed_reply(result, open, requestId), {}};
    } catch (const wire::WireError &e) {
        // e.g. a value code page 950 cannot hold: the client gets a clear error, not a half reply
        return {error_reply(QStringLiteral("The result cannot be sent: %1").arg(e.message()), requestId), {}};
    }
}
