// Random data sets made from the demo store, for the checks that compare two
// ways of running the same statements: rows dropped (so joins miss), rows
// copied (duplicates, and later copies of a key), NULLs, text keys rewritten
// to values the server's collation counts as equal (trailing spaces, ASCII
// case), and texts that read as numbers beside texts that do not (so that a
// text compared with a number fails on some rows only).
#pragma once
#include <QString>
#include <QStringList>
#include <random>
#include <vector>

namespace random_store {

// The schema and the demo seed in an empty directory.
void seedDemo(const QString &dataDir);

// Copies the store's files from one directory into another.
void copyStore(const QString &from, const QString &to);

// Rewrites the store in dataDir, as the generator decides. Identity columns
// keep counting up; unique indexes keep holding (a change that would break
// one is left out).
void scramble(const QString &dataDir, std::mt19937 &random);

// A value the server's collation counts as equal to text, in one of
// kVariantForms forms: trailing spaces added, the ASCII letters' case
// changed, both, or text itself.
constexpr int kVariantForms = 5;
QString variant(const QString &text, int form);

// One column of a table of the store, with values it holds.
struct Column {
    enum Kind { Int, Float, Text, DateTime };
    QString database;
    QString table;
    QString name;
    Kind kind = Int;
    QStringList values; // a sample of the values it holds, as text; NULL left out
};

// The columns of the store's tables (without the interpreter's own tables).
std::vector<Column> columnsOf(const QString &dataDir);

} // namespace random_store
