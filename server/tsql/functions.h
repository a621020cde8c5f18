#pragma once
#include <QString>

struct sqlite3;

namespace tsql {

// Name of the collation that compares texts as the server's collation does:
// trailing spaces and ASCII case do not count.
inline constexpr const char *kCollation = "TSQL";

// Registers the collation and the functions the emitted SQL calls
// (tsql_int, tsql_like, tsql_left, ...) on a connection.
void registerFunctions(sqlite3 *db);

// T-SQL LIKE: %, _, [set], [^set], [a-z]; trailing spaces of the value do not
// count, nor does ASCII case; an unbalanced "[" stands for itself.
bool likeMatches(const QString &value, const QString &pattern, QChar escape = QChar());

// The collation's comparison of two UTF-8 texts.
int compareText(const char *a, int aLength, const char *b, int bLength);

} // namespace tsql
