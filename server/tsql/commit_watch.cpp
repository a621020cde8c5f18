#include "server/tsql/commit_watch.h"

#include "server/tsql/sqlite_util.h"

#include <sqlite3.h>

namespace tsql {

namespace {

// The size of a region of the shared memory, as SQLite maps it.
constexpr int kRegionBytes = 32768;

// The first region of the database's shared memory as the connection maps
// it; null where the database is not in WAL mode or the region is not there.
const quint64 *shared_header(sqlite3 *connection, const QString &database)
{
    // A read opens the database's log and its shared memory; mapping that of
    // a database in another journal mode would create a "-shm" file.
    exec(connection, QStringLiteral("PRAGMA %1.schema_version").arg(database));
    Prepared journalMode(connection, QStringLiteral("PRAGMA %1.journal_mode").arg(database));
    if (!journalMode.step() || journalMode.text(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return nullptr;
    sqlite3_file *file = nullptr;
    const QByteArray name = database.toUtf8();
    if (sqlite3_file_control(connection, name.constData(), SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return nullptr;
    // Not extended: only a region that exists. It stays mapped until the
    // last connection of the process has closed the database.
    volatile void *region = nullptr;
    if (file->pMethods->xShmMap(file, 0, kRegionBytes, 0, &region) != SQLITE_OK)
        return nullptr;
    return static_cast<const quint64 *>(const_cast<void *>(region));
}

// Word by word with atomic loads: other connections write these pages.
CommitWatch::Header header_words(const quint64 *header)
{
    CommitWatch::Header words;
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = __atomic_load_n(header + i, __ATOMIC_ACQUIRE);
    return words;
}

} // namespace

CommitWatch::CommitWatch(sqlite3 *connection, const QStringList &databases)
{
    m_usable = true;
    for (const QString &name : databases) {
        const quint64 *header = shared_header(connection, name);
        if (!header)
            m_usable = false;
        else
            m_headers.push_back(header);
    }
}

CommitWatch::Mark CommitWatch::mark() const
{
    Mark mark(m_headers.size());
    for (size_t db = 0; db < m_headers.size(); ++db)
        mark[db] = header_words(m_headers[db]);
    return mark;
}

bool CommitWatch::unchangedSince(const Mark &mark) const
{
    if (!m_usable || mark.size() != m_headers.size())
        return false;
    for (size_t db = 0; db < m_headers.size(); ++db) {
        if (header_words(m_headers[db]) != mark[db])
            return false;
    }
    return true;
}

} // namespace tsql
