/*
 * Randomizes the server's SQLite databases in dataDir and samples their columns for the query
 * fuzzer. Store opens an in-memory connection, registers the tsql functions and attaches each
 * catalog database from dataDir. It lists their tables with each column's name, nullability,
 * identity and whether it uses the tsql collation. scramble changes all tables within one
 * transaction, dropping, copying, nulling and varying rows. columnsOf returns each column with up
 * to kSampledValues distinct non-null values.
 */
#include "tests/server/random_store.h"

#include "server/tsql/catalog.h"
#include "server/tsql/functions.h"
#include "server/tsql/sqlite_util.h"

#include <QDir>
#include <sqlite3.h>
#include <stdexcept>

namespace random_store {

namespace {

// Chance that a row is deleted, and chance that a kept row is copied.
constexpr double kDropped = 0.08;
constexpr double kCopied = 0.15;
constexpr double kVaried = 0.2; // each text value of a row
constexpr double kNulled = 0.04; // each nullable value of a row
constexpr int kSampledValues = 40;

bool chance(std::mt19937 &random, double p)
{
    return std::bernoulli_distribution(p)(random);
}

struct TableColumn {
    QString name;
    bool text = false;
    bool nullable = true;
    bool identity = false;
};

struct Table {
    QString database;
    QString name;
    std::vector<TableColumn> columns;
    // The table name is double-quoted and the database name is not.
    QString sqlName() const { return database + QStringLiteral(".\"") + name + u'"'; }
};

class Store {
public:
    explicit Store(const QString &dataDir)
    {
        // The main database is only in memory, so all reads and writes go to the files attached
        // below.
        if (sqlite3_open(":memory:", &m_db) != SQLITE_OK)
            throw std::runtime_error("cannot open SQLite");
        tsql::registerFunctions(m_db);
        for (const QString &name : tsql::Catalog::databases())
            tsql::exec(m_db, QStringLiteral("ATTACH DATABASE '%1' AS %2")
                                 .arg(QDir(dataDir).filePath(name + QStringLiteral(".db")), name));
    }
    ~Store() { sqlite3_close(m_db); }
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    sqlite3 *db() const { return m_db; }

    std::vector<Table> tables() const
    {
        std::vector<Table> out;
        for (const QString &database : tsql::Catalog::databases()) {
            QStringList names;
            // Skips SQLite's own tables and unique_key; ORDER BY name makes the order fixed, so a
            // given seed repeats.
            tsql::Prepared list(m_db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' "
                                                     "AND name NOT LIKE 'sqlite_%' AND name <> 'unique_key' ORDER BY name")
                                          .arg(database));
            while (list.step())
                names << list.text(0);
            for (const QString &name : names)
                out.push_back(table(database, name));
        }
        return out;
    }

private:
    Table table(const QString &database, const QString &name) const
    {
        Table t{database, name, {}};
        tsql::Prepared info(m_db, QStringLiteral("PRAGMA %1.table_info(\"%2\")").arg(database, name));
        while (info.step()) {
            TableColumn c;
            c.name = info.text(1);
            // table_info gives the name at 1, the declared type at 2, notnull at 3 and the
            // primary-key position at 5.
            c.nullable = info.integer(3) == 0;
            c.identity = info.integer(5) != 0 && info.text(2).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            const char *collation = nullptr;
            sqlite3_table_column_metadata(m_db, database.toUtf8().constData(), name.toUtf8().constData(),
                                          c.name.toUtf8().constData(), nullptr, &collation, nullptr, nullptr, nullptr);
            // Only columns declared with tsql::kCollation (case ignored) count as text; any other
            // column is treated as a number.
            c.text = collation && qstricmp(collation, tsql::kCollation) == 0;
            t.columns.push_back(c);
        }
        return t;
    }

    sqlite3 *m_db = nullptr;
};

void scrambleTable(sqlite3 *db, const Table &t, std::mt19937 &random)
{
    // Rowids are read first, so copies added in the loop below are not visited again.
    std::vector<qint64> rows;
    {
        tsql::Prepared p(db, QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(t.sqlName()));
        while (p.step())
            rows.push_back(p.integer(0));
    }
    QStringList copied;
    for (const TableColumn &c : t.columns) {
        if (!c.identity)
            copied << u'"' + c.name + u'"';
    }
    // Identity columns are left out, so a copy gets fresh values there. OR IGNORE skips a copy
    // that breaks a uniqueness rule.
    const QString copy = QStringLiteral("INSERT OR IGNORE INTO %1 (%2) SELECT %2 FROM %1 WHERE rowid = ?")
                             .arg(t.sqlName(), copied.join(u','));
    // Copies come after every row, as rows added later do.
    std::vector<qint64> kept;
    for (qint64 row : rows) {
        if (chance(random, kDropped)) {
            tsql::Prepared drop(db, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(t.sqlName()));
            drop.bind(1, row);
            drop.step();
            continue;
        }
        kept.push_back(row);
        if (chance(random, kCopied)) {
            tsql::Prepared p(db, copy);
            p.bind(1, row);
            p.step();
            // The count is 1 only if the copy went in. Its new rowid is then kept, so copies can
            // be nulled and varied too.
            if (sqlite3_changes(db) == 1)
                kept.push_back(sqlite3_last_insert_rowid(db));
        }
    }
    for (qint64 row : kept) {
        for (const TableColumn &c : t.columns) {
            if (c.identity)
                continue;
            const bool nulled = c.nullable && chance(random, kNulled);
            // Leaves the value unless it is nulled or, for a text column, chosen for variation.
            if (!nulled && !(c.text && chance(random, kVaried)))
                continue;
            // %3 becomes NULL or ?2. OR IGNORE leaves the row as it was if the new value breaks a
            // uniqueness rule.
            const QString set = QStringLiteral("UPDATE OR IGNORE %1 SET \"%2\" = %3 WHERE rowid = ?1").arg(t.sqlName(), c.name);
            if (nulled) {
                tsql::Prepared write(db, set.arg(QStringLiteral("NULL")));
                write.bind(1, row);
                write.step();
                continue;
            }
            tsql::Prepared read(db, QStringLiteral("SELECT \"%1\" FROM %2 WHERE rowid = ? AND \"%1\" IS NOT NULL").arg(c.name, t.sqlName()));
            read.bind(1, row);
            // A NULL value has nothing to vary, so it is skipped.
            if (!read.step())
                continue;
            tsql::Prepared write(db, set.arg(QStringLiteral("?2")));
            write.bind(1, row);
            write.bind(2, variant(read.text(0), random));
            write.step();
        }
    }
}

} // namespace

QString variant(const QString &text, std::mt19937 &random)
{
    // Four equally likely cases: 1 to 3 trailing spaces; ASCII letters with case swapped ("Ab"
    // becomes "aB"); all upper case plus one space; unchanged.
    switch (std::uniform_int_distribution<int>(0, 3)(random)) {
    case 0:
        return text + QString(std::uniform_int_distribution<int>(1, 3)(random), u' ');
    case 1: {
        QString changed = text;
        for (QChar &c : changed) {
            if (c.unicode() < 128 && c.isLetter())
                c = c.isUpper() ? c.toLower() : c.toUpper();
        }
        return changed;
    }
    case 2:
        return text.toUpper() + u' ';
    default:
        return text;
    }
}

void scramble(const QString &dataDir, std::mt19937 &random)
{
    Store store(dataDir);
    // All changes to all tables are committed together at the end.
    tsql::exec(store.db(), QStringLiteral("BEGIN"));
    for (const Table &t : store.tables())
        scrambleTable(store.db(), t, random);
    tsql::exec(store.db(), QStringLiteral("COMMIT"));
}

std::vector<Column> columnsOf(const QString &dataDir)
{
    Store store(dataDir);
    std::vector<Column> out;
    for (const Table &t : store.tables()) {
        for (const TableColumn &c : t.columns) {
            Column column{t.database, t.name, c.name, c.text, {}};
            // At most kSampledValues distinct values, each read as text, even from numeric
            // columns.
            tsql::Prepared values(store.db(), QStringLiteral("SELECT DISTINCT \"%1\" FROM %2 WHERE \"%1\" IS NOT NULL LIMIT %3")
                                                  .arg(c.name, t.sqlName())
                                                  .arg(kSampledValues));
            while (values.step())
                column.values << values.text(0);
            out.push_back(column);
        }
    }
    return out;
}

} // namespace random_store
