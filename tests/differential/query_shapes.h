// Queries over the store's tables of the shapes the rewrites take apart, and
// of shapes close to them that they must leave alone, chosen by bytes:
// chains of tables and derived tables joined inner, LEFT or cross on columns
// that hold the same keys, now and then two tables joined in parentheses;
// derived tables that are unions (UNION, UNION ALL, DISTINCT of the union or
// of a SELECT; now and then of SELECTs of other widths or with TOP), joins of
// two tables (the shape of a LEFT JOINed derived join, also with TOP,
// DISTINCT, a WHERE or an expression among its columns), grouped or nested;
// conditions of equalities with values the store holds (literals, variables,
// texts with trailing spaces or in another case), between key columns, IS
// NULL, other comparisons and ORs, and fallible ones: a text compared with a
// number, a number with a text that is not one.
#pragma once
#include "tests/differential/random_store.h"
#include "tests/differential/rewrite_differential.h"

#include <QByteArray>
#include <QHash>
#include <vector>

namespace differential {

class QueryShapes {
public:
    explicit QueryShapes(const std::vector<random_store::Column> &columns);

    // The query the bytes choose: each byte makes one choice, and past the
    // end every choice is the first. The same bytes give the same query.
    Statement fromBytes(const QByteArray &bytes) const;

    // The statement an input stands for: text that reads as a SELECT (after
    // blanks) runs as written; any other bytes choose a query.
    Statement fromInput(const QByteArray &input) const;

    // A column of the store that holds a family of values: columns of one
    // family join, and compare with the family's values.
    struct Column {
        QString name;
        QString family;
        random_store::Column::Kind kind;
    };
    struct Table {
        QString sqlName; // db..table
        std::vector<Column> columns;
    };

private:
    std::vector<Table> m_tables;
    QHash<QString, QStringList> m_values; // by family
};

} // namespace differential
