#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

// What one batch returns: the first result set (if any) and completion.
struct BatchResult {
    bool hasResultSet = false;
    QStringList columns;
    QList<QList<std::optional<QString>>> rows; // values as text, nullopt for NULL
    qint64 rowsAffected = 0;                    // @@ROWCOUNT-style total of DML
    bool rolledBack = false;                    // the batch's own transaction was rolled back
};

// Every result set of a batch, each handed out as its statement completes
// (the admin command prints them all; the wire carries the first).
using ResultSetSink = std::function<void(const QStringList &columns, const QList<QList<std::optional<QString>>> &rows)>;

// A batch failed; message() is the SQL Server style text sent to the client.
class BatchError : public std::runtime_error {
public:
    explicit BatchError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }
private:
    QString m_text;
};

// Whether a batch only reads the store. What is not known to only read
// counts as writing.
enum class BatchAccess { Reads, Writes };

// Runs client batches. The server runs at most one batch that writes at a
// time and, beside it, at most readers() batches that only read, each
// possibly on another thread.
class BatchExecutor {
public:
    virtual ~BatchExecutor() = default;
    // open: an open request (the first result set is wanted); else exec.
    virtual BatchResult run(const QString &batch, bool open) = 0; // throws BatchError
    virtual BatchAccess access(const QString &) { return BatchAccess::Writes; }
    // Read-only batches that may run at once; 0: every batch takes its turn
    // with the writers.
    virtual int readers() const { return 0; }
    // The server rests: what the executor keeps between batches that would
    // hold back the store's housekeeping goes.
    virtual void releaseSnapshots() {}
};

// The real executor over the data directory's three databases (the T-SQL
// interpreter), with `readers` connections for batches that only read;
// defined by server/tsql.
#include <memory>
std::unique_ptr<BatchExecutor> make_batch_executor(const QString &dataDir, int readers);
