/*
 * Keeps an in-memory map of the tables created through the interpreter, keyed by database and
 * lower-cased table name, and mirrors it in a kestrova_columns table inside each database of
 * databases(). load must run before find, since it rebuilds the map from those catalog tables and
 * creates any that are absent. createTable validates a definition, then creates the SQLite table
 * and writes one catalog row per column under one savepoint, and adds the map entry only after
 * that. createIndex checks the table, the index name and the columns before issuing CREATE INDEX,
 * and records nothing in the map. Failures are thrown as BatchError with SQL Server's message
 * texts.
 */
#include "server/tsql/catalog.h"

#include "server/batch_executor.h"
#include "server/tsql/errors.h"
#include "server/tsql/functions.h"
#include "server/tsql/parser.h"
#include "server/tsql/sqlite_util.h"

#include <QSet>
#include <sqlite3.h>

namespace tsql {

namespace {

// Only the table name is lowered: callers pass the database already in its listed spelling, so
// key("academic", "Students") gives "academic.students".
QString key(const QString &database, const QString &name)
{
    return database + u'.' + name.toLower();
}

QString quoted(const QString &name)
{
    // Each embedded double quote is doubled, so the name a"b becomes "a""b".
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString sqliteType(const ColumnDefinition &c)
{
    switch (c.type.kind) {
    case SqlType::Int:
        // Only an identity becomes the rowid (INTEGER PRIMARY KEY): rows keep
        // coming in insertion order and identities are never reused.
        return c.identity ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("INT");
    case SqlType::Float:
        return QStringLiteral("REAL");
    case SqlType::Text:
        // Text columns carry the collation kCollation; every type kind other than Int, Float and
        // Text is stored as plain TEXT.
        return QStringLiteral("TEXT COLLATE ") + QLatin1String(kCollation);
    default:
        return QStringLiteral("TEXT");
    }
}

QString databaseMissing(const QString &name)
{
    return QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.").arg(name);
}

// The database and checks shared by CREATE TABLE and CREATE INDEX.
QString targetDatabase(const ObjectName &name)
{
    // An empty database part means velm_dbase, and a database not in databases() throws. Any
    // schema other than dbo (in any case) is refused as an invalid object.
    const QString database = Catalog::databaseNamed(name.database.isEmpty() ? QStringLiteral("velm_dbase") : name.database);
    if (database.isEmpty())
        throw BatchError(databaseMissing(name.database));
    if (!name.schema.isEmpty() && name.schema.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
        throw BatchError(invalidObject(name.written));
    return database;
}

} // namespace

int TableInfo::findColumn(const QString &column) const
{
    // Linear, case-insensitive scan; returns the first match, or -1 when none matches.
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QString TableInfo::sqlName() const
{
    return quoted(database) + u'.' + quoted(name);
}

const QStringList &Catalog::databases()
{
    static const QStringList names = {QStringLiteral("velm_dbase"), QStringLiteral("velmcc_db"), QStringLiteral("academic")};
    return names;
}

QString Catalog::databaseNamed(const QString &name)
{
    // Returns the spelling from the list, so "ACADEMIC" gives "academic"; this keeps map keys in
    // one form.
    for (const QString &db : databases()) {
        if (db.compare(name, Qt::CaseInsensitive) == 0)
            return db;
    }
    return {};
}

void Catalog::load(sqlite3 *db)
{
    // Cleared first, so a reload keeps only what the stored catalogs hold.
    m_tables.clear();
    for (const QString &database : databases()) {
        // Created if absent, so a database that never had a table yields an empty catalog instead
        // of a failing SELECT below.
        exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1.kestrova_columns (table_name TEXT NOT NULL, "
                                "ordinal INTEGER NOT NULL, column_name TEXT NOT NULL, type TEXT NOT NULL, "
                                "is_identity INTEGER NOT NULL, is_nullable INTEGER NOT NULL, default_expr TEXT, "
                                "PRIMARY KEY (table_name, ordinal))")
                     .arg(quoted(database)));
        // Ordering by table_name, then ordinal, appends each table's columns in their declared
        // order.
        Prepared rows(db, QStringLiteral("SELECT table_name, column_name, type, is_identity, is_nullable, default_expr "
                                          "FROM %1.kestrova_columns ORDER BY table_name, ordinal")
                               .arg(quoted(database)));
        while (rows.step()) {
            const QString table = rows.text(0);
            // operator[] inserts a null pointer for a table seen for the first time; the block
            // below fills it.
            std::shared_ptr<TableInfo> &info = m_tables[key(database, table)];
            if (!info) {
                info = std::make_shared<TableInfo>();
                info->database = database;
                info->name = table;
            }
            ColumnInfo column;
            column.name = rows.text(1);
            column.type = parseTypeDeclaration(rows.text(2));
            column.identity = rows.integer(3) != 0;
            column.nullable = rows.integer(4) != 0;
            column.defaultExpr = rows.text(5);
            // The index the column gets from the push_back that follows.
            if (column.identity)
                info->identityColumn = int(info->columns.size());
            info->columns.push_back(column);
        }
    }
}

const TableInfo *Catalog::find(const QString &database, const QString &name) const
{
    // An unknown database yields nullptr rather than an error.
    const QString db = databaseNamed(database.isEmpty() ? QStringLiteral("velm_dbase") : database);
    if (db.isEmpty())
        return nullptr;
    const auto it = m_tables.constFind(key(db, name));
    return it == m_tables.constEnd() ? nullptr : it.value().get();
}

const TableInfo *Catalog::find(const ObjectName &name) const
{
    // A schema other than dbo means no table is found.
    if (!name.schema.isEmpty() && name.schema.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
        return nullptr;
    return find(name.database, name.name);
}

void Catalog::createTable(sqlite3 *db, const tsql::Statement &statement)
{
    // Throws for an unknown database or a schema other than dbo.
    const QString database = targetDatabase(statement.table);
    const QString name = statement.table.name;
    if (find(database, name))
        throw BatchError(objectExists(name));

    auto info = std::make_shared<TableInfo>();
    info->database = database;
    info->name = name;
    QStringList definitions;
    // Table-level key columns come first, and column-level PRIMARY KEY flags are appended in
    // column order.
    QStringList keyColumns = statement.keyColumns;
    QSet<QString> seen;
    for (const ColumnDefinition &c : statement.definitions) {
        // Names are compared lower-cased, so Id and ID clash.
        if (seen.contains(c.name.toLower()))
            throw BatchError(QStringLiteral("Column names in each table must be unique. Column name '%1' in table '%2' is specified more than once.").arg(c.name, name));
        seen.insert(c.name.toLower());
        if (c.identity) {
            // A second identity column, or an identity column whose type kind is not Int, is
            // refused.
            if (info->identityColumn >= 0)
                throw BatchError(QStringLiteral("Multiple identity columns specified for table '%1'. Only one identity column per table is allowed.").arg(name));
            if (c.type.kind != SqlType::Int)
                throw BatchError(QStringLiteral("Identity column '%1' must be of data type int, bigint, smallint, tinyint, or decimal or numeric with a scale of 0, and constrained to be nonnullable.").arg(c.name));
            info->identityColumn = int(info->columns.size());
        }
        if (!c.defaultExpr.isEmpty())
            parseExpression(c.defaultExpr); // refuse a default that cannot be read back
        if (c.primaryKey)
            keyColumns << c.name;
        QString sql = quoted(c.name) + u' ' + sqliteType(c);
        // The identity is the rowid, and sqliteType gave it INTEGER PRIMARY KEY, so it gets no NOT
        // NULL; it is recorded as not nullable whatever was written.
        if (!c.nullable && !c.identity)
            sql += QStringLiteral(" NOT NULL");
        definitions << sql;
        info->columns.push_back({c.name, c.type, c.identity, c.nullable && !c.identity, c.defaultExpr});
    }
    // Every key column must name a defined column, matched case-insensitively.
    for (const QString &k : keyColumns) {
        if (info->findColumn(k) < 0)
            throw BatchError(QStringLiteral("Column name '%1' does not exist in the target table or view.").arg(k));
    }
    // A single key column that is the identity is already the primary key through its column type.
    // A second PRIMARY KEY clause would give SQLite two primary keys, so none is added.
    const bool keyIsIdentity = keyColumns.size() == 1 && info->identityColumn >= 0
        && info->findColumn(keyColumns[0]) == info->identityColumn;
    if (!keyColumns.isEmpty() && !keyIsIdentity) {
        QStringList quotedKeys;
        for (const QString &k : keyColumns)
            quotedKeys << quoted(info->columns[info->findColumn(k)].name);
        definitions << QStringLiteral("PRIMARY KEY (%1)").arg(quotedKeys.join(u','));
    }
    for (const ColumnDefinition &c : statement.definitions) {
        if (c.unique)
            definitions << QStringLiteral("UNIQUE (%1)").arg(quoted(c.name));
    }

    // The table and its catalog rows are written inside one savepoint. The map entry is added only
    // after release, so a throw before that leaves the map unchanged.
    Savepoint savepoint(db);
    exec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(info->sqlName(), definitions.join(QStringLiteral(", "))));
    for (size_t i = 0; i < info->columns.size(); ++i) {
        const ColumnInfo &c = info->columns[i];
        // One row per column, with its position as the ordinal that load sorts by.
        Prepared insert(db, QStringLiteral("INSERT INTO %1.kestrova_columns VALUES (?, ?, ?, ?, ?, ?, ?)").arg(quoted(database)));
        insert.bind(1, name);
        insert.bind(2, qint64(i));
        insert.bind(3, c.name);
        insert.bind(4, c.type.declaration());
        insert.bind(5, qint64(c.identity));
        insert.bind(6, qint64(c.nullable));
        // Without a default, parameter 7 stays unbound, so default_expr is NULL.
        if (!c.defaultExpr.isEmpty())
            insert.bind(7, c.defaultExpr);
        insert.step();
    }
    savepoint.release();
    m_tables.insert(key(database, name), info);
}

void Catalog::createIndex(sqlite3 *db, const tsql::Statement &statement)
{
    const QString database = targetDatabase(statement.table);
    const TableInfo *table = find(database, statement.table.name);
    // The table must be known to the catalog, not merely exist in SQLite.
    if (!table)
        throw BatchError(invalidObject(statement.table.written));
    // Index names are unique per database in SQLite, per table in SQL Server.
    Prepared existing(db, QStringLiteral("SELECT tbl_name FROM %1.sqlite_master WHERE type = 'index' AND name = ?1 COLLATE NOCASE")
                              .arg(quoted(database)));
    // Matched NOCASE against every index of the target database, whatever table owns it.
    existing.bind(1, statement.indexName);
    if (existing.step())
        throw BatchError(indexExists(statement.indexName, QStringLiteral("dbo.") + existing.text(0)));
    QStringList columns;
    for (const QString &c : statement.columns) {
        // Each column resolves case-insensitively to its declared spelling; an unknown column
        // throws invalidColumn.
        const int i = table->findColumn(c);
        if (i < 0)
            throw BatchError(invalidColumn(c));
        columns << quoted(table->columns[i].name);
    }
    // The index takes its database from its own qualified name, and the table is named
    // unqualified, as SQLite's CREATE INDEX requires.
    exec(db, QStringLiteral("CREATE %1INDEX %2.%3 ON %4 (%5)")
                 .arg(statement.unique ? QStringLiteral("UNIQUE ") : QString(), quoted(database),
                      quoted(statement.indexName), quoted(table->name), columns.join(u',')));
}

} // namespace tsql
