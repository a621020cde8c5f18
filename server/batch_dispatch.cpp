#include "server/batch_dispatch.h"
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
            out += QStringLiteral("U+%1").arg(codePoint, 4, 16, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

QByteArray error_reply(const QString &text, quint32 requestId)
{
    try {
        return wire::encode_message(wire::ErrorMessage{text}, requestId);
    } catch (const wire::TextEncodingError &) {
        return wire::encode_message(wire::ErrorMessage{sendable_text(text)}, requestId);
    }
}

QByteArray completed_reply(const BatchResult &result, bool open, quint32 requestId)
{
    QByteArray reply;
    if (open)
        reply += wire::encode_message(wire::ResultMessage{result.columns, result.rows}, requestId);
    reply += wire::encode_message(wire::DoneMessage{result.rowsAffected, result.rolledBack}, requestId);
    return reply;
}

} // namespace

QByteArray run_request(BatchExecutor &executor, const wire::Frame &request)
{
    const bool open = request.kind == wire::MessageKind::Open;
    const QString statement = open ? wire::from_frame<wire::OpenRequest>(request).statement
                                   : wire::from_frame<wire::ExecRequest>(request).statement;
    BatchResult result;
    try {
        result = executor.run(statement, open);
    } catch (const BatchError &e) {
        return error_reply(e.text(), request.requestId);
    } catch (const std::exception &e) {
        qCWarning(lcServer) << "batch failed unexpectedly:" << e.what();
        return error_reply(QStringLiteral("Internal server error: %1").arg(QString::fromUtf8(e.what())), request.requestId);
    }
    try {
        return completed_reply(result, open, request.requestId);
    } catch (const wire::WireError &e) {
        // e.g. a value code page 950 cannot hold: the client gets a clear error, not a half reply
        return error_reply(QStringLiteral("The result cannot be sent: %1").arg(e.message()), request.requestId);
    }
}
