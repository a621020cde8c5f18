#pragma once
#include "server/tsql/ast.h"
#include "server/tsql/types.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct sqlite3;

namespace tsql {

struct ColumnInfo {
    QString name;
    SqlType type;
    bool identity = false;
    bool nullable = true;
    QString defaultExpr; // T-SQL text, empty when none
};

struct TableInfo {
    QString database; // velm_dbase, velmcc_db or academic
    QString name;     // as created
    std::vector<ColumnInfo> columns;
    int identityColumn = -1;

    int findColumn(const QString &name) const;
    // db.dbo.name as SQL Server names a table in error texts.
    QString qualifiedName() const { return database + QStringLiteral(".dbo.") + name; }
    // The table in emitted SQL: "db"."name".
    QString sqlName() const;
};

// The interpreter's knowledge of the tables: the declared types, identities
// and defaults, which SQLite itself does not keep. Stored in each database in
// the table kestrova_columns, so a reopened engine knows what it created.
class Catalog {
public:
    static const QStringList &databases();
    // The database a written name means (case-insensitive), or empty.
    static QString databaseNamed(const QString &name);

    void load(sqlite3 *db);
    // nullptr when unknown. An empty database means velm_dbase.
    const TableInfo *find(const QString &database, const QString &name) const;
    const TableInfo *find(const ObjectName &name) const;

    // Creates the SQLite table and records it. Throws BatchError.
    void createTable(sqlite3 *db, const Statement &statement);
    void createIndex(sqlite3 *db, const Statement &statement);

private:
    QHash<QString, std::shared_ptr<TableInfo>> m_tables; // "db.name" lower case
};

} // namespace tsql
