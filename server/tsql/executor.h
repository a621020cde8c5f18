#pragma once
#include "server/batch_executor.h"
#include "server/tsql/compiled_batch.h"

#include <QHash>
#include <functional>

struct sqlite3_stmt;

namespace tsql {

class StoreConnection;

// Runs one compiled batch: control flow, variables, @@ERROR and @@ROWCOUNT,
// the batch's own transaction, and the first result set (or each one).
class Executor {
public:
    // closesTransactions: a transaction the batch leaves open is rolled back
    // and reported; a script's batches leave that to the end of the script.
    // each: receives every result set in turn, and the result holds none.
    Executor(StoreConnection &store, bool open, bool closesTransactions = true, const ResultSetSink *each = nullptr);
    // literals: the values of the batch's literals, for a compiled batch shared by
    // batches of one shape. Throws BatchError; the batch's own open
    // transaction is then rolled back.
    BatchResult run(const CompiledBatch &compiled, const std::vector<Value> &literals);
    // A batch compiled as it runs: `next` gives the instruction of each of
    // its statements in turn, null after the last; it has no literal slots.
    BatchResult run(const std::function<const Instruction *()> &next);

private:
    enum class Flow { Continue, Return };
    Flow runList(const std::vector<Instruction> &list);
    Flow runOne(const Instruction &in);

    // Prepares and binds a query; steps it through `row` for every row.
    template <typename RowFn>
    qint64 each(const Instruction &in, RowFn row);
    void bind(sqlite3_stmt *statement, const CompiledQuery &query);
    [[noreturn]] void fail(const Instruction &in);
    void assign(const QString &name, const SqlType &type, const Value &v);
    void takeResultSet(const QStringList &columns, QList<QList<std::optional<QString>>> rows);

    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();

    StoreConnection &m_store;
    bool m_open;
    bool m_closesTransactions;
    const ResultSetSink *m_each;
    int m_ownTransactionsFrom = 0;
    const std::vector<Value> *m_literals = nullptr;
    QHash<QString, Value> m_values;
    qint64 m_rowCount = 0;
    QString m_now;
    BatchResult m_result;
};

} // namespace tsql
