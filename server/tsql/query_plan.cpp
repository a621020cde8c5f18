/*
 * Compiles a client batch without running it, asks SQLite for the plan of each statement it
 * produces, and picks out the plan steps whose cost grows with the tables. explainBatch tokenizes
 * and compiles the batch. explainList walks the instruction tree depth-first and collects one
 * StatementPlan per query, while explainStatement indents each step by its depth in SQLite's plan
 * tree. fullReads then works only on those indented step texts.
 */
#include "server/tsql/query_plan.h"

#include "server/batch_executor.h"
#include "server/tsql/batch_shape.h"
#include "server/tsql/compiler.h"
#include "server/tsql/lexer.h"
#include "server/tsql/compiled_batch.h"

#include <QHash>
#include <QRegularExpression>
#include <sqlite3.h>

namespace tsql {

namespace {

StatementPlan explainStatement(sqlite3 *db, const QString &sql)
{
    StatementPlan plan{sql, {}};
    const QByteArray text = QByteArrayLiteral("EXPLAIN QUERY PLAN ") + sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        throw BatchError(message);
    }
    // Each row gives a step's id, its parent's id and its text. A parent never seen counts as
    // depth -1, so top steps get level 0 and a child of a level-0 step gets two spaces of indent.
    QHash<int, int> depth; // step id -> its depth
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const int id = sqlite3_column_int(statement, 0);
        const int level = depth.value(sqlite3_column_int(statement, 1), -1) + 1;
        depth.insert(id, level);
        plan.steps << QString(2 * level, u' ')
                + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 3)));
    }
    sqlite3_finalize(statement);
    return plan;
}

void explainList(sqlite3 *db, const std::vector<Instruction> &instructions, std::vector<StatementPlan> &plans)
{
    for (const Instruction &in : instructions) {
        // Instructions holding a deferred error or no query get no plan, but their bodies are
        // still walked, so nested statements keep batch order.
        if (in.deferredError.isEmpty() && !in.query.sql.isEmpty())
            plans.push_back(explainStatement(db, in.query.sql));
        explainList(db, in.body, plans);
    }
}

} // namespace

std::vector<StatementPlan> explainBatch(sqlite3 *db, const Catalog &catalog, const QString &batch,
                                        const CompileOptions &options)
{
    const QList<Token> tokens = tokenize(batch);
    const std::shared_ptr<CompiledBatch> compiled = compileShape(batch, tokens, shapeOf(tokens, batch), catalog, options);
    std::vector<StatementPlan> plans;
    explainList(db, compiled->instructions, plans);
    return plans;
}

QStringList fullReads(const StatementPlan &plan)
{
    // A derived table the plan makes itself holds what its own steps read:
    // scanning or indexing it once grows with those rows, not with its
    // tables. Scanning it inside another loop reads all of it for every row
    // of that loop.
    static const QRegularExpression derived(QStringLiteral("^\\s*(?:MATERIALIZE|CO-ROUTINE) (\\S+)$"));
    static const QRegularExpression read(QStringLiteral("^\\s*(SCAN|SEARCH) (\\S+)( USING AUTOMATIC)?"));
    // CONSTANT counts as derived from the start, so a constant row is never reported as a full
    // read of a table.
    QStringList derivedNames{QStringLiteral("CONSTANT")};
    for (const QString &step : plan.steps) {
        if (const QRegularExpressionMatch m = derived.match(step); m.hasMatch())
            derivedNames << m.captured(1);
    }
    // Measures the leading indent as the length lost by trimming: two characters per plan level.
    const auto depth = [](const QString &step) { return step.size() - step.trimmed().size(); };
    QStringList reads;
    for (qsizetype i = 0; i < plan.steps.size(); ++i) {
        const QString &step = plan.steps[i];
        const QRegularExpressionMatch m = read.match(step);
        if (!m.hasMatch())
            continue;
        const bool scan = m.captured(1) == QLatin1String("SCAN");
        if (!derivedNames.contains(m.captured(2))) {
            // A base table counts when it is scanned whole, or when SEARCH builds an automatic
            // index for it.
            if (scan || m.hasCaptured(3))
                reads << step.trimmed();
            continue;
        }
        // A loop of the same query before this one, at its level: the
        // steps back to the one above it.
        bool nested = false;
        // Walks back while steps are at least as deep. A read at the same depth before this one
        // means this scan runs inside that loop. Example: SCAN t followed by a SCAN of a
        // materialized sub, both at depth 0, reports the second.
        for (qsizetype j = i - 1; j >= 0 && depth(plan.steps[j]) >= depth(step) && !nested; --j)
            nested = depth(plan.steps[j]) == depth(step) && read.match(plan.steps[j]).hasMatch();
        if (scan && nested && m.captured(2) != QLatin1String("CONSTANT"))
            reads << step.trimmed() + QStringLiteral(" (for every row of the loops before it)");
    }
    return reads;
}

} // namespace tsql
