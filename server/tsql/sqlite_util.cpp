/*
 * Wraps SQLite calls so that failures become BatchError, with a message chosen from the error
 * code. Prepared owns one statement, from prepare in its constructor to finalize in its
 * destructor, and binds and reads values in between. Savepoint opens a named savepoint and, while
 * m_open is still set, rolls it back on destruction; release clears that flag.
 */
#include "server/tsql/sqlite_util.h"

#include "server/batch_executor.h"
#include "server/tsql/errors.h"

#include <QDebug>
#include <sqlite3.h>

namespace tsql {

namespace {
// Marked noreturn so that Prepared::step can end on it without returning a value.
[[noreturn]] void fail(sqlite3 *db)
{
    throw BatchError(failureText(db));
}
} // namespace

QString failureText(sqlite3 *db)
{
    // Masking keeps only the primary result code, so extended codes fold into SQLITE_BUSY,
    // SQLITE_LOCKED and the rest.
    const int code = sqlite3_extended_errcode(db) & 0xff;
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    if (code == SQLITE_ERROR)
        return message;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return lockTimeout();
    // Any other failure is logged with SQLite's text and reported with the generic storeFailure
    // message.
    qWarning().noquote() << QStringLiteral("SQLite failed a statement: %1").arg(message);
    return storeFailure();
}

void exec(sqlite3 *db, const QString &sql)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db);
}

Prepared::Prepared(sqlite3 *db, const QString &sql) : m_db(db)
{
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_statement, nullptr) != SQLITE_OK)
        fail(db);
}

Prepared::~Prepared()
{
    sqlite3_finalize(m_statement);
}

void Prepared::bind(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is destroyed when bind returns.
    sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void Prepared::bind(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement, index, value);
}

bool Prepared::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(m_db);
}

QString Prepared::text(int column) const
{
    // The length comes from the column's byte count, so embedded NUL bytes are kept.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column)),
                             sqlite3_column_bytes(m_statement, column));
}

qint64 Prepared::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}


Savepoint::Savepoint(sqlite3 *db) : m_db(db)
{
    exec(db, QStringLiteral("SAVEPOINT kestrova_step"));
}

Savepoint::~Savepoint()
{
    if (m_open) {
        // Rolling back leaves the savepoint on the stack, so it is released afterwards as well.
        sqlite3_exec(m_db, "ROLLBACK TO kestrova_step", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "RELEASE kestrova_step", nullptr, nullptr, nullptr);
    }
}

void Savepoint::release()
{
    exec(m_db, QStringLiteral("RELEASE kestrova_step"));
    // Cleared only after RELEASE succeeds; if exec throws, the destructor still rolls back.
    m_open = false;
}

} // namespace tsql
