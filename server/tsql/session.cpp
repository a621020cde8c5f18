/*
 * Opens one in-memory SQLite connection and attaches a database file under the data directory for
 * each name in kDatabases, each as a schema of that name. The destructor closes the connection.
 * runScript hands its script to runBatch with open false and admin true.
 */
#include "server/tsql/session.h"

#include <QDir>
#include <sqlite3.h>

namespace tsql {

namespace {
const char *const kDatabases[] = {"velm_dbase", "velmcc_db", "academic"};
}

Session::Session(const QString &dataDir)
{
    QDir().mkpath(dataDir);
    if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw BatchError(QStringLiteral("Cannot open the databases."));
    for (const char *name : kDatabases) {
        const QString file = QDir(dataDir).filePath(QString::fromLatin1(name) + QStringLiteral(".db"));
        // Single quotes in the path are doubled for the SQL literal; for example, it's.db becomes
        // it''s.db.
        const QByteArray sql = QStringLiteral("ATTACH DATABASE '%1' AS %2").arg(QString(file).replace('\'', "''"), QString::fromLatin1(name)).toUtf8();
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw BatchError(QStringLiteral("Cannot open database file %1: %2").arg(file, QString::fromUtf8(sqlite3_errmsg(m_db))));
    }
}

Session::~Session()
{
    sqlite3_close_v2(m_db);
}

BatchResult Session::runBatch(const QString &, bool, bool)
{
    throw BatchError(QStringLiteral("The interpreter cannot run batches yet."));
}

BatchResult Session::runScript(const QString &script)
{
    return runBatch(script, false, true);
}

} // namespace tsql
