/*
 * Multiplies one unit's rows in the SQLite files of a data directory by copying them with shifted
 * numbers. grow opens a private in-memory connection, registers the tsql functions and attaches
 * the three database files. It then runs kTake once to snapshot the unit into temporary tables,
 * and runs kCopy factor - 1 times inside a single transaction. Both scripts pass through withUnit,
 * which puts in the unit's year, codes and step as literals. Each kCopy run adds the step again to
 * the temporary rows before inserting them, so copy n lands n steps past the originals.
 */
#include "tests/support/grown_unit.h"

#include "server/tsql/functions.h"

#include <QDir>
#include <sqlite3.h>
#include <stdexcept>

namespace grown_unit {

namespace {

// sqlite3_exec runs every statement of a multi-statement script in turn and stops at the first
// error; the message is freed before throwing, with the connection's error text used when none was
// set.
void exec(sqlite3 *db, const QString &sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

// The unit's rows, each into a temporary table named after what it holds:
// grow_* for the copies of its programs, widen_* for the subjects its own
// programs gain (the copied subjects, with their prerequisites, groups and
// uses, in the programs of the demo).
const char *const kTake = R"(
CREATE TEMP TABLE used AS SELECT program_id FROM velm_dbase.rule_college_use
    WHERE rule_year = :year AND class_id = :dep AND depyr_code = :depyr;
CREATE TEMP TABLE grow_program AS SELECT * FROM velm_dbase.rule_program_basic WHERE rule_year = :year
    AND ((dep_id = :dep AND depyr_code = :depyr) OR program_id IN (SELECT program_id FROM used));
CREATE TEMP TABLE grow_use AS SELECT * FROM velm_dbase.rule_college_use
    WHERE rule_year = :year AND class_id = :dep AND depyr_code = :depyr;
CREATE TEMP TABLE grow_relation AS SELECT * FROM velm_dbase.rule_program_relation
    WHERE rule_year = :year AND dep_id = :dep AND depyr_code = :depyr;
CREATE TEMP TABLE grow_subject AS SELECT * FROM velm_dbase.rule_subject
    WHERE rule_year = :year AND subject_sysno IN (SELECT subject_sysno FROM grow_relation);
CREATE TEMP TABLE grow_previous AS SELECT * FROM velm_dbase.rule_subject_previous
    WHERE rule_year = :year AND dep_id = :dep AND depyr_code = :depyr;
CREATE TEMP TABLE grow_subject_selmas AS SELECT * FROM velm_dbase.rule_subject_selmas
    WHERE rule_year = :year AND dep_id = :dep AND depyr_code = :depyr;
CREATE TEMP TABLE grow_subject_seldet AS SELECT * FROM velm_dbase.rule_subject_seldet
    WHERE subject_selmas_id IN (SELECT subject_selmas_id FROM grow_subject_selmas);
CREATE TEMP TABLE grow_group AS SELECT * FROM velm_dbase.rule_subject_group
    WHERE rule_year = :year AND dep_id = :dep AND depyr_code = :depyr;
CREATE TEMP TABLE grow_program_group AS SELECT * FROM velm_dbase.rule_program_subject_group
    WHERE rule_year = :year AND dep_id = :dep AND depyr_code = :depyr;
CREATE TEMP TABLE grow_subject_use AS SELECT * FROM velm_dbase.rule_program_subject_use
    WHERE rule_year = :year AND use_dep_id = :dep AND use_depyr_code = :depyr;
CREATE TEMP TABLE grow_program_seldet AS SELECT * FROM velm_dbase.rule_program_seldet
    WHERE program_selmas_id IN (SELECT program_selmas_id FROM velm_dbase.rule_program_selmas
        WHERE rule_year = :year AND dep_id = :dep AND depyr_code = :depyr);
CREATE TEMP TABLE widen_relation AS SELECT * FROM grow_relation;
CREATE TEMP TABLE widen_previous AS SELECT * FROM grow_previous;
CREATE TEMP TABLE widen_program_group AS SELECT * FROM grow_program_group;
CREATE TEMP TABLE widen_subject_use AS SELECT * FROM grow_subject_use;
UPDATE grow_program SET ident = NULL;
UPDATE grow_use SET ident = NULL;
UPDATE grow_relation SET ident = NULL;
UPDATE grow_subject SET ident = NULL;
UPDATE grow_previous SET ident = NULL;
UPDATE grow_group SET ident = NULL;
UPDATE grow_program_group SET ident = NULL;
UPDATE grow_subject_use SET ident = NULL;
UPDATE widen_relation SET ident = NULL;
UPDATE widen_previous SET ident = NULL;
UPDATE widen_program_group SET ident = NULL;
UPDATE widen_subject_use SET ident = NULL;
)";

// One copy: every number moved one step, then the rows stored.
const char *const kCopy = R"(
UPDATE grow_program SET program_id = program_id + :step;
UPDATE grow_use SET program_id = program_id + :step;
UPDATE grow_relation SET program_id = program_id + :step, subject_sysno = subject_sysno + :step;
UPDATE grow_subject SET subject_sysno = subject_sysno + :step;
UPDATE grow_previous SET program_id = program_id + :step, subject_sysno = subject_sysno + :step,
    pre_subject_sysno = pre_subject_sysno + :step;
UPDATE grow_program_seldet SET program_id = program_id + :step;
UPDATE grow_subject_selmas SET subject_selmas_id = subject_selmas_id + :step, program_id = program_id + :step;
UPDATE grow_subject_seldet SET subject_selmas_id = subject_selmas_id + :step, subject_sysno = subject_sysno + :step;
UPDATE grow_group SET subject_group_id = subject_group_id + :step;
UPDATE grow_program_group SET program_id = program_id + :step, subject_sysno = subject_sysno + :step,
    subject_group_id = subject_group_id + :step;
UPDATE grow_subject_use SET program_id = program_id + :step, subject_sysno = subject_sysno + :step;
INSERT INTO velm_dbase.rule_program_basic SELECT * FROM grow_program;
INSERT INTO velm_dbase.rule_college_use SELECT * FROM grow_use;
INSERT INTO velm_dbase.rule_program_relation SELECT * FROM grow_relation;
INSERT INTO velm_dbase.rule_subject SELECT * FROM grow_subject;
INSERT INTO velm_dbase.rule_subject_previous SELECT * FROM grow_previous;
INSERT INTO velm_dbase.rule_program_seldet SELECT * FROM grow_program_seldet;
INSERT INTO velm_dbase.rule_subject_selmas SELECT * FROM grow_subject_selmas;
INSERT INTO velm_dbase.rule_subject_seldet SELECT * FROM grow_subject_seldet;
INSERT INTO velm_dbase.rule_subject_group SELECT * FROM grow_group;
INSERT INTO velm_dbase.rule_program_subject_group SELECT * FROM grow_program_group;
INSERT INTO velm_dbase.rule_program_subject_use SELECT * FROM grow_subject_use;
UPDATE widen_relation SET subject_sysno = subject_sysno + :step;
UPDATE widen_previous SET subject_sysno = subject_sysno + :step, pre_subject_sysno = pre_subject_sysno + :step;
UPDATE widen_program_group SET subject_sysno = subject_sysno + :step;
UPDATE widen_subject_use SET subject_sysno = subject_sysno + :step;
INSERT INTO velm_dbase.rule_program_relation SELECT * FROM widen_relation;
INSERT INTO velm_dbase.rule_subject_previous SELECT * FROM widen_previous;
INSERT INTO velm_dbase.rule_program_subject_group SELECT * FROM widen_program_group;
INSERT INTO velm_dbase.rule_program_subject_use SELECT * FROM widen_subject_use;
)";

QString withUnit(const char *script)
{
    // ':depyr' must be replaced before ':dep' because ':dep' is a prefix of it; the other order
    // would turn ':depyr' into 'MA__'yr. Codes go in quoted as SQL text, numbers bare.
    return QString::fromUtf8(script)
        .replace(QLatin1String(":year"), QString::number(rule_year))
        .replace(QLatin1String(":depyr"), u'\'' + depyr_code + u'\'')
        .replace(QLatin1String(":dep"), u'\'' + dep_id + u'\'')
        .replace(QLatin1String(":step"), QString::number(program_step));
}

} // namespace

void grow(const QString &dataDir, int factor)
{
    // A factor of 1 or less asks for no copies, so no connection is opened.
    if (factor <= 1)
        return;
    sqlite3 *db = nullptr;
    // The main database only hosts the attachments and temporary tables and disappears when the
    // connection closes.
    sqlite3_open(":memory:", &db);
    try {
        tsql::registerFunctions(db);
        // Each file is attached under its own name, e.g. velm_dbase.db as velm_dbase, so the
        // scripts' velm_dbase.table names resolve.
        for (const char *name : {"velm_dbase", "velmcc_db", "academic"})
            exec(db, QStringLiteral("ATTACH DATABASE '%1' AS %2")
                         .arg(QDir(dataDir).filePath(QLatin1String(name) + QStringLiteral(".db")), QLatin1String(name)));
        // kTake runs once, before any copy. The widen_* tables take the grow_* rows while their
        // numbers are still the originals, and kCopy moves only their subject numbers. That keeps
        // each copied subject linked to the original program.
        exec(db, withUnit(kTake));
        const QString copy = withUnit(kCopy);
        // One transaction covers every copy: an exception skips COMMIT, and closing the connection
        // with the transaction still open rolls all copies back.
        exec(db, QStringLiteral("BEGIN"));
        // With factor 3 and a step of 100000, program 5 is stored again as 100005 and 200005. Its
        // subject 7 becomes 100007 and 200007, each also linked to program 5 through the widen
        // rows.
        for (int n = 1; n < factor; ++n)
            exec(db, copy);
        exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

} // namespace grown_unit
