// Every statement shape the client sends, composed as its handlers compose
// them with values of the demo database, run on that database. A shape a
// handler needs and that is not here is not known to run. Each is also
// planned on the demo database with one unit grown a hundred times: it must
// find its rows through indexes, never by reading a whole table.
#pragma once
#include "server/schema/demo_seed.h"
#include "server/schema/schema_install.h"
#include "server/tsql/tsql_engine.h"
#include "tests/server/tsql_fixture.h"
#include "tests/support/grown_unit.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace client_statements {

// Fragments that many statements share, as the handlers write them.
struct Fragment {
    const char *name;
    const char *text;
};
const Fragment kFragments[] = {
    // The unit program set: the programs a unit owns and those it uses.
    {"{units}", "(select rule_year, program_id, dep_id, depyr_code, program_credit from velm_dbase..rule_program_basic "
                "union select rule_year, program_id, class_id, depyr_code, program_credit "
                "from velm_dbase..rule_college_use) a"},
    // The subject N-choose-M rules of a program, seen by its owner and by its adopting classes.
    {"{rules}", "(select u.rule_year, u.dep_id, u.depyr_code, u.program_id, s.subject_selmas_id, t.subject_sysno, "
                "s.subject_n, s.subject_m, s.least_credit, s.seq "
                "from (select rule_year, dep_id, depyr_code, program_id from velm_dbase..rule_subject_selmas "
                "union select rule_year, class_id, depyr_code, program_id from velm_dbase..rule_college_use) u "
                "inner join velm_dbase..rule_subject_selmas s (nolock) on u.rule_year = s.rule_year and u.program_id = s.program_id "
                "inner join velm_dbase..rule_subject_seldet t (nolock) on s.rule_year = t.rule_year "
                "and s.subject_selmas_id = t.subject_selmas_id) h"},
    // The test after each statement of the three transaction batches.
    {"{check}", "IF (@@ERROR<>0) OR (@@ROWCOUNT<>1)\nBEGIN\nROLLBACK TRANSACTION\nRETURN\nEND\n"},
};

// The head of a key batch, written {key:system,series}: the next number of
// that counter made into a key of rule year 114.
const char *const kKeyHead = "declare @pkey int, @s1 int\nexec ACADEMIC..pGetUniqueKey \\1, \\2, 1, @pkey output\n"
                             "set @s1 = 114\nset @pkey = @s1 * 10000000 + @pkey\n";

inline QString expand(const QString &statement)
{
    QString text = statement;
    for (const Fragment &f : kFragments)
        text.replace(QLatin1String(f.name), QString::fromUtf8(f.text));
    static const QRegularExpression key(QStringLiteral("\\{key:(\\d+),(\\d+)\\}"));
    text.replace(key, QString::fromUtf8(kKeyHead));
    return text;
}

// The text a composer gives, which must be the text written here: a changed
// composer fails its case before anything runs.
inline QString sent(const QString &composed, const QString &written)
{
    EXPECT_EQ(composed.toStdString(), expand(written).toStdString());
    return composed;
}

// A statement and what the client gets: the first result set of an open
// request, or, with `after`, the rows of that query once the statement has
// been executed. An expected row with fewer values than the result compares
// with the first values of the row only. Where a composer writes the
// statement, the case takes it from the composer through sent(), so that a
// change to what the client sends is checked here. `readsWhole` names the one table a
// statement must read whole by what it asks (a contained-text search).
struct Case {
    QString statement;
    QStringList rows;
    const char *after = nullptr;
    const char *readsWhole = nullptr;
};

// A conformance table, listed so that other checks can run every client
// statement: its cases are made when asked, inside a test, because sent()
// checks each composed text as it makes it.
struct CaseTable {
    const char *name;
    std::vector<Case> (*cases)();
};

inline std::vector<CaseTable> &case_tables()
{
    static std::vector<CaseTable> tables;
    return tables;
}

struct ListedTable {
    ListedTable(const char *name, std::vector<Case> (*cases)()) { case_tables().push_back({name, cases}); }
};

// The unit that grows a hundred times: the size at which a plan is checked.
constexpr int kPlannedGrowth = 100;

inline void copy_files(const QString &from, const QString &to)
{
    QDirIterator files(from, QDir::Files | QDir::Hidden);
    while (files.hasNext()) {
        const QString file = files.next();
        ASSERT_TRUE(QFile::copy(file, QDir(to).filePath(QFileInfo(file).fileName())));
    }
}

class ClientStatements : public ::testing::Test {
protected:
    // The demo database is seeded once; every case starts from a copy of it.
    static void SetUpTestSuite()
    {
        seeded = std::make_unique<QTemporaryDir>();
        {
            TsqlEngine engine(seeded->path());
            install_schema(engine);
            load_demo_seed(engine);
        }
        grown = std::make_unique<QTemporaryDir>();
        copy_files(seeded->path(), grown->path());
        grown_unit::grow(grown->path(), kPlannedGrowth);
        grownEngine = std::make_unique<TsqlEngine>(grown->path());
    }
    static void TearDownTestSuite()
    {
        grownEngine.reset();
        grown.reset();
        seeded.reset();
    }

    void SetUp() override { fresh(); }

    void fresh()
    {
        engine.reset();
        dir = std::make_unique<QTemporaryDir>();
        copy_files(seeded->path(), dir->path());
        engine = std::make_unique<TsqlEngine>(dir->path());
    }

    // Every statement of the batch reaches its rows through indexes on the
    // grown unit: no table read whole, no index built for one statement.
    static void expect_index_searches(const QString &statement, const char *readsWhole)
    {
        std::vector<tsql::StatementPlan> plans;
        try {
            plans = grownEngine->explain(statement);
        } catch (const BatchError &e) {
            ADD_FAILURE() << "cannot plan: " << e.text().toStdString() << "\n" << statement.toStdString();
            return;
        }
        for (const tsql::StatementPlan &plan : plans) {
            QStringList reads = tsql::fullReads(plan);
            if (readsWhole) {
                // The table as the emitted statement names it: "db"."table" AS tN.
                const QStringList name = QString::fromUtf8(readsWhole).split(QStringLiteral(".."));
                const QRegularExpression alias(QStringLiteral("\"%1\"\\.\"%2\" AS (t\\d+)").arg(name[0], name[1]));
                for (auto it = alias.globalMatch(plan.sql); it.hasNext();)
                    reads.removeAll(QStringLiteral("SCAN ") + it.next().captured(1));
            }
            EXPECT_TRUE(reads.isEmpty()) << "reads whole: " << reads.join(QStringLiteral("; ")).toStdString() << "\n"
                                         << statement.toStdString() << "\n" << plan.sql.toStdString() << "\n"
                                         << plan.steps.join(u'\n').toStdString();
        }
    }


    // The rows an open request gets; a server error fails the test with its text.
    QStringList open(const QString &statement)
    {
        try {
            return result_rows(engine->run(statement, true));
        } catch (const BatchError &e) {
            ADD_FAILURE() << "server error: " << e.text().toStdString() << "\n" << statement.toStdString();
            return {QStringLiteral("(error)")};
        }
    }

    QString error(const char *statement)
    {
        try {
            engine->run(expand(statement), false);
        } catch (const BatchError &e) {
            return e.text();
        }
        return QStringLiteral("(no error)");
    }

    void check(const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            fresh();
            const QString statement = expand(c.statement);
            QStringList got;
            if (c.after) {
                try {
                    engine->run(statement, false);
                } catch (const BatchError &e) {
                    ADD_FAILURE() << "server error: " << e.text().toStdString() << "\n" << c.statement.toStdString();
                    continue;
                }
                got = open(QString::fromUtf8(c.after));
            } else {
                got = open(statement);
            }
            for (qsizetype i = 0; i < got.size() && i < c.rows.size(); ++i)
                got[i] = got[i].section(u'|', 0, int(c.rows[i].count(u'|')));
            EXPECT_EQ(got.join(u'\n').toStdString(), c.rows.join(u'\n').toStdString()) << c.statement.toStdString();
            expect_index_searches(statement, c.readsWhole);
        }
    }

    inline static std::unique_ptr<QTemporaryDir> seeded;
    inline static std::unique_ptr<QTemporaryDir> grown;
    inline static std::unique_ptr<TsqlEngine> grownEngine;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TsqlEngine> engine;
};

} // namespace client_statements

// A conformance table of ClientStatements: lists the table and checks its
// cases; the body that follows returns them.
#define CLIENT_STATEMENT_TABLE(Name)                                                                                   \
    std::vector<client_statements::Case> Name##Cases();                                                                \
    const client_statements::ListedTable Name##Listed(#Name, Name##Cases);                                             \
    TEST_F(ClientStatements, Name) { check(Name##Cases()); }                                                           \
    std::vector<client_statements::Case> Name##Cases()
