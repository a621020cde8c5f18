/*
 * Reads the T-SQL scripts embedded as Qt resources under ":/schema/" and splits each into batches
 * at lines that hold only GO. schema_tables reads the three DDL scripts in a fixed order and turns
 * each into tables that carry the CREATE INDEX batches written after them. demo_seed_batches only
 * splits the three seed scripts, in the same database order. A resource that cannot be opened, or
 * a DDL batch that is not one CREATE TABLE or one CREATE INDEX on the last table created, throws
 * std::runtime_error.
 */
#include "server/schema/schema_scripts.h"

#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

namespace {

const char *const kDdlFiles[] = {"academic.sql", "velmcc_db.sql", "velm_dbase.sql"};
const char *const kSeedFiles[] = {"demo_seed_academic.sql", "demo_seed_velmcc_db.sql",
                                  "demo_seed_velm_dbase.sql"};

QString read_script(const char *name)
{
    QFile file(QStringLiteral(":/schema/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("embedded schema script missing: ") + name);
    return QString::fromUtf8(file.readAll());
}

// A line counts as code unless it is blank after trimming or starts with "--", so a line with code
// before a trailing comment keeps the batch.
bool holds_only_comments(const QString &batch)
{
    const QStringList lines = batch.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString text = line.trimmed();
        if (!text.isEmpty() && !text.startsWith(QLatin1String("--")))
            return false;
    }
    return true;
}

// The table and index batches of our own scripts: every batch is one CREATE
// TABLE or one CREATE INDEX on the table just created, after optional
// comment lines.
QList<SchemaTable> script_tables(const QString &script, const char *file)
{
    // The name may hold dots, so a qualified name such as "velm_dbase..rule_subject" is captured
    // whole; with MultilineOption, ^ also matches after the comment lines that may open a batch.
    static const QRegularExpression createTable(
        QStringLiteral(R"(^\s*CREATE\s+TABLE\s+([A-Za-z_][\w.]*)\s*\()"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    // Captures: 1 is UNIQUE when written, 2 the index name, 3 the table name, 4 the column list up
    // to the first closing parenthesis.
    static const QRegularExpression createIndex(
        QStringLiteral(R"(^\s*CREATE\s+(UNIQUE\s+)?INDEX\s+(\w+)\s+ON\s+([A-Za-z_][\w.]*)\s*\(([^)]*)\))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    QList<SchemaTable> tables;
    const QStringList batches = split_sql_batches(script);
    for (const QString &batch : batches) {
        const QRegularExpressionMatch table = createTable.match(batch);
        if (table.hasMatch()) {
            tables.append({table.captured(1), batch, {}});
            continue;
        }
        const QRegularExpressionMatch index = createIndex.match(batch);
        if (!index.hasMatch())
            throw std::runtime_error(std::string("a batch of ") + file + " is neither one CREATE TABLE nor one CREATE INDEX");
        // The index must name the table created just before it, ignoring case: "ON T (a)" after
        // "CREATE TABLE t (" is accepted, while an index opening the script is refused.
        if (tables.isEmpty() || tables.last().name.compare(index.captured(3), Qt::CaseInsensitive) != 0)
            throw std::runtime_error(std::string("an index of ") + file + " does not follow its table");
        QStringList columns;
        // "(a, b )" gives the columns ["a", "b"].
        for (const QString &column : index.captured(4).split(u','))
            columns << column.trimmed();
        tables.last().indexes.append({index.captured(2), batch, !index.captured(1).isEmpty(), columns});
    }
    return tables;
}

} // namespace

QStringList split_sql_batches(const QString &script)
{
    QStringList batches;
    QStringList current;
    const auto flush = [&] {
        const QString batch = current.join(QLatin1Char('\n'));
        if (!holds_only_comments(batch))
            batches.append(batch);
        current.clear();
    };
    QString text = script;
    // Normalising line ends keeps '\r' out of the returned batches, which are joined again with
    // '\n'.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // A GO line ends the batch and is not kept; " go " splits the script, but "GO 5" does not
        // and stays in the batch.
        if (line.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0)
            flush();
        else
            current.append(line);
    }
    // Text after the last GO forms a final batch: "a\nGO\n-- x\nGO\nb" gives ["a", "b"], since the
    // comment-only middle batch is dropped.
    flush();
    return batches;
}

QList<SchemaTable> schema_tables()
{
    QList<SchemaTable> tables;
    // Tables are appended script by script in the order of kDdlFiles, which gives the creation
    // order across the three databases.
    for (const char *file : kDdlFiles)
        tables += script_tables(read_script(file), file);
    return tables;
}

QStringList demo_seed_batches()
{
    QStringList batches;
    for (const char *file : kSeedFiles)
        batches += split_sql_batches(read_script(file));
    return batches;
}
