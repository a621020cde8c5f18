#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <vector>

namespace tsql {

// Tells, without a system call, whether any connection of any process has
// committed to the store's databases since a mark was taken. It reads the
// WAL-index header at the start of each database's "-shm" file (SQLite's
// documented WAL format): every commit rewrites it before the committing
// statement returns, so a change that completed before a look is seen by
// that look. A header read while a commit is writing it differs from the
// mark, which errs on the safe side.
//
// Made once the databases are open in WAL mode (their "-shm" files exist
// while any connection holds them); until then, or where a file cannot be
// mapped, usable() is false and every look reports a change.
class CommitWatch {
public:
    // The header pair (two copies of 48 bytes) of each database, as words.
    static constexpr int kHeaderBytes = 96;
    using Header = std::array<quint64, kHeaderBytes / sizeof(quint64)>;
    using Mark = std::vector<Header>;

    CommitWatch(const QString &dataDir, const QStringList &databases);
    ~CommitWatch();
    CommitWatch(const CommitWatch &) = delete;
    CommitWatch &operator=(const CommitWatch &) = delete;

    bool usable() const { return m_usable; }
    // The headers as they are now; take it before the snapshot it guards.
    Mark mark() const;
    // Nothing committed since `mark`; false when the watch is not usable.
    bool unchangedSince(const Mark &mark) const;

private:
    std::vector<const quint64 *> m_headers; // each at the start of a mapped page
    bool m_usable = false;
};

} // namespace tsql
