/*
 * Writes and reads the fields of each message payload through PayloadWriter and PayloadReader, one
 * pair of functions a message. The payload carries no field names, so each read_fields must take
 * the same fields in the same order, with the same kinds of call, as its write_fields; from_frame
 * then checks that nothing is left over.
 */
#include "wire/messages.h"

namespace wire {

void write_fields(PayloadWriter &out, const LoginStart &m)
{
    out.text(m.account);
    out.text(m.applicationName);
    out.text(m.applicationVersion);
    out.bytes(m.clientNonce);
}

void read_fields(PayloadReader &in, LoginStart &m)
{
    m.account = in.text();
    m.applicationName = in.text();
    m.applicationVersion = in.text();
    m.clientNonce = in.bytes();
}

void write_fields(PayloadWriter &out, const Challenge &m)
{
    out.bytes(m.salt);
    out.u32(m.iterations);
    out.bytes(m.nonce);
}

void read_fields(PayloadReader &in, Challenge &m)
{
    m.salt = in.bytes();
    m.iterations = in.u32();
    m.nonce = in.bytes();
}

void write_fields(PayloadWriter &out, const Proof &m)
{
    out.bytes(m.nonce);
    out.bytes(m.clientProof);
}

void read_fields(PayloadReader &in, Proof &m)
{
    m.nonce = in.bytes();
    m.clientProof = in.bytes();
}

void write_fields(PayloadWriter &out, const Verdict &m)
{
    out.boolean(m.accepted);
    out.bytes(m.serverSignature);
}

void read_fields(PayloadReader &in, Verdict &m)
{
    m.accepted = in.boolean();
    m.serverSignature = in.bytes();
}

void write_fields(PayloadWriter &out, const OpenRequest &m)
{
    out.text(m.statement);
}

void read_fields(PayloadReader &in, OpenRequest &m)
{
    m.statement = in.text();
}

void write_fields(PayloadWriter &out, const ExecRequest &m)
{
    out.text(m.statement);
}

void read_fields(PayloadReader &in, ExecRequest &m)
{
    m.statement = in.text();
}

void write_fields(PayloadWriter &out, const ResultMessage &m)
{
    // The column count and names come first, then the row count and each row's values in column
    // order, so a reader splits rows by the column count alone.
    out.u32(quint32(m.columns.size()));
    for (const QString &column : m.columns)
        out.text(column);
    out.u32(quint32(m.rows.size()));
    for (const auto &row : m.rows) {
        // A row of the wrong width would shift every later value for the reader, so it is refused
        // while writing.
        if (row.size() != m.columns.size())
            throw WireError(QStringLiteral("result row has %1 values for %2 columns").arg(row.size()).arg(m.columns.size()));
        for (const auto &value : row)
            out.nullableText(value);
    }
}

void read_fields(PayloadReader &in, ResultMessage &m)
{
    // count() is given the fewest bytes one entry takes, as the row count below notes, so a count
    // the remaining payload cannot hold is refused before reserve() uses it.
    const quint32 columnCount = in.count(4);
    m.columns.reserve(columnCount);
    for (quint32 c = 0; c < columnCount; ++c)
        m.columns.append(in.text());
    const quint32 rowCount = in.count(columnCount); // a value takes at least its null flag
    // With no columns a row takes no bytes, so count(0) bounds nothing: 0 columns and 1,000,000
    // rows would claim rows from an empty payload.
    if (columnCount == 0 && rowCount != 0)
        throw WireError(QStringLiteral("result has rows but no columns"));
    m.rows.reserve(rowCount);
    for (quint32 r = 0; r < rowCount; ++r) {
        QList<std::optional<QString>> row;
        row.reserve(columnCount);
        for (quint32 c = 0; c < columnCount; ++c)
            row.append(in.nullableText());
        m.rows.append(std::move(row));
    }
}

void write_fields(PayloadWriter &out, const DoneMessage &m)
{
    out.i64(m.rowsAffected);
    out.boolean(m.rolledBack);
}

void read_fields(PayloadReader &in, DoneMessage &m)
{
    m.rowsAffected = in.i64();
    m.rolledBack = in.boolean();
}

void write_fields(PayloadWriter &out, const ErrorMessage &m)
{
    out.text(m.text);
}

void read_fields(PayloadReader &in, ErrorMessage &m)
{
    m.text = in.text();
}

void write_fields(PayloadWriter &out, const CodedMessage &m)
{
    out.u32(quint32(m.id));
    out.text(m.text);
}

void read_fields(PayloadReader &in, CodedMessage &m)
{
    // The id travels as its u32 bit pattern: -1 is written as 0xFFFFFFFF and reads back as -1.
    m.id = qint32(in.u32());
    m.text = in.text();
}

} // namespace wire
