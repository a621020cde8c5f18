#pragma once
#include "server/batch_executor.h"
#include "server/tsql/compiled_batch.h"
#include "server/tsql/lru_cache.h"

#include "server/tsql/query_plan.h"

#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace tsql {
class CommitWatch;
class StoreConnection;
}

// The T-SQL interpreter over the data directory's three databases: one SQLite
// file each (velm_dbase.db, velmcc_db.db, academic.db), attached under those
// names to each connection. Batches that write run one at a time on the
// writer's connection; batches that only read run on reader connections of
// their own, each in one read transaction (a snapshot of what was committed
// when it began), beside each other and beside the writer. A reader keeps
// its snapshot for its next batch while nothing commits meanwhile; kept
// snapshots end when the writer's batch is done and when the server rests
// (releaseSnapshots), so a checkpoint is never held back for long.
//
// The key procedure ACADEMIC..pGetUniqueKey keeps its counters in the table
// ACADEMIC..unique_key (key_system int, key_series int, last_number int), which
// the engine creates: the next number issued for (system, series) is
// last_number + 1 (1 when the pair has no row). The counters are written on a
// connection of their own, so a number stays issued when the batch that drew
// it rolls back.
class TsqlEngine : public BatchExecutor {
public:
    // Opens (and creates when missing) the three files under dataDir, with
    // `readers` reader connections (none: every batch runs on the writer's).
    // Throws BatchError when they cannot be opened. The compile options hold
    // for every batch (the defaults are what the server runs).
    explicit TsqlEngine(const QString &dataDir, int readers = 0, const tsql::CompileOptions &options = {});
    ~TsqlEngine() override;

    // A client batch; data definition is refused. May be called from several
    // threads at once: a read-only batch waits for a free reader, any other
    // for the writer.
    BatchResult run(const QString &batch, bool open) override;
    // The same as an open request whose every result set goes to `each` as
    // its statement completes (the admin command shows them all).
    BatchResult runEach(const QString &batch, const ResultSetSink &each);
    BatchAccess access(const QString &batch) override;
    int readers() const override { return int(m_readers.size()); }
    void releaseSnapshots() override;

    // The admin path: a script of batches separated by lines holding only GO;
    // also accepts CREATE TABLE (int, float, varchar(n), char(n), text,
    // datetime; IDENTITY(1,1), NULL / NOT NULL, DEFAULT, PRIMARY KEY) and
    // CREATE [UNIQUE] INDEX. Explicit values for identity columns are allowed.
    // Batches run in order; a transaction may span them. The first error
    // stops the script and rolls back its open transaction (BatchError), as
    // does a transaction still open at its end. Returns the last batch's result.
    BatchResult runAdmin(const QString &script);

    // SQLite's plans of a client batch's statements, without running it.
    std::vector<tsql::StatementPlan> explain(const QString &batch);

private:
    BatchResult runOn(const QString &batch, bool open, const ResultSetSink *each);
    tsql::StoreConnection *takeReader();
    void giveBack(tsql::StoreConnection *reader);

    std::mutex m_writerLock;
    std::unique_ptr<tsql::StoreConnection> m_writer;
    // Reads the writer's mapping of the shared memory: made after the writer, and gone before it.
    std::unique_ptr<tsql::CommitWatch> m_commits;

    std::vector<std::unique_ptr<tsql::StoreConnection>> m_readers;
    std::mutex m_readerLock;
    std::condition_variable m_readerFreed;
    std::vector<tsql::StoreConnection *> m_idleReaders;

    std::mutex m_accessLock;
    tsql::LruCache<BatchAccess> m_accessByBatch; // the access of recent batch texts
};
