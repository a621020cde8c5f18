// Random queries of the shapes whose conditions the interpreter moves into
// derived tables: unions, UNION ALL and DISTINCT in derived tables, inner and
// left joins on the store's key columns, comparisons with values the store
// holds (and their trailing-space and case variants), ORDER BY.
#pragma once
#include "tests/server/random_store.h"

#include <QString>
#include <QStringList>
#include <random>
#include <vector>

namespace query_fuzzer {

// A column that holds one of the store's keys (a year, a unit, a program, ...).
struct KeyColumn {
    QString family; // what it holds: columns of one family join
    QString name;
    bool text = false;
    QStringList values;
};

struct KeyTable {
    QString sqlName; // db..table
    std::vector<KeyColumn> keys;
};

// A random batch, and the column its ORDER BY names (-1: none). Only that
// column's order is defined: rows equal in it may come in any order.
struct FuzzedQuery {
    QString batch;
    int orderedBy = -1;
};

class QueryFuzzer {
public:
    explicit QueryFuzzer(const std::vector<random_store::Column> &columns);

    // One batch: a query, sometimes after the variables it compares with.
    FuzzedQuery next(std::mt19937 &random);

private:
    struct Leaf;
    struct Batch;
    Leaf baseLeaf(Batch &batch, const QString &alias);
    Leaf derivedLeaf(Batch &batch, const QString &alias);
    // A value to compare a key with: mostly one the store holds.
    QString value(Batch &batch, const KeyColumn &key);

    std::vector<KeyTable> m_tables;
};

} // namespace query_fuzzer
