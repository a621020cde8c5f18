/*
 * Builds and perturbs the data sets the differential checks run on. Store opens an in-memory
 * SQLite connection with the server's functions, attaches each catalog database from its file in
 * dataDir, lists the data tables, and sorts each column into a kind by its collation and declared
 * type. scramble runs scrambleTable over every table inside one transaction: rows are first
 * dropped or copied, then values of the kept rows are nulled, replaced by number texts, or
 * rewritten to collation-equal variants. columnsOf reopens the same files to sample each column's
 * values for the query generator.
 */
#include "tests/differential/random_store.h"

#include "server/schema/demo_seed.h"
#include "server/schema/schema_install.h"
#include "server/tsql/catalog.h"
#include "server/tsql/functions.h"
#include "server/tsql/sqlite_util.h"
#include "server/tsql/tsql_engine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <sqlite3.h>
#include <stdexcept>

namespace random_store {

namespace {

// Per-row chances: kDropped that a row is deleted, kCopied that a row that survives is inserted
// again.
constexpr double kDropped = 0.08;
constexpr double kCopied = 0.15;
constexpr double kVaried = 0.2;    // each text value of a row
constexpr double kNumbered = 0.05; // each text value of a row
constexpr double kNulled = 0.04;   // each nullable value of a row
// columnsOf reads at most this many distinct non-null values of each column.
constexpr int kSampledValues = 40;

// Texts that read as numbers the store holds (a year, a program, a count),
// written as a client may write them.
const char *const kNumberTexts[] = {"114", "113", "1140000001", "1", "2", " 2", "0"};

// Each call advances the shared generator, so the whole scramble follows from the seed and the
// order of the calls.
bool chance(std::mt19937 &random, double p)
{
    return std::bernoulli_distribution(p)(random);
}

// Defaults apply until table() overwrites them; a column that matches none of its kind rules stays
// Int.
struct TableColumn {
    QString name;
    Column::Kind kind = Column::Int;
    bool nullable = true;
    bool identity = false;
};

struct Table {
    QString database;
    QString name;
    std::vector<TableColumn> columns;
    // Only the table name is quoted; the database is the attached schema name. For example,
    // database d and table t give d."t".
    QString sqlName() const { return database + QStringLiteral(".\"") + name + u'"'; }
};

class Store {
public:
    explicit Store(const QString &dataDir)
    {
        if (sqlite3_open(":memory:", &m_db) != SQLITE_OK)
            throw std::runtime_error("cannot open SQLite");
        tsql::registerFunctions(m_db);
        // Each database is attached under its own name from name.db in dataDir, which is what lets
        // sqlName's db."table" resolve. Writes go to those files, not to the memory database.
        for (const QString &name : tsql::Catalog::databases())
            tsql::exec(m_db, QStringLiteral("ATTACH DATABASE '%1' AS %2")
                                 .arg(QDir(dataDir).filePath(name + QStringLiteral(".db")), name));
    }
    ~Store() { sqlite3_close(m_db); }
    // Copying is deleted because two copies would both close the one handle.
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    sqlite3 *db() const { return m_db; }

    // The tables of the data, without the interpreter's own: its catalog
    // (kestrova_columns) and the key counters.
    std::vector<Table> tables() const
    {
        std::vector<Table> out;
        for (const QString &database : tsql::Catalog::databases()) {
            QStringList names;
            // ORDER BY name keeps the table order, and with it the sequence of random draws, the
            // same from run to run.
            tsql::Prepared list(m_db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' "
                                                     "AND name NOT LIKE 'sqlite_%' AND name NOT LIKE 'kestrova_%' "
                                                     "AND name <> 'unique_key' ORDER BY name")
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
            // table_info gives the name at 1, the declared type at 2, notnull at 3 and the primary
            // key position at 5. A primary key declared INTEGER aliases the rowid, and that is
            // what counts as identity here.
            c.nullable = info.integer(3) == 0;
            c.identity = info.integer(5) != 0 && info.text(2).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            // Texts compare under the server's collation; a datetime is the
            // other kind SQLite holds as text.
            const char *collation = nullptr;
            sqlite3_table_column_metadata(m_db, database.toUtf8().constData(), name.toUtf8().constData(),
                                          c.name.toUtf8().constData(), nullptr, &collation, nullptr, nullptr, nullptr);
            const QString type = info.text(2);
            // The collation is checked first, so only TEXT columns without the server's collation
            // become DateTime. Any other type, INTEGER included, keeps the default Int.
            if (collation && qstricmp(collation, tsql::kCollation) == 0)
                c.kind = Column::Text;
            else if (type.startsWith(QLatin1String("TEXT"), Qt::CaseInsensitive))
                c.kind = Column::DateTime;
            else if (type.compare(QLatin1String("REAL"), Qt::CaseInsensitive) == 0)
                c.kind = Column::Float;
            t.columns.push_back(c);
        }
        return t;
    }

    sqlite3 *m_db = nullptr;
};

void scrambleTable(sqlite3 *db, const Table &t, std::mt19937 &random)
{
    // The row ids are all read before any change, so the deletes and inserts below do not disturb
    // the walk.
    std::vector<qint64> rows;
    {
        tsql::Prepared p(db, QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(t.sqlName()));
        while (p.step())
            rows.push_back(p.integer(0));
    }
    QStringList copied;
    for (const TableColumn &c : t.columns) {
        // Identity columns are left out, so each copy gets a new rowid after the existing rows.
        if (!c.identity)
            copied << u'"' + c.name + u'"';
    }
    // With OR IGNORE, a copy that would break a unique index is skipped rather than failing the
    // scramble.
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
            // The change count is 1 only when the copy was inserted. Its new rowid then joins
            // kept, so its values can be changed below too. Copies are never copied again, because
            // the loop walks rows, not kept.
            if (sqlite3_changes(db) == 1)
                kept.push_back(sqlite3_last_insert_rowid(db));
        }
    }
    // Value changes run only after every drop and copy.
    for (qint64 row : kept) {
        for (const TableColumn &c : t.columns) {
            if (c.identity)
                continue;
            const bool text = c.kind == Column::Text;
            // %3 is filled in later with NULL or ?2. With UPDATE OR IGNORE, a row whose new value
            // would conflict is left unchanged.
            const QString set = QStringLiteral("UPDATE OR IGNORE %1 SET \"%2\" = %3 WHERE rowid = ?1").arg(t.sqlName(), c.name);
            // At most one change is made per value, tried in order. A nullable text value is
            // nulled with chance 0.04, numbered with 0.96×0.05 = 0.048, and varied with
            // 0.96×0.95×0.2 ≈ 0.18.
            if (c.nullable && chance(random, kNulled)) {
                tsql::Prepared write(db, set.arg(QStringLiteral("NULL")));
                write.bind(1, row);
                write.step();
            } else if (text && chance(random, kNumbered)) {
                tsql::Prepared write(db, set.arg(QStringLiteral("?2")));
                write.bind(1, row);
                write.bind(2, QString::fromLatin1(kNumberTexts[std::uniform_int_distribution<size_t>(
                                  0, std::size(kNumberTexts) - 1)(random)]));
                write.step();
            } else if (text && chance(random, kVaried)) {
                tsql::Prepared read(db, QStringLiteral("SELECT \"%1\" FROM %2 WHERE rowid = ? AND \"%1\" IS NOT NULL")
                                            .arg(c.name, t.sqlName()));
                read.bind(1, row);
                // A NULL has nothing to vary, so the column is skipped.
                if (!read.step())
                    continue;
                tsql::Prepared write(db, set.arg(QStringLiteral("?2")));
                write.bind(1, row);
                // Forms run from 0 to kVariantForms−1 = 4; form 4 falls to default and writes the
                // text back unchanged.
                write.bind(2, variant(read.text(0), std::uniform_int_distribution<int>(0, kVariantForms - 1)(random)));
                write.step();
            }
        }
    }
}

} // namespace

void seedDemo(const QString &dataDir)
{
    TsqlEngine engine(dataDir);
    // The schema is installed before the seed is loaded.
    install_schema(engine);
    load_demo_seed(engine);
}

void copyStore(const QString &from, const QString &to)
{
    // Only the top-level files, hidden ones included, are copied. QFile::copy refuses to
    // overwrite, so a file already present in the target throws.
    QDirIterator files(from, QDir::Files | QDir::Hidden);
    while (files.hasNext()) {
        const QString file = files.next();
        if (!QFile::copy(file, QDir(to).filePath(QFileInfo(file).fileName())))
            throw std::runtime_error("cannot copy " + file.toStdString());
    }
}

QString variant(const QString &text, int form)
{
    // Only ASCII letters: the collation leaves the case of others as it is.
    const auto ascii = [&](auto change) {
        QString changed = text;
        for (QChar &c : changed) {
            if (c.unicode() < 128 && c.isLetter())
                c = change(c);
        }
        return changed;
    };
    switch (form) {
    case 0:
        // With "aB", form 0 gives "aB ", form 1 "aB   ", form 2 "Ab", and form 3 "AB ".
        return text + u' ';
    case 1:
        return text + QStringLiteral("   ");
    case 2:
        return ascii([](QChar c) { return c.isUpper() ? c.toLower() : c.toUpper(); });
    case 3:
        return ascii([](QChar c) { return c.toUpper(); }) + u' ';
    default:
        return text;
    }
}

void scramble(const QString &dataDir, std::mt19937 &random)
{
    Store store(dataDir);
    // If a table throws, the Store closes without COMMIT and SQLite rolls the open transaction
    // back.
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
            Column column{t.database, t.name, c.name, c.kind, {}};
            // Values are read as text, so numbers are sampled in their text form. With no ORDER
            // BY, SQLite decides which values fit under the limit.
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
