#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The T-SQL scripts of the three databases, embedded in the binary.
// Scripts are split into batches at lines that hold only "GO" (the usual
// SQL Server tool convention), so each CREATE TABLE is a batch of its own.

struct SchemaScript {
    QString name;        // file name, for messages ("velm_dbase.sql")
    QStringList batches; // in file order
};

// The DDL of ACADEMIC, velmcc_db and velm_dbase, in creation order.
QList<SchemaScript> schema_ddl_scripts();

// The demo seed, one script per database, in loading order.
QList<SchemaScript> demo_seed_scripts();

// Splits a script at "GO" lines (case-insensitive, surrounding blanks
// allowed); batches holding only blanks and "--" comments are dropped.
QStringList split_sql_batches(const QString &script);
