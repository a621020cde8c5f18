#include "server/schema/schema_install.h"

#include "server/schema/schema_error.h"
#include "server/schema/schema_scripts.h"
#include "server/tsql/tsql_engine.h"

#include <QTemporaryDir>
#include <optional>

namespace {

// The columns of a table as the engine reports them; nullopt when the table
// does not exist.
std::optional<QStringList> table_columns(TsqlEngine &engine, const QString &table)
{
    try {
        return engine.run(QStringLiteral("select * from %1 where 1 = 0").arg(table), true).columns;
    } catch (const BatchError &error) {
        if (error.text().startsWith(QLatin1String("Invalid object name")))
            return std::nullopt;
        throw;
    }
}

// Makes the index unless a data directory of an earlier run has it.
bool create_index(TsqlEngine &engine, const SchemaIndex &index)
{
    try {
        engine.runAdmin(index.ddl);
        return true;
    } catch (const BatchError &error) {
        if (error.text().startsWith(QLatin1String("The operation failed because an index or statistics with name")))
            return false;
        throw;
    }
}

// The keys of a unique index that more than one row of the table holds, as
// "column value, column value"; rows with a NULL in the key do not clash.
QStringList duplicated_keys(TsqlEngine &engine, const QString &table, const QStringList &columns)
{
    const QString key = columns.join(QStringLiteral(", "));
    const BatchResult result = engine.run(QStringLiteral("select %1 from %2 where %3 is not null group by %1 "
                                                         "having count(*) > 1 order by %1")
                                              .arg(key, table, columns.join(QStringLiteral(" is not null and "))),
                                          true);
    QStringList keys;
    for (const auto &row : result.rows) {
        QStringList parts;
        for (qsizetype i = 0; i < columns.size(); ++i)
            parts << columns[i] + u' ' + row[i].value_or(QString());
        keys << parts.join(QStringLiteral(", "));
    }
    return keys;
}

QStringList missing_columns(const QStringList &wanted, const QStringList &present)
{
    QStringList missing;
    for (const QString &column : wanted)
        if (!present.contains(column, Qt::CaseInsensitive))
            missing.append(column);
    return missing;
}

} // namespace

SchemaInstallReport install_schema(TsqlEngine &engine)
{
    const QList<SchemaTable> tables = schema_tables();
    SchemaInstallReport report;
    std::optional<QTemporaryDir> referenceDir; // the current layout, made on demand
    std::optional<TsqlEngine> reference;
    QStringList outdated;
    for (const SchemaTable &table : tables) {
        const std::optional<QStringList> present = table_columns(engine, table.name);
        if (!present) {
            engine.runAdmin(table.ddl);
            report.created.append(table.name);
            for (const SchemaIndex &index : table.indexes) {
                engine.runAdmin(index.ddl);
                report.indexesCreated.append(index.name);
            }
            continue;
        }
        report.existing.append(table.name);
        if (!reference) {
            referenceDir.emplace();
            if (!referenceDir->isValid())
                throw SchemaError(QStringLiteral("Cannot make a temporary directory to compare the table layouts."));
            reference.emplace(referenceDir->path());
            for (const SchemaTable &each : tables)
                reference->runAdmin(each.ddl);
        }
        const QStringList missing = missing_columns(*table_columns(*reference, table.name), *present);
        if (!missing.isEmpty())
            outdated.append(QStringLiteral("%1 lacks %2").arg(table.name, missing.join(QStringLiteral(", "))));
    }
    if (!outdated.isEmpty())
        throw SchemaError(QStringLiteral("Tables made by another version of kestrova-server: %1. "
                                         "No rows were changed; add the columns before using this data directory.")
                              .arg(outdated.join(QStringLiteral("; "))));
    for (const SchemaTable &table : tables) {
        if (!report.existing.contains(table.name))
            continue;
        for (const SchemaIndex &index : table.indexes) {
            try {
                if (create_index(engine, index))
                    report.indexesCreated.append(index.name);
            } catch (const BatchError &) {
                // Rows of an earlier layout may clash on a new unique key:
                // they are kept and named (looked for only then, not on
                // every run).
                const QStringList twice = index.unique ? duplicated_keys(engine, table.name, index.columns) : QStringList();
                if (twice.isEmpty())
                    throw;
                report.heldBack.append(QStringLiteral("%1 holds more than one row for %2: the unique index %3 is not "
                                                      "made until each of these keys is left with one row")
                                           .arg(table.name, twice.join(QStringLiteral("; ")), index.name));
            }
        }
    }
    return report;
}
