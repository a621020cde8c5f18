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

// The program grid's statement for SQLite by hand: attached schemas, bound
// values (rule year, unit, class); the columns' own collation compares the texts.
inline const char *const kHandWrittenProgramGrid =
    "select a.rule_year, a.depyr_code, b.program_seq, a.program_id, b.program_type_id, b.program_name, "
    "b.program_engname, a.program_credit, b.program_must_sele, b.program_memo, b.program_engmemo, "
    "b.program_note, b.program_dep_id, b.unit_level, g.program_n, g.program_m "
    "from (select rule_year, program_id, dep_id, depyr_code, program_credit from velm_dbase.rule_program_basic "
    "union select rule_year, program_id, class_id, depyr_code, program_credit from velm_dbase.rule_college_use) a "
    "left join velm_dbase.rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
    "left join velm_dbase.sub_class d on a.dep_id = d.class_id "
    "left join (select e.rule_year, e.dep_id, e.depyr_code, e.program_n, e.program_m, f.program_id "
    "from velm_dbase.rule_program_selmas e left join velm_dbase.rule_program_seldet f "
    "on e.rule_year = f.rule_year and e.program_selmas_id = f.program_selmas_id) g "
    "on a.rule_year = g.rule_year and a.dep_id = g.dep_id and a.depyr_code = g.depyr_code "
    "and a.program_id = g.program_id "
    "where a.rule_year = ?1 and a.dep_id = ?2 and a.depyr_code = ?3 "
    "order by d.college, d.dep_level, a.dep_id, a.depyr_code, b.program_seq";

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
