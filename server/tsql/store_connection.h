#pragma once
#include "server/batch_executor.h"
#include "server/tsql/catalog.h"
#include "server/tsql/commit_watch.h"
#include "server/tsql/compiled_batch.h"
#include "server/tsql/lru_cache.h"

#include <QHash>
#include <QString>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace tsql {

struct CompiledBatch;
struct Value;

// The connection to the three attached databases and what lives between
// batches: the catalog, the prepared statements, the compiled batches, and
// the transaction count.
class StoreConnection {
public:
    // A reader serves batches that only read: it creates nothing, draws no
    // keys, and its connection refuses any write.
    enum class Role { Writer, Reader };

    // A reader given a commit watch keeps its snapshot from one batch to the
    // next while nothing has committed since.
    explicit StoreConnection(const QString &dataDir, Role role = Role::Writer, const CommitWatch *commits = nullptr,
                             const CompileOptions &options = {});
    ~StoreConnection();
    StoreConnection(const StoreConnection &) = delete;
    StoreConnection &operator=(const StoreConnection &) = delete;

    // each: receives every result set of the batch in turn (see Executor).
    // A client batch too long to keep compiled is checked whole, then
    // compiled statement by statement as it runs.
    BatchResult runBatch(const QString &batch, bool open, bool admin, bool closesTransactions = true,
                         const ResultSetSink *each = nullptr);
    // A client batch that only reads, in one read transaction: one snapshot
    // of the store, and one lock taken for the whole batch. The snapshot is
    // kept for the next batch, which uses it only when the watch tells that
    // nothing committed in between: a batch always sees every commit that
    // completed before it began, and consecutive reads take no lock at all.
    BatchResult runReadOnly(const QString &batch, bool open, const ResultSetSink *each = nullptr);
    // Ends a kept snapshot, so that checkpoints may pass it.
    void endSnapshot();
    // Batches separated by lines holding only GO, run in order (admin). A
    // transaction may span batches; one still open at the end is rolled back
    // and reported, as is every transaction of a script that fails.
    BatchResult runScript(const QString &script);
    // A batch run by a procedure inside the current one (an open request).
    BatchResult runNested(const QString &batch);

    sqlite3 *connection() const { return m_db; }
    Catalog &catalog() { return m_catalog; }
    const CompileOptions &compileOptions() const { return m_options; }
    void catalogChanged();
    // Reads the catalog again after another connection changed the schema.
    void reloadCatalog();
    // The prepared statement of an emitted text, prepared once and kept.
    sqlite3_stmt *prepare(const QString &sql);

    // BEGIN / COMMIT / ROLLBACK TRANSACTION with the server's nesting count:
    // only the outermost begin and commit reach SQLite; a rollback ends all.
    int transactionCount() const { return m_transactions; }
    void beginTransaction();
    void commitTransaction();   // throws BatchError without a transaction
    void rollbackTransaction(); // throws BatchError without a transaction
    // Rolls back whatever is open, after an error.
    void abandonTransaction();

    // Issues `count` numbers of a key counter and returns the first. Committed
    // on a connection of its own, outside any transaction of the batch.
    qint64 drawKey(qint64 system, qint64 series, qint64 count);

private:
    // A batch text: its compiled batch and the values of its literals.
    struct CachedBatch {
        std::shared_ptr<CompiledBatch> compiled;
        std::vector<Value> literals;
    };
    std::shared_ptr<const CachedBatch> compiled(const QString &batch, bool admin);

    sqlite3 *m_db = nullptr;
    sqlite3 *m_keys = nullptr;
    sqlite3_stmt *m_beginRead = nullptr;
    sqlite3_stmt *m_endRead = nullptr;
    const CommitWatch *m_commits = nullptr;
    const CompileOptions m_options;
    CommitWatch::Mark m_snapshotMark; // the headers before the kept snapshot began
    bool m_snapshotKept = false;
    Catalog m_catalog;
    int m_transactions = 0;
    bool m_definedInTransaction = false; // a rollback must forget tables made since BEGIN

    LruCache<sqlite3_stmt *> m_statements;
    LruCache<std::shared_ptr<const CachedBatch>> m_batches; // by batch text
    LruCache<std::vector<std::shared_ptr<CompiledBatch>>> m_shapes; // by shape key
};

} // namespace tsql
