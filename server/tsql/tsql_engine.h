#pragma once
#include "server/batch_executor.h"

#include "server/tsql/query_plan.h"

#include <QString>
#include <memory>
#include <mutex>
#include <vector>

namespace tsql {
class Session;
}

// The T-SQL interpreter over the data directory's three databases: one SQLite
// file each (velm_dbase.db, velmcc_db.db, academic.db), attached under those
// names to one connection. Batches run one at a time (the engine holds a lock).
//
// The key procedure ACADEMIC..pGetUniqueKey keeps its counters in the table
// ACADEMIC..unique_key (key_system int, key_series int, last_number int), which
// the engine creates: the next number issued for (system, series) is
// last_number + 1 (1 when the pair has no row). The counters are written on a
// connection of their own, so a number stays issued when the batch that drew
// it rolls back.
class TsqlEngine : public BatchExecutor {
public:
    // Opens (and creates when missing) the three files under dataDir.
    // Throws BatchError when they cannot be opened.
    explicit TsqlEngine(const QString &dataDir);
    ~TsqlEngine() override;

    // A client batch; data definition is refused.
    BatchResult run(const QString &batch, bool open) override;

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
    std::mutex m_lock;
    std::unique_ptr<tsql::Session> m_session;
};
