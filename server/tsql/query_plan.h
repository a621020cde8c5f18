#pragma once
#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;

namespace tsql {

class Catalog;
struct CompileOptions;

// One SQLite statement that a batch compiles to, with SQLite's plan of it.
struct StatementPlan {
    QString sql;
    QStringList steps; // EXPLAIN QUERY PLAN details, two spaces of indent per level
};

// The plans of a client batch's statements in batch order (the bodies of IF
// and BEGIN ... END included), compiled as a client batch is; nothing runs.
// A statement naming a missing table has no plan. Throws BatchError where
// compiling the batch would.
std::vector<StatementPlan> explainBatch(sqlite3 *db, const Catalog &catalog, const QString &batch,
                                        const CompileOptions &options);

// The steps of a plan that read a whole table or index, build an automatic
// index of a table for one statement, or read a whole derived table for
// every row of another loop: reads that grow with the tables. A derived
// table the plan makes once is judged by the steps that make it.
QStringList fullReads(const StatementPlan &plan);

} // namespace tsql
