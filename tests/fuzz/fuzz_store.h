#pragma once
#include <QString>
#include <QStringList>
#include <vector>

class TsqlEngine;

namespace fuzz {

// What a column of the fuzzed tables holds: the values its rows and the
// queries' literals are drawn from, so that joins and comparisons match.
enum class Domain { Year, Unit, Depyr, Program, Credit, Name, Small };

struct FuzzColumn {
    const char *name;
    Domain domain;
};

struct FuzzTable {
    const char *name; // as a client writes it
    std::vector<FuzzColumn> columns;
};

// The program tables of the curriculum database that the client's
// statements join, as far as the fuzzed queries read them.
const std::vector<FuzzTable> &fuzzTables();

// The literals of a domain as written in a statement; NULL among them.
const QStringList &domainLiterals(Domain domain);

// Whether two domains compare without converting text to a number.
bool sameKind(Domain a, Domain b);

// The schema and rows made from `seed`: a few rows a table, with NULLs,
// duplicates and keys that differ only in case. The same seed gives the
// same rows. Rows that a unique key refuses are left out.
void fillFuzzStore(TsqlEngine &engine, quint32 seed);

} // namespace fuzz
