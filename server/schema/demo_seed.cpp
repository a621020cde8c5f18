/*
 * Seeds the demo data only into empty tables. Every schema table and the key counter table are
 * counted first, so the error lists all tables that already hold rows. Then all seed batches run
 * as one batch between BEGIN and COMMIT. row_count turns the engine's missing-table error into a
 * SchemaError that asks for init; any other BatchError reaches the caller unchanged.
 */
#include "server/schema/demo_seed.h"

#include "server/schema/schema_error.h"
#include "server/schema/schema_scripts.h"
#include "server/tsql/tsql_engine.h"

namespace {

// The key procedure's counters: seeded too, so they must be untouched.
const char kKeyCounters[] = "ACADEMIC..unique_key";

qint64 row_count(TsqlEngine &engine, const QString &table)
{
    BatchResult result;
    try {
        result = engine.run(QStringLiteral("select count(*) as n from %1").arg(table), true);
    } catch (const BatchError &error) {
        if (error.text().startsWith(QLatin1String("Invalid object name")))
            throw SchemaError(QStringLiteral("The table %1 does not exist: run init on this data directory first.").arg(table));
        throw;
    }
    // An empty result or a NULL count reads as "0", which gives 0.
    return result.rows.value(0).value(0).value_or(QStringLiteral("0")).toLongLong();
}

} // namespace

void load_demo_seed(TsqlEngine &engine)
{
    QStringList tables;
    for (const SchemaTable &table : schema_tables())
        tables.append(table.name);
    tables.append(QLatin1String(kKeyCounters));

    QStringList filled;
    for (const QString &table : tables) {
        const qint64 rows = row_count(engine, table);
        if (rows > 0)
            filled.append(QStringLiteral("%1 (%2 rows)").arg(table).arg(rows));
    }
    if (!filled.isEmpty())
        throw SchemaError(QStringLiteral("The demo seed was not loaded: it goes only into empty databases, and %1 already hold rows.")
                              .arg(filled.join(QStringLiteral(", "))));

    // The batches are joined by newlines into one text, so a single runAdmin call carries the
    // whole transaction.
    engine.runAdmin(QStringLiteral("BEGIN TRANSACTION\n%1\nCOMMIT TRANSACTION")
                        .arg(demo_seed_batches().join(QLatin1Char('\n'))));
}
