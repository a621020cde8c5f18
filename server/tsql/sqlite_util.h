#pragma once
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// Small helpers for the engine's own SQL (catalog, counters, transactions).
namespace tsql {

// The text of the last failure on db: the plain errors that the server's
// functions raise keep their texts; a lock held elsewhere past the wait and
// a failure of the store itself get the server's words (SQLite's go to the
// log), as no SQLite wording may reach a client.
QString failureText(sqlite3 *db);

// Runs statements that return no rows; throws BatchError with failureText.
void exec(sqlite3 *db, const QString &sql);

// A statement prepared for the engine's own use; finalized with the object.
class Prepared {
public:
    Prepared(sqlite3 *db, const QString &sql);
    ~Prepared();
    Prepared(const Prepared &) = delete;
    Prepared &operator=(const Prepared &) = delete;

    void bind(int index, const QString &value);
    void bind(int index, qint64 value);
    // Next row: true while there is one; throws BatchError on failure.
    bool step();
    QString text(int column) const;
    qint64 integer(int column) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

// A SAVEPOINT rolled back unless released, so a failed step leaves nothing.
class Savepoint {
public:
    explicit Savepoint(sqlite3 *db);
    ~Savepoint();
    void release();

private:
    sqlite3 *m_db;
    bool m_open = true;
};

} // namespace tsql
