// Random data sets made from a seeded store, for checks that compare two ways
// of running the same statements: rows dropped (so joins miss), rows copied
// (duplicates, and later copies of a key), NULLs, and text keys rewritten to
// values the server's collation counts as equal (trailing spaces, ASCII case).
#pragma once
#include <QString>
#include <QStringList>
#include <random>
#include <vector>

namespace random_store {

// Rewrites the store in dataDir, as the seed decides. Identity columns keep
// counting up; unique indexes keep holding (a change that would break one is
// left out).
void scramble(const QString &dataDir, std::mt19937 &random);

// A value the server's collation counts as equal to text: trailing spaces
// added, or the ASCII letters' case changed; sometimes text itself.
QString variant(const QString &text, std::mt19937 &random);

// One column of a table of the store, with values it holds.
struct Column {
    QString database;
    QString table;
    QString name;
    bool text = false;
    QStringList values; // a sample of the values it holds, as text; NULL left out
};

// The columns of the store's tables (without the interpreter's own tables).
std::vector<Column> columnsOf(const QString &dataDir);

} // namespace random_store
