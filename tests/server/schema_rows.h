#pragma once
#include "server/tsql/tsql_engine.h"

#include <QList>
#include <QStringList>

// The rows of an open request as texts (NULL written "NULL"), to compare
// with tables of expected rows.
inline QList<QStringList> query_rows(TsqlEngine &engine, const QString &sql)
{
    QList<QStringList> rows;
    for (const auto &row : engine.run(sql, true).rows) {
        QStringList texts;
        for (const auto &value : row)
            texts.append(value.value_or(QStringLiteral("NULL")));
        rows.append(texts);
    }
    return rows;
}

// The first column of every row.
inline QStringList query_column(TsqlEngine &engine, const QString &sql)
{
    QStringList values;
    for (const QStringList &row : query_rows(engine, sql))
        values.append(row.value(0));
    return values;
}
