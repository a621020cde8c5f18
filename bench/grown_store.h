#pragma once
// What the interpreter benchmarks run against: the demo database with one
// unit grown (tests/support/grown_unit.h), the T-SQL interpreter on it, and
// a plain SQLite connection to the same files for the statements written
// by hand (the three databases attached under their names with the server's
// page cache, the interpreter's collation and functions registered).
#include "server/schema/demo_seed.h"
#include "server/schema/schema_install.h"
#include "server/tsql/functions.h"
#include "server/tsql/tsql_engine.h"
#include "server/tsql/value.h"
#include "tests/support/grown_unit.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

// Rows as the server hands them to the client: values as texts, NULL as none.
using TextRows = QList<QList<std::optional<QString>>>;

struct GrownStore {
    QTemporaryDir dir;
    std::unique_ptr<TsqlEngine> engine;
    sqlite3 *plain = nullptr;

    explicit GrownStore(int factor)
    {
        if (!dir.isValid())
            throw std::runtime_error("no temporary directory");
        engine = std::make_unique<TsqlEngine>(dir.path());
        install_schema(*engine);
        load_demo_seed(*engine);
        grown_unit::grow(dir.path(), factor);
        sqlite3_open(":memory:", &plain);
        tsql::registerFunctions(plain);
        for (const char *db : {"velm_dbase", "velmcc_db", "academic"}) {
            // Pages cached as the server's connection caches them.
            const QByteArray sql = QStringLiteral("ATTACH DATABASE '%1' AS %2; PRAGMA %2.cache_size = -32768")
                                       .arg(QDir(dir.path()).filePath(QLatin1String(db) + QStringLiteral(".db")),
                                            QLatin1String(db))
                                       .toUtf8();
            char *message = nullptr;
            if (sqlite3_exec(plain, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
                const std::string text = message ? message : "cannot attach";
                sqlite3_free(message);
                throw std::runtime_error(text);
            }
        }
    }

    ~GrownStore() { sqlite3_close(plain); }

    // A hand-written statement, prepared to be run many times; finalize it
    // before the store goes.
    sqlite3_stmt *prepare(const QString &sql)
    {
        sqlite3_stmt *statement = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(plain, text.constData(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(plain));
        return statement;
    }

    // Every row of a bound statement, read as the interpreter reads its
    // results; the statement is reset for its next run.
    static TextRows read(sqlite3_stmt *statement)
    {
        TextRows rows;
        const int width = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QList<std::optional<QString>> row;
            row.reserve(width);
            for (int c = 0; c < width; ++c)
                row.append(tsql::columnDisplay(statement, c));
            rows.append(std::move(row));
        }
        sqlite3_reset(statement);
        return rows;
    }
};
