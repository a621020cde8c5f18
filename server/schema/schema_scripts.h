#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The T-SQL scripts of the three databases, embedded in the binary. Scripts
// are split into batches at lines that hold only "GO" (the SQL Server tools'
// convention), so every CREATE TABLE and CREATE INDEX is a batch of its own;
// a table's indexes follow it.

struct SchemaIndex {
    QString name; // unique within its database: "ix_rule_subject_id"
    QString ddl;  // the CREATE INDEX batch
    bool unique = false;
    QStringList columns; // in index order
};

struct SchemaTable {
    QString name; // database-qualified as the DDL writes it: "velm_dbase..rule_subject"
    QString ddl;  // the CREATE TABLE batch
    QList<SchemaIndex> indexes; // the CREATE INDEX batches that follow it in its script
};

// Every table of ACADEMIC, velmcc_db and velm_dbase, in creation order.
QList<SchemaTable> schema_tables();

// The demo seed's batches (ACADEMIC, then velmcc_db, then velm_dbase).
QStringList demo_seed_batches();

// Splits a script at "GO" lines (case-insensitive, blanks around allowed);
// batches holding only blanks and "--" comments are dropped.
QStringList split_sql_batches(const QString &script);
