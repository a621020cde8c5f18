/*
 * Executes compiled T-SQL batches against SQLite. run steps through instructions in order and
 * dispatches each to runOne. Each statement is prepared through the store and bound from
 * constants, literal slots, variables, one clock reading or system variables, then stepped. Its
 * rows become a result set, variable values, a branch choice or an affected-row count. SQLite
 * constraint failures are turned into SQL Server-style messages from errors.h. A transaction-count
 * baseline taken at the start of run ensures a failing batch abandons only the transactions it
 * opened. Variables, @@ROWCOUNT and the result live in members shared across statements.
 */
#include "server/tsql/executor.h"

#include "server/tsql/catalog.h"
#include "server/tsql/errors.h"
#include "server/tsql/procedures.h"
#include "server/tsql/store_connection.h"
#include "server/tsql/sqlite_util.h"

#include <sqlite3.h>

namespace tsql {

namespace {

// The unique index of a table over the columns SQLite names in its
// constraint message ("t.a, t.b"); the columns themselves when none is found.
QString uniqueIndexOver(sqlite3 *db, const TableInfo &table, const QString &columnsNamed)
{
    // The constraint message names columns as "t.a, t.b". Each part keeps only its text after the
    // last dot, lowercased, so wanted becomes ["a", "b"].
    QStringList wanted;
    for (const QString &column : columnsNamed.split(QStringLiteral(", ")))
        wanted << column.section(u'.', -1).toLower();
    Prepared indexes(db, QStringLiteral("SELECT name FROM pragma_index_list(?1, ?2) WHERE \"unique\" = 1"));
    indexes.bind(1, table.name);
    indexes.bind(2, table.database);
    while (indexes.step()) {
        const QString index = indexes.text(0);
        // seqno gives key order, so the comparison depends on order. An index over (b, a) does not
        // match a message naming "t.a, t.b".
        Prepared columns(db, QStringLiteral("SELECT name FROM pragma_index_info(?1, ?2) ORDER BY seqno"));
        columns.bind(1, index);
        columns.bind(2, table.database);
        QStringList have;
        while (columns.step())
            have << columns.text(0).toLower();
        if (have == wanted)
            return index;
    }
    // When no unique index has exactly these columns, the raw column text is reported in place of
    // an index name.
    return columnsNamed;
}

} // namespace

Executor::Executor(StoreConnection &store, bool open, bool closesTransactions, const ResultSetSink *each)
    : m_store(store), m_open(open), m_closesTransactions(closesTransactions), m_each(each)
{
}

BatchResult Executor::run(const CompiledBatch &compiled, const std::vector<Value> &literals)
{
    // Only the pointer is kept, so the literals vector must stay alive for the whole run. bind
    // reads literal slots through it.
    m_literals = &literals;
    auto instruction = compiled.instructions.begin();
    // The iterator is captured by reference and advanced after each dereference, so the callback
    // returns each instruction once and then nullptr.
    return run([&]() -> const Instruction * {
        return instruction == compiled.instructions.end() ? nullptr : &*instruction++;
    });
}

BatchResult Executor::run(const std::function<const Instruction *()> &next)
{
    // This is the baseline for the batch's own transactions. If the count is 1 at the start and
    // BEGIN TRAN raises it to 2, an error abandons a transaction because 2 > 1. A transaction
    // opened before the batch is left alone.
    m_ownTransactionsFrom = m_store.transactionCount();
    try {
        while (const Instruction *in = next()) {
            // RETURN stops the batch; the result gathered so far is still returned below.
            if (runOne(*in) == Flow::Return)
                break;
        }
    } catch (const BatchError &) {
        // A run-time error ends the batch and undoes the transaction it opened.
        if (m_store.transactionCount() > m_ownTransactionsFrom)
            m_store.abandonTransaction();
        // Rethrowing keeps the original BatchError and its message.
        throw;
    }
    // The rollback runs before the throw, so the open transaction is undone even though the caller
    // receives the error rather than m_result.
    if (m_closesTransactions && m_store.transactionCount() > m_ownTransactionsFrom) {
        rollbackTransaction();
        throw BatchError(transactionLeftOpen());
    }
    return m_result;
}

Executor::Flow Executor::runList(const std::vector<Instruction> &list)
{
    for (const Instruction &in : list) {
        if (runOne(in) == Flow::Return)
            return Flow::Return;
    }
    return Flow::Continue;
}

void Executor::bind(sqlite3_stmt *statement, const CompiledQuery &query)
{
    // SQLite parameters are numbered from 1, so params[0] binds ?1.
    for (size_t i = 0; i < query.params.size(); ++i) {
        const Param &p = query.params[i];
        const int index = int(i) + 1;
        switch (p.kind) {
        case Param::Constant:
            query.constants[size_t(p.index)].bind(statement, index);
            break;
        case Param::Slot:
            (*m_literals)[size_t(p.index)].bind(statement, index);
            break;
        case Param::Variable:
            // The name is looked up at bind time, so a query sees the value the variable holds
            // when it is reached, after any earlier SET or SELECT assignment.
            m_values.value(query.names[p.index]).bind(statement, index);
            break;
        case Param::Now:
            // One clock reading per statement, as getdate() is in SQL Server.
            if (m_now.isEmpty())
                m_now = convert::normalizedDateTime(QDateTime::currentDateTime());
            Value::fromText(m_now).bind(statement, index);
            break;
        case Param::SystemVariable:
            if (query.names[p.index] == QLatin1String("@@rowcount"))
                sqlite3_bind_int64(statement, index, m_rowCount);
            else if (query.names[p.index] == QLatin1String("@@trancount"))
                sqlite3_bind_int64(statement, index, m_store.transactionCount());
            else // @@error: an error ends the batch, so a statement that is reached sees 0.
                sqlite3_bind_int64(statement, index, 0);
            break;
        }
    }
}

void Executor::fail(const Instruction &in)
{
    sqlite3 *db = m_store.connection();
    // The extended code tells the constraint kinds apart; the plain code would only say
    // SQLITE_CONSTRAINT.
    const int code = sqlite3_extended_errcode(db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    if (in.table && code == SQLITE_CONSTRAINT_NOTNULL)
        throw BatchError(nullNotAllowed(message.section(u'.', -1), in.table->qualifiedName(), in.insert));
    if (in.table && code == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw BatchError(duplicateKey(in.table->name));
    if (in.table && code == SQLITE_CONSTRAINT_UNIQUE)
        throw BatchError(duplicateIndexKey(in.table->name, uniqueIndexOver(db, *in.table, message.section(QStringLiteral(": "), 1))));
    // Every other failure, including constraint errors on an instruction without a table, uses the
    // store's generic failure text.
    throw BatchError(failureText(db));
}

template <typename RowFn>
qint64 Executor::each(const Instruction &in, RowFn row)
{
    sqlite3_stmt *statement = m_store.prepare(in.query.sql);
    // The statement is kept for the next batch: reset it however this ends.
    struct Reset {
        sqlite3_stmt *statement;
        ~Reset() { sqlite3_reset(statement); }
    } reset{statement};
    m_now.clear();
    bind(statement, in.query);
    qint64 rows = 0;
    while (true) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            ++rows;
            row(statement);
            continue;
        }
        if (rc == SQLITE_DONE)
            break;
        // fail is [[noreturn]], so the loop ends only on SQLITE_DONE or by an exception.
        fail(in);
    }
    // The count includes every row stepped, even those the callback discards.
    return rows;
}

void Executor::assign(const QString &name, const SqlType &type, const Value &v)
{
    // Each call converts to the declared type and overwrites the variable. When a SELECT
    // assignment returns several rows, the last row's values remain.
    m_values.insert(name, convert::toType(v, type, false));
}

void Executor::takeResultSet(const QStringList &columns, QList<QList<std::optional<QString>>> rows)
{
    // With a sink, every result set is passed on and m_result keeps none.
    if (m_each) {
        (*m_each)(columns, rows);
        return;
    }
    // Without a sink, only the first result set is kept, and only when the executor was built with
    // open set.
    if (!m_open || m_result.hasResultSet)
        return;
    m_result.hasResultSet = true;
    m_result.columns = columns;
    m_result.rows = std::move(rows);
}

Executor::Flow Executor::runOne(const Instruction &in)
{
    // A deferred error is raised only when its instruction is reached, so the statements before it
    // have already run.
    if (!in.deferredError.isEmpty())
        throw BatchError(in.deferredError);
    switch (in.kind) {
    case Instruction::Query: {
        // Rows are copied only if they will be kept. The statement is still stepped to the end, so
        // @@ROWCOUNT counts every row.
        const bool keep = m_each || (m_open && !m_result.hasResultSet);
        QList<QList<std::optional<QString>>> rows;
        const int width = int(in.query.columnNames.size());
        m_rowCount = each(in, [&](sqlite3_stmt *statement) {
            if (!keep)
                return;
            QList<std::optional<QString>> row;
            row.reserve(width);
            for (int c = 0; c < width; ++c)
                row.append(columnDisplay(statement, c));
            rows.append(std::move(row));
        });
        if (keep)
            takeResultSet(in.query.columnNames, std::move(rows));
        break;
    }
    case Instruction::Assign: {
        const qint64 rows = each(in, [&](sqlite3_stmt *statement) {
            for (int c = 0; c < in.targets.size(); ++c)
                assign(in.targets[c], in.targetTypes[size_t(c)], Value::fromColumn(statement, c));
        });
        // Only assignments flagged setsRowCount update @@ROWCOUNT.
        if (in.setsRowCount)
            m_rowCount = rows;
        break;
    }
    case Instruction::Declare:
        // Declaring sets the variable to NULL, replacing any value it held under the same name.
        m_values.insert(in.targets[0], Value::null());
        break;
    case Instruction::Dml:
        each(in, [](sqlite3_stmt *) {});
        // sqlite3_changes64 reports the rows changed by the statement just finished, and the total
        // across the batch gathers in rowsAffected.
        m_rowCount = sqlite3_changes64(m_store.connection());
        m_result.rowsAffected += m_rowCount;
        break;
    case Instruction::If: {
        bool holds = false;
        // The last row's first column decides the branch. With no rows, holds stays false and the
        // ELSE body runs if present.
        each(in, [&](sqlite3_stmt *statement) { holds = sqlite3_column_int(statement, 0) != 0; });
        // body[0] is the THEN branch and body[1] the optional ELSE. The returned Flow lets a
        // RETURN inside either branch end the batch.
        if (holds)
            return runOne(in.body[0]);
        if (in.body.size() > 1)
            return runOne(in.body[1]);
        break;
    }
    case Instruction::Block:
        return runList(in.body);
    case Instruction::BeginTran:
        beginTransaction();
        break;
    case Instruction::CommitTran:
        commitTransaction();
        break;
    case Instruction::RollbackTran:
        rollbackTransaction();
        break;
    case Instruction::Return:
        return Flow::Return;
    case Instruction::Exec: {
        std::vector<Value> arguments;
        // The query's row supplies one column per procedure parameter, converted to that
        // parameter's type in order.
        each(in, [&](sqlite3_stmt *statement) {
            for (size_t c = 0; c < in.procedure->parameters.size(); ++c)
                arguments.push_back(convert::toType(Value::fromColumn(statement, int(c)), in.procedure->parameters[c].type, false));
        });
        const ProcedureOutcome outcome = callProcedure(m_store, *in.procedure, arguments);
        for (int c = 0; c < in.targets.size(); ++c) {
            // An empty target means that argument is not bound to an output variable.
            if (!in.targets[c].isEmpty())
                assign(in.targets[c], in.targetTypes[size_t(c)], outcome.outputs[size_t(c)]);
        }
        // A procedure without a result set sets @@ROWCOUNT to 1; one returning 3 rows sets it to
        // 3.
        m_rowCount = outcome.hasResultSet ? outcome.rows.size() : 1;
        if (outcome.hasResultSet)
            takeResultSet(outcome.columns, outcome.rows);
        break;
    }
    case Instruction::CreateTable:
        m_store.catalog().createTable(m_store.connection(), *in.ddl);
        // The store is told after each CREATE so that it can respond to the catalog change.
        m_store.catalogChanged();
        break;
    case Instruction::CreateIndex:
        m_store.catalog().createIndex(m_store.connection(), *in.ddl);
        m_store.catalogChanged();
        break;
    case Instruction::Nothing:
        break;
    }
    return Flow::Continue;
}

void Executor::beginTransaction()
{
    m_store.beginTransaction();
    // Transaction statements set @@ROWCOUNT to 0.
    m_rowCount = 0;
}

void Executor::commitTransaction()
{
    m_store.commitTransaction();
    m_rowCount = 0;
}

void Executor::rollbackTransaction()
{
    m_store.rollbackTransaction();
    // The result records the rollback even when it comes from the left-open check at the end of
    // run.
    m_result.rolledBack = true;
    m_rowCount = 0;
}

} // namespace tsql
