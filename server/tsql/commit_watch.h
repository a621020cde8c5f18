#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <vector>

struct sqlite3;

namespace tsql {

// Tells, without a system call, whether any connection of any process has
// committed to the store's databases since a mark was taken. It reads the
// WAL-index header at the start of each database's shared memory (SQLite's
// documented WAL format): every commit rewrites it before the committing
// statement returns, so a change that completed before a look is seen by
// that look. A header read while a commit is writing it differs from the
// mark, which errs on the safe side.
//
// It reads SQLite's own mapping of the "-shm" file, as a connection that has
// the databases open in WAL mode holds it, and opens no descriptor of that
// file: closing one would release every lock the process holds on the file,
// SQLite's among them, and the next program to open the store would take
// itself for the first and rebuild the file under the server. The mapping
// lasts while that connection stays open, so the watch must go first. Where
// a database is not in WAL mode, usable() is false and every look reports a
// change.
class CommitWatch {
public:
    // The header pair (two copies of 48 bytes) of each database, as words.
    static constexpr int kHeaderBytes = 96;
    using Header = std::array<quint64, kHeaderBytes / sizeof(quint64)>;
    using Mark = std::vector<Header>;

    CommitWatch(sqlite3 *connection, const QStringList &databases);
    CommitWatch(const CommitWatch &) = delete;
    CommitWatch &operator=(const CommitWatch &) = delete;

    bool usable() const { return m_usable; }
    // The headers as they are now; take it before the snapshot it guards.
    Mark mark() const;
    // Nothing committed since `mark`; false when the watch is not usable.
    bool unchangedSince(const Mark &mark) const;

private:
    std::vector<const quint64 *> m_headers; // in SQLite's mapping, one a database
    bool m_usable = false;
};

} // namespace tsql
