// Every statement shape the client sends, composed as its handlers compose
// them with values of the demo database, run on that database. A shape a
// handler needs and that is not here is not known to run. Each is also
// planned on the demo database with one unit grown a hundred times: it must
// find its rows through indexes, never by reading a whole table.
#include "server/schema/demo_seed.h"
#include "server/schema/schema_install.h"
#include "server/tsql/tsql_engine.h"
#include "tests/server/tsql_fixture.h"
#include "tests/support/grown_unit.h"
#include "statements/lookup_statements.h"
#include "statements/print_statements.h"
#include "statements/program_statements.h"
#include "statements/rule_statements.h"
#include "statements/subject_statements.h"
#include "statements/unit_statements.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Fragments that many statements share, as the handlers write them.
struct Fragment {
    // The placeholder as written in a case, braces included; expand replaces each of its
    // occurrences.
    const char *name;
    // The SQL put in place of the placeholder. {units} and {rules} are derived tables ending in
    // the aliases a and h, which the joins around them refer to. A case that uses one of them
    // cannot give another table the same alias.
    const char *text;
};
// The names all differ and no text contains any name, so expand may replace them in any order and
// one pass suffices.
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
const char *const kKeyHead = "declare @pkey int, @s1 int\nexec ACADEMIC..pGetUniqueKey \\1,\\2, 1, @pkey output\n"
                             "select @s1='114'\nselect @pkey=@s1*10000000+@pkey\n";

// Turns a case's shorthand into the batch sent to the server, fragments first and then key heads.
// For {key:710,4}insert ..., the head declares @pkey and @s1, gets the counter's next number into
// @pkey, sets @s1 to '114' and makes @pkey = 114 * 10000000 + number. A fresh copy's first number
// is 1000, which gives the 1140001000 the key cases expect. The year is fixed at 114, so a key of
// another year has to be written out in full, as the failure test does.
QString expand(const QString &statement)
{
    // Works on a copy; check prints the statement as the case wrote it, placeholders and all.
    QString text = statement;
    // replace acts on every occurrence, so a fragment may appear several times in one statement. A
    // statement without placeholders passes through unchanged.
    for (const Fragment &f : kFragments)
        text.replace(QLatin1String(f.name), QString::fromUtf8(f.text));
    // Static, so the pattern is built once for all calls. Only digits are captured; a placeholder
    // written with spaces or signs does not match and stays in the text as it is.
    static const QRegularExpression key(QStringLiteral("\\{key:(\\d+),(\\d+)\\}"));
    // \1 and \2 in the head are back references, filled with the captured system and series. The
    // head ends in a newline, so the statement written after the placeholder starts a line of its
    // own.
    text.replace(key, QString::fromUtf8(kKeyHead));
    return text;
}

// A statement and what the client gets: the first result set of an open
// request, or, with `after`, the rows of that query once the statement has
// been executed. An expected row with fewer values than the result compares
// with the first values of the row only. Where a page exposes the builder of
// a statement, the case takes the statement from it, so that a change to what
// the page sends is checked here. `readsWhole` names the one table a
// statement must read whole by what it asks (a contained-text search).
struct Case {
    // A literal or a builder's result; check expands its placeholders just before the case runs.
    QString statement;
    // Expected rows with values joined by '|' and NULL written as the word. An empty list demands
    // an empty result.
    QStringList rows;
    // Opened on the same copy after the statement has run. check does not expand it, so it may
    // hold no placeholder, and it is not planned on the grown database.
    const char *after = nullptr;
    // A 'database..table' name, which the plan check splits on '..'. A null value excuses no
    // table.
    const char *readsWhole = nullptr;
};

// The unit that grows a hundred times: the size at which a plan is checked.
constexpr int kPlannedGrowth = 100;

// Copies the plain files directly inside from into to, hidden ones included, without descending
// into subdirectories. QFile::copy does not overwrite, so each target is a new, empty directory.
void copy_files(const QString &from, const QString &to)
{
    QDirIterator files(from, QDir::Files | QDir::Hidden);
    while (files.hasNext()) {
        const QString file = files.next();
        // ASSERT in a void helper returns from copy_files alone. The test is marked failed and the
        // caller continues.
        ASSERT_TRUE(QFile::copy(file, QDir(to).filePath(QFileInfo(file).fileName())));
    }
}

// One seeded database per suite, a copy of it per case, and a grown copy used only for planning.
// Because each case writes to its own copy, nothing one case changes reaches the rows a later case
// reads.
class ClientStatements : public ::testing::Test {
protected:
    // The demo database is seeded once; every case starts from a copy of it.
    static void SetUpTestSuite()
    {
        // The seeded files are written once here and never opened by an engine again. Every fresh
        // copy and the grown copy are taken from them.
        seeded = std::make_unique<QTemporaryDir>();
        {
            // The engine exists only inside this block, so it is destroyed, and its files closed,
            // before anything copies them.
            TsqlEngine engine(seeded->path());
            // The schema has to be installed before the demo seed can load rows into it.
            install_schema(engine);
            load_demo_seed(engine);
        }
        grown = std::make_unique<QTemporaryDir>();
        // The grown copy starts from the same seeded files, so the planner sees the schema and
        // indexes the cases run against.
        copy_files(seeded->path(), grown->path());
        // Growth works on the files before any engine opens them; kPlannedGrowth sets the size at
        // which the plans are checked.
        grown_unit::grow(grown->path(), kPlannedGrowth);
        // Stays open for the whole suite; in this file it is only asked for plans, through
        // explain.
        grownEngine = std::make_unique<TsqlEngine>(grown->path());
    }
    static void TearDownTestSuite()
    {
        // Teardown runs in reverse order of creation: the grown engine is reset before the
        // directory it reads. QTemporaryDir deletes its files when destroyed.
        grownEngine.reset();
        grown.reset();
        seeded.reset();
    }

    // Each test begins on its own copy, and check calls fresh again for each case.
    void SetUp() override { fresh(); }

    // Gives the case a new copy of the seed. Resetting engine first closes it before its directory
    // is replaced, and replacing dir deletes the old files. Because the copy is untouched, key
    // counters and identities start over: the first key of any key batch is 1140001000, and a new
    // rule_program_relation row takes ident 41.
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
        // Planning runs on the grown engine. A batch it cannot plan is reported as a failure of
        // this check, apart from the case's rows, and leaves no plan to inspect.
        try {
            plans = grownEngine->explain(statement);
        } catch (const BatchError &e) {
            ADD_FAILURE() << "cannot plan: " << e.text().toStdString() << "\n" << statement.toStdString();
            return;
        }
        // Each statement of the batch has its own plan and must pass on its own, so one
        // whole-table read anywhere in the batch fails the case.
        for (const tsql::StatementPlan &plan : plans) {
            // The plan's whole-table reads, each written as 'SCAN ' followed by the alias the
            // emitted SQL gives the table; the removal below matches that form.
            QStringList reads = tsql::fullReads(plan);
            if (readsWhole) {
                // The table as the emitted statement names it: "db"."table" AS tN.
                const QStringList name = QString::fromUtf8(readsWhole).split(QStringLiteral(".."));
                // Finds each occurrence of that table in the emitted SQL and captures its alias
                // tN. A table used twice has two aliases, and both are excused. The match is case
                // sensitive and the names go into the pattern as they are, so readsWhole has to be
                // spelled as the emitted SQL spells the table.
                const QRegularExpression alias(QStringLiteral("\"%1\"\\.\"%2\" AS (t\\d+)").arg(name[0], name[1]));
                for (auto it = alias.globalMatch(plan.sql); it.hasNext();)
                    reads.removeAll(QStringLiteral("SCAN ") + it.next().captured(1));
            }
            // The failure message shows the reads left, the statement, the emitted SQL and the
            // planner's steps, enough to find the join that reads a table whole.
            EXPECT_TRUE(reads.isEmpty()) << "reads whole: " << reads.join(QStringLiteral("; ")).toStdString() << "\n"
                                         << statement.toStdString() << "\n" << plan.sql.toStdString() << "\n"
                                         << plan.steps.join(u'\n').toStdString();
        }
    }


    // The rows an open request gets; a server error fails the test with its text.
    QStringList open(const QString &statement)
    {
        try {
            // run with true gives the open request's result, from which result_rows builds the row
            // texts. The statement is not expanded here, so callers pass expanded text or a plain
            // query.
            return result_rows(engine->run(statement, true));
        } catch (const BatchError &e) {
            // The failure is recorded without stopping the test. The single row '(error)' then
            // fails the comparison that follows, so a case expecting no rows cannot pass on an
            // error.
            ADD_FAILURE() << "server error: " << e.text().toStdString() << "\n" << statement.toStdString();
            return {QStringLiteral("(error)")};
        }
    }

    // Returns the text of the error a statement must raise, after expansion; a statement that runs
    // without error gives '(no error)', which matches no expected message. A caller holding a
    // QString passes toUtf8().constData(). That temporary buffer lives until the end of the full
    // expression, past this call.
    QString error(const char *statement)
    {
        try {
            // false runs the batch as check does before an after query, without reading result
            // rows.
            engine->run(expand(statement), false);
        } catch (const BatchError &e) {
            return e.text();
        }
        return QStringLiteral("(no error)");
    }

    // For each case: a fresh copy, then the statement expanded. The statement is either run and
    // the after query opened, or opened itself. The rows are cut to the expected width and
    // compared, and last the statement is planned on the grown database.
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
                    // A statement that fails to run skips both the row comparison and the plan
                    // check of its case; the loop goes on to the next case.
                    continue;
                }
                // after is opened as written, without expansion.
                got = open(QString::fromUtf8(c.after));
            } else {
                // Without after, the statement's own first result set is compared.
                got = open(statement);
            }
            // Each row received is cut to as many values as its expected row has. The expected
            // '1|114' holds one '|', so section(0, 1) turns '1|114|MA__|2100114B0001|...' into
            // '1|114'. Rows beyond the shorter list stay whole, so a difference in row count still
            // fails.
            for (qsizetype i = 0; i < got.size() && i < c.rows.size(); ++i)
                got[i] = got[i].section(u'|', 0, int(c.rows[i].count(u'|')));
            // Joining rows with newlines compares count, order and values at once, and converting
            // to std::string lets gtest print both texts in full when they differ.
            EXPECT_EQ(got.join(u'\n').toStdString(), c.rows.join(u'\n').toStdString()) << c.statement.toStdString();
            // The plan check takes the expanded statement, never the after query, so updates,
            // inserts and deletes are held to index use as much as selects are.
            expect_index_searches(statement, c.readsWhole);
        }
    }

    // The seed's files; every copy is taken from them.
    static std::unique_ptr<QTemporaryDir> seeded;
    // The seed's files with one unit grown kPlannedGrowth times.
    static std::unique_ptr<QTemporaryDir> grown;
    // Engine on grown; it plans statements but runs no case.
    static std::unique_ptr<TsqlEngine> grownEngine;
    // This case's own copy; each fresh replaces it.
    std::unique_ptr<QTemporaryDir> dir;
    // Declared after dir, so when the fixture is destroyed the engine goes before the directory
    // holding its files.
    std::unique_ptr<TsqlEngine> engine;
};
// Static data members need these definitions outside the class. They stay empty until
// SetUpTestSuite fills them.
std::unique_ptr<QTemporaryDir> ClientStatements::seeded;
std::unique_ptr<QTemporaryDir> ClientStatements::grown;
std::unique_ptr<TsqlEngine> ClientStatements::grownEngine;

// The log-in reads the program version and planning year from SUBJSELE_CONFIG, the person row of
// account dept, and the role names. The person row is compared through its first five values; its
// ident 3 is the user_ident the assigned-unit tree uses in the next test.
TEST_F(ClientStatements, LogIn)
{
    // The role query with 0,2 returns two role names and with 0,4 returns none. The empty expected
    // list passes only for an empty result, so a server error there, which open turns into an
    // '(error)' row, would fail the case.
    check({
        {"select * from VELM_DBASE..SUBJSELE_CONFIG where ITEM_NAME = '一般學程課規程式版本'", {"一般學程課規程式版本|1.0.6.15"}},
        {"select * from VELM_DBASE..SUBJSELE_CONFIG where ITEM_NAME = '學程課規規劃學年'", {"學程課規規劃學年|114"}},
        {"select * from velmcc_db..user_data where u_id = 'dept'", {"3|dept|dept|1|張助理"}},
        {"exec VELMCC_DB..velm_role_query 0,2", {"課務系統使用人員", "程式設計員"}},
        {"exec VELMCC_DB..velm_role_query 0,4", {}},
    });
}

// The two tree queries share joins and order; the second adds only the subquery of units assigned
// to user 3 under the role it names, for year 114. The office tree holds fourteen units of types
// X, Y, C, D, B and G, none under an M or P parent. Both order by dep_level first, so group 114023
// at level 4 follows class 114021 at level 3.
TEST_F(ClientStatements, UnitTreeAndCurrentUnit)
{
    // The sub_class search starts its pattern with '%', which no index can seek, so the case
    // excuses a whole read of that table alone. For group class 2100114G0001 the chain climbs to
    // 2100114B0002 and then 2100114D0000, so the columns aliased college hold a department of type
    // D. For class 2000114B0001 the department columns hold a type C row. Program type ids work
    // quoted or bare, and the MA__ rule row ends with program_n 3 and program_m 2.
    check({
        // The tree of an office user, then of a person with assigned units.
        {"select d1.depyr_id as depyr_id1, d1.dep_name as dep_name1, d1.d_type, d1.dep_level, d1.aa_flag, d1.s1_class, "
         "d1.dorder, d1.parent, d.d_order, d1.depyr_code, d1.dep_code, d1.location "
         "from ACADEMIC..tbZT_DEPYEAR d1 (nolock) inner join ACADEMIC..tbZT_DEPYEAR d2 (nolock) on d1.parent = d2.depyr_id "
         "left outer join academic..tbZT_DEPYEAR_DTYPE d (nolock) on d1.d_type = d.d_type "
         "where d1.year = '114' and d1.d_type in ('X','Y','C','D','B','G') and d2.d_type not in ('M','P') "
         "and d1.DEP_CODE not in ('GC__','EP__','ETH_','TH__','TC__','LB__','CBTH','LC__','CLC_','PEC_','PSTH') "
         "order by d1.dep_level, d1.parent, d.d_order, d1.dorder",
         {"114010|理工學院|C", "114040|工學院|C", "114020|數學系|D", "114030|物理系|D", "114011|理工學院學士班|B",
          "114043|工程研究中心|X", "114041|工學院學士班|B", "114042|跨域學士班|B", "114021|學士班|B", "114022|碩士班|B",
          "114024|博士班|B", "114031|學士班|B", "114044|材料實驗室|Y", "114023|甲組|G"}},
        {"select d1.depyr_id as depyr_id1, d1.dep_name as dep_name1, d1.d_type, d1.dep_level, d1.aa_flag, d1.s1_class, "
         "d1.dorder, d1.parent, d.d_order, d1.depyr_code, d1.dep_code, d1.location "
         "from ACADEMIC..tbZT_DEPYEAR d1 inner join ACADEMIC..tbZT_DEPYEAR d2 on d1.parent = d2.depyr_id "
         "left outer join academic..tbZT_DEPYEAR_DTYPE d on d1.d_type = d.d_type "
         "where d1.year = '114' and d1.d_type in ('X','Y','C','D','B','G') and d2.d_type not in ('M','P') "
         "and d1.DEP_CODE not in ('GC__','EP__','ETH_','TH__','TC__','LB__','CBTH','LC__','CLC_','PEC_','PSTH') "
         "and d1.DEPYR_CODE in (select pmd.DEPYR_CODE from velmcc_db..prog_role pr (nolock) "
         "inner join velmcc_db..prog_role_member prm (nolock) on prm.role_ident = pr.ident "
         "inner join velmcc_db..prog_member_depyr pmd (nolock) on pmd.member_ident = prm.ident "
         "where pr.ver_ident = 0 and pr.role_name = '課務系統使用人員' and prm.user_ident = '3' and pmd.year = '114') "
         "order by d1.dep_level, d1.parent, d.d_order, d1.dorder",
         {"114021|學士班|B|3|2|NULL|1|114020|5|2100114B0001|MA__|校本部", "114023|甲組|G|4|2|NULL|1|114022|6|2100114G0001|MA__|校本部"}},
        {"select * from velm_dbase..sub_class where college like '%理工%' order by dep_level, class_id",
         {"SE__|理工學院|理工學院|10", "MA__|數學系|理工學院|11", "PH__|物理系|理工學院|12"},
         nullptr,
         "velm_dbase..sub_class"},
        // The chain of a chosen class: college, department, class.
        {"select a.DEPYR_CODE as college_code, a.dep_name as college_name, a.D_TYPE as college_d_type, a.dep_level as college_level, "
         "b.DEPYR_CODE as department_code, b.dep_name as department_name, b.D_TYPE as department_d_type, "
         "b.dep_level as department_level, c.DEPYR_CODE as class_code, c.dep_name as class_name, c.D_TYPE as class_d_type, "
         "c.dep_level as class_dep_level, c.location as class_location "
         "from ACADEMIC..tbZT_DEPYEAR c, ACADEMIC..tbZT_DEPYEAR b, ACADEMIC..tbZT_DEPYEAR a "
         "where c.parent = b.DEPYR_ID and b.parent = a.DEPYR_ID and c.YEAR = '114' and c.DEPYR_CODE = '2100114G0001'",
         {"2100114D0000|數學系|D|2|2100114B0002|碩士班|B|3|2100114G0001|甲組|G|4|校本部"}},
        {"select a.dep_name as college_name, b.D_TYPE as department_d_type, c.dep_name as class_name "
         "from ACADEMIC..tbZT_DEPYEAR c inner join ACADEMIC..tbZT_DEPYEAR b on c.parent = b.DEPYR_ID "
         "inner join ACADEMIC..tbZT_DEPYEAR a on b.parent = a.DEPYR_ID where c.YEAR = '114' and c.DEPYR_CODE = '2000114B0001'",
         {"示範大學|C|理工學院學士班"}},
        {"select * from velm_dbase..rule_program_type where program_type_id in ('1','3','4') order by program_type_id",
         {"1|基礎學程", "3|專業選修學程", "4|跨領域學程"}},
        {"select * from velm_dbase..rule_program_type where program_type_id in (1,2,3) order by program_type_id",
         {"1|基礎學程", "2|系核心學程", "3|專業選修學程"}},
        {program_rule_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}),
         {"1140000201|114|MA__|2100114B0001|3|2"}},
        {"select ITEM_VALUE from VELM_DBASE..SUBJSELE_CONFIG where ITEM_NAME = '學程課規最低畢業學分設定'", {"128"}},
    });
}

// The grid shows the PH__ class's own program 1140000013 and the basic program 1140000001 it uses.
// The used program's credit 24 comes from PH__'s rule_college_use row through the {units} union,
// where MA__'s row holds 20. Showing program 1140000005 picks up rule 1140000201 through the
// left-joined rule_program_selmas and rule_program_seldet, so the row ends with 3|2. Its empty
// program_dep_id shows as two '|' in a row.
TEST_F(ClientStatements, ProgramEditor)
{
    // max over no rows still returns one row, holding NULL. Class 2100114B0003 has no programs, so
    // max(program_id) and max(isnull(program_seq,0)) both read NULL, since isnull acts on rows
    // that do not exist. The key batch stores program 1140001000 with program_dna set to the same
    // key, and the case expression reads 1 because both dates come from getdate in one statement.
    // The update quotes credit '26' and leaves program_dna 1130000103 and create_date as they
    // were. Deleting program 1140000004 leaves 15 of 16 rows.
    check({
        // The program grid of a class: its own program, then the college's basic program it uses.
        {program_grid_statement(UnitOfYear{114, QStringLiteral("PH__"), QStringLiteral("2200114B0001")}),
         {"114|2200114B0001|10|1140000013|2|物理核心學程|Physics Core Program|20|必",
          "114|2200114B0001|10|1140000001|1|基礎科學學程|Basic Science Program|24|必"}},
        // Showing one program of the unit program set.
        {"select a.rule_year, a.depyr_code, b.program_seq, b.program_id, b.program_type_id, b.program_name, b.program_engname, "
         "a.program_credit, b.program_must_sele, b.program_memo, b.program_engmemo, b.program_note, b.program_dep_id, "
         "b.unit_level, g.program_n, g.program_m from {units} "
         "left outer join velm_dbase..rule_program_basic b (nolock) on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left join velm_dbase..sub_class d on a.dep_id = d.class_id "
         "left join (select e.rule_year, e.dep_id, e.depyr_code, e.program_n, e.program_m, f.program_id "
         "from velm_dbase..rule_program_selmas e (nolock) left outer join velm_dbase..rule_program_seldet f (nolock) "
         "on e.rule_year = f.rule_year and e.program_selmas_id = f.program_selmas_id) g "
         "on a.rule_year = g.rule_year and a.dep_id = g.dep_id and a.depyr_code = g.depyr_code and a.program_id = g.program_id "
         "where a.rule_year = 114 and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001' and a.program_id = '1140000005' "
         "order by d.college, d.dep_level, a.dep_id, a.depyr_code, b.program_seq",
         {"114|2100114B0001|30|1140000005|3|統計學程|Statistics Program|12|選|Students' projects: two|"
          "Two projects are required.|三選二之一||系|3|2"}},
        {"select max(program_id) as str_program_id from velm_dbase..rule_program_basic "
         "where rule_year = 114 and dep_id = 'PH__' and depyr_code = '2200114B0001'",
         {"1140000013"}},
        {"select max(program_id) as str_program_id from velm_dbase..rule_program_basic "
         "where rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114B0003'",
         {"NULL"}},
        // The dependency checks of a delete, and the prerequisites it drops.
        {"select * from velm_dbase..rule_program_relation where program_id = '1140000005' order by program_id",
         {"12|114|MA__|2100114B0001|1140000005|1140000105", "13|114|MA__|2100114B0001|1140000005|1140000106",
          "14|114|MA__|2100114B0001|1140000005|1140000107"}},
        {"select * from velm_dbase..rule_program_seldet where program_id = '1140000005'", {"114|1140000201|1140000005"}},
        {"select * from velm_dbase..rule_subject_previous where program_id = '1140000005'", {"2|114|MA__|2100114B0001|1140000005"}},
        {"delete from velm_dbase..rule_subject_previous where program_id = '1140000005'",
         {"1140000003", "1140000001", "1140000013", "1140000013", "1140000013", "1140000012"},
         "select program_id from velm_dbase..rule_subject_previous order by ident"},
        // The order value of a new program: 10 in a unit without programs.
        {"select max(isnull(program_seq,0)) as str_m from velm_dbase..rule_program_basic "
         "where rule_year = 114 and dep_id = 'PH__' and depyr_code = '2200114B0001'",
         {"10"}},
        {"select max(isnull(program_seq,0)) as str_m from velm_dbase..rule_program_basic "
         "where rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114B0003'",
         {"NULL"}},
        // Adding: the key batch; the program is its own first lineage.
        {"{key:710,4}insert into velm_dbase..rule_program_basic (program_id, rule_year, dep_id, depyr_code, program_type_id, "
         "program_must_sele, program_credit, program_name, program_engname, program_memo, program_engmemo, program_note, "
         "unit_level, program_dep_id, program_seq, create_date, update_date, program_dna) values (@pkey, 114, 'PH__', "
         "'2200114B0001', 3, '選', 2.5, '新學程', 'New：Program', 'Students'' memo: a', 'eng：memo', '', '系', '', 20, "
         "getdate(), getdate(), @pkey)",
         {"1140001000|1140001000|114|3|選|2.5|新學程|New：Program|Students' memo: a|eng：memo||系||20|1"},
         "select program_id, program_dna, rule_year, program_type_id, program_must_sele, program_credit, program_name, "
         "program_engname, program_memo, program_engmemo, program_note, unit_level, program_dep_id, program_seq, "
         "case when create_date = update_date and create_date is not null then 1 else 0 end "
         "from velm_dbase..rule_program_basic where dep_id = 'PH__' and program_seq = 20"},
        // Updating: credits quoted; only the unit's own row.
        {"update velm_dbase..rule_program_basic with (rowlock) set program_type_id = 2, program_must_sele = '必', "
         "program_credit = '26', program_name = '數學核心學程', program_engname = 'Core：Mathematics', program_note = '', "
         "program_memo = 'm', program_engmemo = 'e', program_dep_id = 'MA__/', update_date = getdate() "
         "where program_id = '1140000003' and rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114B0001'",
         {"26|Core：Mathematics|MA__/|1130000103|10|2025-02-17 09:00:00.000"},
         "select program_credit, program_engname, program_dep_id, program_dna, program_seq, create_date "
         "from velm_dbase..rule_program_basic where program_id = 1140000003"},
        {"update velm_dbase..rule_program_basic with (rowlock) set program_seq = 10 where program_id = '1140000004'",
         {"10"},
         "select program_seq from velm_dbase..rule_program_basic where program_id = 1140000004"},
        {"delete from velm_dbase..rule_program_basic where program_id = '1140000004' and rule_year = 114 "
         "and dep_id = 'MA__' and depyr_code = '2100114B0001'",
         {"0|15"},
         "select (select count(*) from velm_dbase..rule_program_basic where program_id = 1140000004), "
         "(select count(*) from velm_dbase..rule_program_basic)"},
        // The applicable departments: a class found by its short name.
        {"select class_id, short_name from velm_dbase..sub_class where short_name = '物理系'", {"PH__|物理系"}},
    });
}

// convert(varchar(8000)) turns both memo columns into text the client can read, and the MA__ memo
// keeps its line breaks. Class 2200114B0001 of PH__ has no definition row. That empty result is
// the case the insert below answers.
TEST_F(ClientStatements, RuleDefinition)
{
    // Each case starts fresh, so the insert case still reads 60 for MA__, not the 60.5 of the
    // update case. The update's after query reads every row without a filter, which yields one row
    // because the seed holds one definition. 'It''s' is stored as It's, and 60.5 keeps its
    // fraction.
    check({
        {"select rule_year, dep_id, bs_must_credit, bs_general_credit, gc_must_credit, gc_sport_credit, ep_must_credit, "
         "ep_sele_credit, graduate_credit, convert(varchar(8000), rule_memo) as rule_memo, "
         "convert(varchar(8000), rule_engmemo) as rule_engmemo, create_date, update_date "
         "from velm_dbase..rule_basic_definition where rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114B0001'",
         {"114|MA__|60|28|NULL|NULL|NULL|NULL|128|一、本系學生須修畢基礎科學學程。\n二、專業選修學程三選二。\n三、畢業學分數：128學分。|"
          "1. Students must complete the Basic Science Program.\n2. Two of the three elective programs.\n"
          "3. The department's minimum: 128 credits.|2025-02-17 09:00:00.000|2025-02-17 09:00:00.000"}},
        {"select rule_year from velm_dbase..rule_basic_definition where rule_year = 114 and dep_id = 'PH__' "
         "and depyr_code = '2200114B0001'",
         {}},
        {"update velm_dbase..rule_basic_definition with (rowlock) set bs_general_credit = 28, graduate_credit = 130, "
         "bs_must_credit = 60.5, rule_memo = '一：二', rule_engmemo = 'It''s', update_date = getdate() "
         "where rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114B0001'",
         {"130|60.5|一：二|It's"},
         "select graduate_credit, bs_must_credit, convert(varchar(8000), rule_memo), convert(varchar(8000), rule_engmemo) "
         "from velm_dbase..rule_basic_definition"},
        {"insert into velm_dbase..rule_basic_definition (rule_year, dep_id, depyr_code, bs_general_credit, graduate_credit, "
         "bs_must_credit, rule_memo, rule_engmemo, create_date, update_date) values (114, 'PH__', '2200114B0001', 0, 128, 0, "
         "'', '', getdate(), getdate())",
         {"MA__|60|128", "PH__|0|128"},
         "select dep_id, bs_must_credit, graduate_credit from velm_dbase..rule_basic_definition "
         "where rule_year = 114 order by dep_id"},
    });
}

// The builder's grid for PH__ and program 1140000001 is checked in full for its first row and
// through eleven values for the other two, enough to pin relation idents 8 and 9 and their
// subjects. The isnull form for relation 13 falls back to c.subject_must_sele, as no
// rule_program_subject_use row names subject 1140000106. It picks up the 3-choose-2 rule
// 1140000301 through {rules}.
TEST_F(ClientStatements, ProgramSubjects)
{
    // max(ident) over program 1140000004, which has no relation rows, reads NULL. The subject
    // delete check filters on the left-joined seldet's subject_sysno, which drops rules without
    // that subject, so only rule 1140000301 holding 1140000105 is found. The TH__ programs listed
    // last are the category names; one of them is stored as subject_eptype by a batch in the next
    // test.
    check({
        // The subject grid of a class that uses the college's basic program: the class's own copies,
        // the required use of calculus for this class.
        {subject_grid_statement(UnitOfYear{114, QStringLiteral("PH__"), QStringLiteral("2200114B0001")}, QStringLiteral("1140000001")),
         {"114|1140000001|PH__|2200114B0001|物理系|24|NULL|1|基礎科學學程|7|1140000101|一|上|NULL|必|10||"
          "|SE1001|微積分(一)|Calculus (I)|3|SE__|2000114B0001|1|必|修畢本學程科目20學分以上。|10|院訂基礎學程|院|NULL|NULL",
          "114|1140000001|PH__|2200114B0001|物理系|24|NULL|1|基礎科學學程|8|1140000102",
          "114|1140000001|PH__|2200114B0001|物理系|24|NULL|1|基礎科學學程|9|1140000103"}},
        // The same for the mathematics class, with isnull in place of case: a rule and an elective program.
        {"select c.ident as rel_ident, c.subject_sysno, isnull(k.must_sele, c.subject_must_sele) as subject_must_sele, "
         "d.subject_name, h.subject_n, h.subject_m from {units} "
         "left outer join velm_dbase..rule_program_basic b (nolock) on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left outer join velm_dbase..rule_program_relation c (nolock) on a.rule_year = c.rule_year and a.dep_id = c.dep_id "
         "and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
         "left outer join velm_dbase..rule_subject d (nolock) on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
         "left outer join velm_dbase..sub_class e (nolock) on a.dep_id = e.class_id "
         "left outer join {rules} on a.rule_year = h.rule_year and a.dep_id = h.dep_id and a.depyr_code = h.depyr_code "
         "and a.program_id = h.program_id and c.subject_sysno = h.subject_sysno "
         "left outer join velm_dbase..rule_program_subject_use k on a.rule_year = k.rule_year "
         "and a.depyr_code = k.use_depyr_code and a.program_id = k.program_id and d.subject_sysno = k.subject_sysno "
         "where a.rule_year = 114 and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001' and c.ident = '13' "
         "order by e.college, e.dep_level, b.program_seq, c.subject_seq, c.subject_must_sele",
         {"13|1140000106|選|數理統計|3|2"}},
        {"select max(ident) as str_ident from velm_dbase..rule_program_relation where rule_year = 114 "
         "and program_id = '1140000005' and dep_id = 'MA__' and depyr_code = '2100114B0001'",
         {"14"}},
        {"select max(ident) as str_ident from velm_dbase..rule_program_relation where rule_year = 114 "
         "and program_id = '1140000004' and dep_id = 'MA__' and depyr_code = '2100114B0001'",
         {"NULL"}},
        {"select * from velm_dbase..rule_program_basic where program_id = '1140000005'", {"5|1140000005|114|MA__"}},
        // The dependency checks of a subject delete.
        {"select * from velm_dbase..rule_subject_selmas a left join velm_dbase..rule_subject_seldet b "
         "on a.subject_selmas_id = b.subject_selmas_id where b.subject_sysno = '1140000105' and a.program_id = '1140000005' "
         "and a.rule_year = 114 and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001'",
         {"1140000301|114|MA__|2100114B0001|1140000005|3|2|5.5|1"}},
        {"select * from velm_dbase..rule_program_subject_use where subject_sysno = '1140000101' and program_id = '1140000001'",
         {"1|114|SE__|2000114B0001|MA__|2100114B0001|1140000001|1140000101|必"}},
        {"select * from velm_dbase..rule_program_subject_group where subject_sysno = '1140000106' and program_id = '1140000005'",
         {"1|114|MA__|2100114B0001|1140000005|1140000106|1140000401"}},
        // The subject categories.
        {"select program_name from velm_dbase..rule_program_basic where dep_id = 'TH__' and rule_year = 114", {"人文素養", "社會科學"}},
    });
}

// Candidates are limited to classes of type B or a G under a B. A code that is empty, NULL or
// holds '@' counts as no code. Subject 1140000107 with code MA@001 passes charindex('@', ...) > 0
// at 2.5 credits, and isnull turns a NULL code into ''. Matches by name and credits span units,
// giving 1140000105 of MA__ and 1140000108 of PH__.
TEST_F(ClientStatements, AddingAProgramSubject)
{
    // The key batch runs twice. Opened, it returns key 1140001000 from its final select; executed,
    // the after query shows the stored values, with agree count and updater NULL because the
    // insert does not name them. Left out of the column list, subject_eptype reads NULL. The
    // filter subject_sysno > 1140000900 keeps only the new row, as seeded keys lie below it. A
    // plain relation insert gets ident 41, one past the seed's largest.
    check({
        // Candidates by code, by name and credits without a code, and any of a name and credits.
        {"select a.* from velm_dbase..rule_subject a inner join ACADEMIC..tbZT_DEPYEAR b on a.depyr_code = b.depyr_code "
         "inner join ACADEMIC..tbZT_DEPYEAR c on b.parent = c.depyr_id where a.rule_year = 114 "
         "and (b.D_TYPE = 'B' or (b.D_TYPE = 'G' and c.D_TYPE = 'B')) and a.subject_id = 'MA2002'",
         {"1140000105|5|114|MA__|2100114B0001|MA2002|機率論"}},
        {"select a.subject_sysno from velm_dbase..rule_subject a inner join ACADEMIC..tbZT_DEPYEAR b on a.depyr_code = b.depyr_code "
         "inner join ACADEMIC..tbZT_DEPYEAR c on b.parent = c.depyr_id where a.rule_year = 114 "
         "and (b.D_TYPE = 'B' or (b.D_TYPE = 'G' and c.D_TYPE = 'B')) "
         "and (isnull(a.subject_id, '') = '' or a.subject_id like '%@%') and a.subject_name = '專題研究' "
         "and a.subject_credit = '2' and a.dep_id = 'MA__'",
         {"1140000111", "1140000112"}},
        {"select a.subject_sysno from velm_dbase..rule_subject a inner join ACADEMIC..tbZT_DEPYEAR b on a.depyr_code = b.depyr_code "
         "inner join ACADEMIC..tbZT_DEPYEAR c on b.parent = c.depyr_id where a.rule_year = 114 "
         "and (b.D_TYPE = 'B' or (b.D_TYPE = 'G' and c.D_TYPE = 'B')) "
         "and (a.subject_id = '' or charindex('@', a.subject_id) > 0) and a.subject_credit = '2.5' and a.dep_id = 'MA__'",
         {"1140000107"}},
        {"select a.subject_sysno, a.dep_id from velm_dbase..rule_subject a inner join ACADEMIC..tbZT_DEPYEAR b "
         "on a.depyr_code = b.depyr_code inner join ACADEMIC..tbZT_DEPYEAR c on b.parent = c.depyr_id where a.rule_year = 114 "
         "and (b.D_TYPE = 'B' or (b.D_TYPE = 'G' and c.D_TYPE = 'B')) and a.subject_name = '機率論' and a.subject_credit = '3' "
         "order by a.subject_sysno",
         {"1140000105|MA__", "1140000108|PH__"}},
        // The class already holds a subject of that name and credits.
        {"select d.subject_sysno from {units} inner join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year "
         "and a.program_id = c.program_id and a.dep_id = c.dep_id "
         "inner join velm_dbase..rule_subject d on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
         "inner join ACADEMIC..tbZT_DEPYEAR e on a.depyr_code = e.depyr_code inner join ACADEMIC..tbZT_DEPYEAR f "
         "on e.parent = f.depyr_id where a.rule_year = 114 and c.depyr_code = '2100114B0001' and d.subject_name = '數理統計' "
         "and d.subject_credit = '3' and (e.D_TYPE = 'B' or (e.D_TYPE = 'G' and f.D_TYPE = 'B'))",
         {"1140000106"}},
        // The order value of the new row: none yet, then the largest.
        {"select max(subject_seq) as str_m from velm_dbase..rule_program_relation where rule_year = 114 "
         "and program_id = '1140000004' and dep_id = 'MA__' and depyr_code = '2100114B0001'",
         {"NULL"}},
        {"select max(subject_seq) as str_m from velm_dbase..rule_program_relation where rule_year = 114 "
         "and program_id = '1140000005' and dep_id = 'MA__' and depyr_code = '2100114B0001'",
         {"30"}},
        // The key batch of a new subject with its program row, opened for its key.
        {"BEGIN TRANSACTION\n{key:700,0}"
         "insert into velm_dbase..rule_subject (subject_sysno, rule_year, dep_id, depyr_code, subject_id, subject_name, "
         "subject_engname, subject_credit, subject_eptype, create_date, update_date) values (@pkey, 114, 'MA__', "
         "'2100114B0001', 'MA:9', '新科目', 'New：Subject', 2.5, '人文素養', getdate(), getdate())\n{check}"
         "insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, "
         "subject_level, subject_seme, subject_must_sele, subject_note, subject_seq, create_date, update_date) values "
         "(114, 'MA__', '2100114B0001', '1140000004', @pkey, '一', '上', '必', 'It''s：x', 10, getdate(), getdate())\n{check}"
         "COMMIT TRANSACTION\nselect @pkey as pkey",
         {"1140001000"}},
        {"BEGIN TRANSACTION\n{key:700,0}"
         "insert into velm_dbase..rule_subject (subject_sysno, rule_year, dep_id, depyr_code, subject_id, subject_name, "
         "subject_engname, subject_credit, subject_eptype, create_date, update_date) values (@pkey, 114, 'MA__', "
         "'2100114B0001', 'MA:9', '新科目', 'New：Subject', 2.5, '人文素養', getdate(), getdate())\n{check}"
         "insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, "
         "subject_level, subject_seme, subject_must_sele, subject_note, subject_seq, create_date, update_date) values "
         "(114, 'MA__', '2100114B0001', '1140000004', @pkey, '一', '上', '必', 'It''s：x', 10, getdate(), getdate())\n{check}"
         "COMMIT TRANSACTION\nselect @pkey as pkey",
         {"1140001000|MA:9|2.5|人文素養|一|必|It's：x|10|NULL|NULL"},
         "select d.subject_sysno, d.subject_id, d.subject_credit, d.subject_eptype, c.subject_level, c.subject_must_sele, "
         "c.subject_note, c.subject_seq, c.subject_agree_count, c.updater from velm_dbase..rule_subject d "
         "inner join velm_dbase..rule_program_relation c on c.subject_sysno = d.subject_sysno where c.program_id = 1140000004"},
        // The same without the category, for a subject taken over from a class of kind M or P.
        {"BEGIN TRANSACTION\n{key:700,0}"
         "insert into velm_dbase..rule_subject (subject_sysno, rule_year, dep_id, depyr_code, subject_id, subject_name, "
         "subject_engname, subject_credit, create_date, update_date) values (@pkey, 114, 'MA__', '2100114B0001', "
         "'MA5001', '數值方法', 'Numerical Methods', 3, getdate(), getdate())\n{check}"
         "insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, "
         "subject_level, subject_seme, subject_must_sele, subject_note, subject_seq, create_date, update_date) values "
         "(114, 'MA__', '2100114B0001', '1140000004', @pkey, '二', '下', '選', '', 10, getdate(), getdate())\n{check}"
         "COMMIT TRANSACTION\nselect @pkey as pkey",
         {"1140001000|NULL"},
         "select subject_sysno, subject_eptype from velm_dbase..rule_subject where subject_sysno > 1140000900"},
        // The subject already in this program; in another program of the unit: joined as a plain row.
        {"select * from velm_dbase..rule_program_relation where rule_year = 114 and dep_id = 'MA__' "
         "and depyr_code = '2100114B0001' and program_id = '1140000003' and subject_sysno = '1140000105'",
         {"11|114|MA__|2100114B0001|1140000003|1140000105"}},
        {"select * from velm_dbase..rule_program_relation where rule_year = 114 and dep_id = 'MA__' "
         "and depyr_code = '2100114B0001' and subject_sysno = '1140000105'",
         {"11|114|MA__|2100114B0001|1140000003|1140000105", "12|114|MA__|2100114B0001|1140000005|1140000105"}},
        {"insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, "
         "subject_level, subject_seme, subject_must_sele, subject_note, subject_seq, create_date, update_date) values "
         "(114, 'MA__', '2100114B0001', '1140000004', '1140000105', '二', '下', '選', '', 10, getdate(), getdate())",
         {"41"},
         "select max(ident) as str_ident from velm_dbase..rule_program_relation where rule_year = 114 "
         "and program_id = '1140000004' and dep_id = 'MA__' and depyr_code = '2100114B0001'"},
        // The classes that use a college's basic program, and whether one holds the subject.
        {"select * from velm_dbase..rule_college_use where rule_year = 114 and college_id = 'SE__' "
         "and college_depyr_code = '2000114B0001' and program_id = '1140000001' order by class_id, depyr_code",
         {"1|114|SE__|2000114B0001|1140000001|MA__|2100114B0001|20", "2|114|SE__|2000114B0001|1140000001|PH__|2200114B0001|24"}},
        {"select * from velm_dbase..rule_program_relation where rule_year = 114 and dep_id = 'PH__' "
         "and depyr_code = '2200114B0001' and program_id = '1140000001' and subject_sysno = '1140000102' order by subject_seq",
         {"8|114|PH__|2200114B0001|1140000001|1140000102"}},
    });
}

// The college order update reaches only relation rows whose program and depyr_code match a
// rule_college_use row. The MA__ and PH__ copies become 30, while SE__ keeps 10 and CE__ keeps 20.
// The owning unit's update of subject 1140000104 is limited to PH__, but the row belongs to MA__.
// No row changes and no error arises, so MA2001, 3 and the empty category remain.
TEST_F(ClientStatements, ProgramSubjectOrderUpdateAndDelete)
{
    // The transaction delete rests on {check}. With ident 7 the subject delete removes one row,
    // and both deletes commit: 0|0. With ident 99 it removes none, @@ROWCOUNT is 0, and the batch
    // rolls back and returns before the second delete, so both counts stay 1. Deleting relation 12
    // alone leaves subject 1140000105 in rule_subject. Removing the PH__ copy of 1140000102 leaves
    // 2 rows for that subject.
    check({
        // Saving the order, and the college's order on the adopting classes' copies.
        {"update velm_dbase..rule_program_relation with (rowlock) set subject_seq = '10' where ident = '3'",
         {"10"},
         "select subject_seq from velm_dbase..rule_program_relation where ident = 3"},
        {"update velm_dbase..rule_program_relation with (rowlock) set subject_seq = '30' where ident in "
         "(select b.ident from velm_dbase..rule_program_relation b inner join velm_dbase..rule_college_use a "
         "on a.program_id = b.program_id and a.depyr_code = b.depyr_code where a.rule_year = 114 "
         "and a.program_id = '1140000001' and b.subject_sysno = '1140000101')",
         {"SE__|10", "MA__|30", "PH__|30", "CE__|20"},
         "select dep_id, subject_seq from velm_dbase..rule_program_relation where subject_sysno = 1140000101 order by ident"},
        // The subject row: an office user's update, the owning unit's update.
        {"update velm_dbase..rule_subject with (rowlock) set subject_id = 'MA2003', subject_name = '高等微積分', "
         "subject_engname = 'Advanced：Calculus', subject_credit = 4, subject_eptype = '', update_date = getdate() "
         "where subject_sysno = '1140000104' and rule_year = 114 and ident = '4'",
         {"MA2003|Advanced：Calculus|4"},
         "select subject_id, subject_engname, subject_credit from velm_dbase..rule_subject where subject_sysno = 1140000104"},
        {"update velm_dbase..rule_subject with (rowlock) set subject_name = '高等微積分', subject_engname = 'Adv', "
         "subject_credit = 2.5, subject_eptype = '人文素養', update_date = getdate() where subject_sysno = '1140000104' "
         "and rule_year = 114 and ident = '4' and dep_id = 'PH__' and depyr_code = '2200114B0001'",
         {"MA2001|3|"},
         "select subject_id, subject_credit, subject_eptype from velm_dbase..rule_subject where subject_sysno = 1140000104"},
        // The program row with the agree count and the updater; the log row.
        {"update velm_dbase..rule_program_relation with (rowlock) set subject_level = '二', subject_seme = '下', "
         "subject_must_sele = '必', subject_agree_count = '3', subject_note = 'n：o', update_date = getdate(), updater = 1 "
         "where rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114B0001' and program_id = '1140000005' "
         "and ident = '13'",
         {"二|下|必|3|n：o|1"},
         "select subject_level, subject_seme, subject_must_sele, subject_agree_count, subject_note, updater "
         "from velm_dbase..rule_program_relation where ident = 13"},
        {"insert into velm_dbase..rule_subject_log (rule_year, subject_sysno, pre_user, pre_action, pre_subject_id, pre_name, "
         "pre_engname, pre_credit, create_date) values ('114', '1140000104', 'office', 'upd', 'MA2001->MA2003', '', "
         "'A：b->C', '3->4', getdate())",
         {"114|1140000104|office|upd|MA2001->MA2003||A：b->C|3->4|1"},
         "select rule_year, subject_sysno, pre_user, pre_action, pre_subject_id, pre_name, pre_engname, pre_credit, "
         "case when create_date is null then 0 else 1 end from velm_dbase..rule_subject_log"},
        // The copies of a class: found, then updated without agree count and updater.
        {"select * from velm_dbase..rule_program_relation where rule_year = 114 and dep_id = 'MA__' "
         "and depyr_code = '2100114B0001' and program_id = '1140000001' and subject_sysno = '1140000102' order by subject_seq",
         {"5|114|MA__|2100114B0001|1140000001|1140000102"}},
        {"update velm_dbase..rule_program_relation with (rowlock) set subject_level = '二', subject_seme = '下', "
         "subject_must_sele = '選', subject_note = '', update_date = getdate() where rule_year = 114 "
         "and program_id = '1140000001' and dep_id = 'MA__' and depyr_code = '2100114B0001' and subject_sysno = '1140000102'",
         {"二|下|選|NULL|NULL"},
         "select subject_level, subject_seme, subject_must_sele, subject_agree_count, updater "
         "from velm_dbase..rule_program_relation where ident = 5"},
        // Deleting: every program row of the subject, then the two ways of deleting.
        {"select a.dep_id as rel_dep, a.depyr_code as rel_depyr_code, a.subject_sysno as rel_sysno, b.dep_id as subj_dep, "
         "b.depyr_code as subj_depyr_code, b.subject_sysno as subj_sysno from velm_dbase..rule_program_relation a "
         "left join velm_dbase..rule_subject b on a.rule_year = b.rule_year and a.subject_sysno = b.subject_sysno "
         "where a.subject_sysno = '1140000107'",
         {"MA__|2100114B0001|1140000107|MA__|2100114B0001|1140000107"}},
        {"delete from velm_dbase..rule_program_relation where rule_year = 114 and dep_id = 'MA__' "
         "and depyr_code = '2100114B0001' and program_id = '1140000005' and subject_sysno = '1140000105' and ident = '12'",
         {"0|1"},
         "select (select count(*) from velm_dbase..rule_program_relation where ident = 12), "
         "(select count(*) from velm_dbase..rule_subject where subject_sysno = 1140000105)"},
        {"BEGIN TRANSACTION\ndelete from velm_dbase..rule_subject where rule_year = '114' and dep_id = 'MA__' "
         "and depyr_code = '2100114B0001' and subject_sysno = '1140000107' and ident = '7'\n{check}"
         "delete from velm_dbase..rule_program_relation where rule_year = 114 and dep_id = 'MA__' "
         "and depyr_code = '2100114B0001' and program_id = '1140000005' and subject_sysno = '1140000107' and ident = '14'\n{check}"
         "COMMIT TRANSACTION",
         {"0|0"},
         "select (select count(*) from velm_dbase..rule_subject where subject_sysno = 1140000107), "
         "(select count(*) from velm_dbase..rule_program_relation where ident = 14)"},
        // A subject row that no longer matches: both rows stay, and no error reaches the client.
        {"BEGIN TRANSACTION\ndelete from velm_dbase..rule_subject where rule_year = '114' and dep_id = 'MA__' "
         "and depyr_code = '2100114B0001' and subject_sysno = '1140000107' and ident = '99'\n{check}"
         "delete from velm_dbase..rule_program_relation where rule_year = 114 and dep_id = 'MA__' "
         "and depyr_code = '2100114B0001' and program_id = '1140000005' and subject_sysno = '1140000107' and ident = '14'\n{check}"
         "COMMIT TRANSACTION",
         {"1|1"},
         "select (select count(*) from velm_dbase..rule_subject where subject_sysno = 1140000107), "
         "(select count(*) from velm_dbase..rule_program_relation where ident = 14)"},
        {"delete from velm_dbase..rule_program_relation where rule_year = 114 and dep_id = 'PH__' "
         "and depyr_code = '2200114B0001' and program_id = '1140000001' and subject_sysno = '1140000102'",
         {"2"},
         "select count(*) from velm_dbase..rule_program_relation where subject_sysno = 1140000102"},
    });
}

TEST_F(ClientStatements, SubjectPickerAndPrerequisites)
{
    // The add batch quotes every value, rule year and credit included, and the server converts
    // them, so the after query reads 114 and 2. The PH__ candidate list holds three basic-program
    // subjects and then eleven of its own program, ordered by program_id, program_seq and
    // subject_seq; that order puts 1140000127 before 1140000121. The prerequisite case swaps the
    // '*' row of program 1140000003 for a '#' row, which takes a new ident and lists last of
    // seven.
    check({
        // The picker's list by code or name and credits, first for the current unit.
        {"select a.rule_year, a.depyr_code, a.program_id, a.dep_id, f.dep_name + e.dep_name as dep_name, a.program_credit, "
         "b.general_id, b.program_type_id, b.program_name, c.ident, c.subject_sysno, c.subject_level, c.subject_seme, "
         "c.subject_must_sele, c.subject_seq, c.subject_note, d.dep_id as priv_dep, d.subject_id, d.subject_name, "
         "d.subject_engname, d.subject_credit, b.program_must_sele, b.program_memo, b.program_seq, b.program_note, b.unit_level "
         "from {units} left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year and a.program_id = c.program_id "
         "and a.dep_id = c.dep_id left join velm_dbase..rule_subject d on c.rule_year = d.rule_year "
         "and c.subject_sysno = d.subject_sysno left join ACADEMIC..tbZT_DEPYEAR e on a.depyr_code = e.depyr_code "
         "left join ACADEMIC..tbZT_DEPYEAR f on e.parent = f.depyr_id where a.rule_year = '114' "
         "and (e.D_TYPE = 'B' or (e.D_TYPE = 'G' and f.D_TYPE = 'B')) and d.subject_name = '機率論' "
         "and d.subject_credit = '3' and c.depyr_code = '2100114B0001' "
         "order by e.dep_level, a.dep_id, b.program_seq, c.subject_seq, c.subject_must_sele",
         {"114|2100114B0001|1140000003|MA__|數學系學士班|30|NULL|2|數學核心學程|11|1140000105|二|下|必|20||MA__|MA2002",
          "114|2100114B0001|1140000005|MA__|數學系學士班|12|NULL|3|統計學程|12|1140000105|三|上|選|10||MA__|MA2002"}},
        {"select a.dep_id, f.dep_name + e.dep_name as dep_name, c.ident, d.dep_id as priv_dep "
         "from {units} left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year and a.program_id = c.program_id "
         "and a.dep_id = c.dep_id left join velm_dbase..rule_subject d on c.rule_year = d.rule_year "
         "and c.subject_sysno = d.subject_sysno left join ACADEMIC..tbZT_DEPYEAR e on a.depyr_code = e.depyr_code "
         "left join ACADEMIC..tbZT_DEPYEAR f on e.parent = f.depyr_id where a.rule_year = '114' "
         "and c.subject_sysno = '1140000101' order by e.dep_level, a.dep_id, b.program_seq, c.subject_seq, c.subject_must_sele",
         {"CE__|工學院工學院學士班|30|SE__", "SE__|理工學院理工學院學士班|1|SE__", "MA__|數學系學士班|4|SE__", "PH__|物理系學士班|7|SE__"}},
        // The picker's 新增: every value quoted once, the note with its colon already turned.
        {"BEGIN TRANSACTION\n{key:700,0}"
         "insert into velm_dbase..rule_subject (subject_sysno, rule_year, dep_id, depyr_code, subject_id, subject_name, "
         "subject_engname, subject_credit, subject_eptype, create_date, update_date) values (@pkey, '114', 'MA__', "
         "'2100114B0001', '', '專題研究', 'Project', '2', '', getdate(), getdate())\n{check}"
         "insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, "
         "subject_level, subject_seme, subject_must_sele, subject_note, subject_seq, create_date, update_date) values "
         "('114', 'MA__', '2100114B0001', '1140000004', @pkey, '三', '上', '選', 'It''s：x', 10, getdate(), getdate())\n{check}"
         "COMMIT TRANSACTION",
         {"1140001000|114|2|三|It's：x"},
         "select d.subject_sysno, d.rule_year, d.subject_credit, c.subject_level, c.subject_note "
         "from velm_dbase..rule_subject d inner join velm_dbase..rule_program_relation c "
         "on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno where c.program_id = 1140000004"},
        // The candidate list of the prerequisite tab, with a name filter.
        {"select b.program_name, c.subject_sysno, d.subject_name from {units} "
         "left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left join velm_dbase..rule_program_relation c on a.dep_id = c.dep_id and a.depyr_code = c.depyr_code "
         "and a.program_id = c.program_id left join velm_dbase..rule_subject d on c.rule_year = d.rule_year "
         "and c.subject_sysno = d.subject_sysno left join velm_dbase..sub_class on a.dep_id = class_id "
         "where a.rule_year = 114 and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001' and d.subject_name like '%數%' "
         "order by b.program_id, b.program_seq, c.subject_seq",
         {"基礎科學學程|1140000103|線性代數", "統計學程|1140000106|數理統計"}},
        {"select b.program_name, c.subject_sysno from {units} "
         "left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left join velm_dbase..rule_program_relation c on a.dep_id = c.dep_id and a.depyr_code = c.depyr_code "
         "and a.program_id = c.program_id left join velm_dbase..rule_subject d on c.rule_year = d.rule_year "
         "and c.subject_sysno = d.subject_sysno left join velm_dbase..sub_class on a.dep_id = class_id "
         "where a.rule_year = 114 and a.dep_id = 'PH__' and a.depyr_code = '2200114B0001' "
         "order by b.program_id, b.program_seq, c.subject_seq",
         {"基礎科學學程|1140000101", "基礎科學學程|1140000102", "基礎科學學程|1140000103", "物理核心學程|1140000108", "物理核心學程|1140000127", "物理核心學程|1140000121",
          "物理核心學程|1140000122", "物理核心學程|1140000123", "物理核心學程|1140000124", "物理核心學程|1140000125",
          "物理核心學程|1140000126", "物理核心學程|1140000129", "物理核心學程|1140000128", "物理核心學程|1140000130"}},
        // Storing and deleting prerequisite rows, every value quoted.
        {"select * from velm_dbase..rule_subject_previous where rule_year = '114' and dep_id = 'MA__' "
         "and depyr_code = '2100114B0001' and program_id = '1140000003' and subject_sysno = '1140000104' "
         "and pre_type = '*' and pre_subject_sysno = '1140000101'",
         {"1|114|MA__|2100114B0001|1140000003|1140000104|*|1140000101"}},
        {"delete from velm_dbase..rule_subject_previous where rule_year = '114' and dep_id = 'MA__' "
         "and depyr_code = '2100114B0001' and program_id = '1140000003' and subject_sysno = '1140000104' "
         "and pre_type = '*' and pre_subject_sysno = '1140000101'\n"
         "insert into velm_dbase..rule_subject_previous (rule_year, dep_id, depyr_code, program_id, subject_sysno, pre_type, "
         "pre_subject_sysno, create_date, update_date) values ('114', 'MA__', '2100114B0001', '1140000003', '1140000104', "
         "'#', '1140000105', getdate(), getdate())",
         {"1140000005|#|1140000105", "1140000001|*|1140000101", "1140000013|*|1140000122", "1140000013|*|1140000124",
          "1140000013|#|1140000125", "1140000012|*|1140000133", "1140000003|#|1140000105"},
         "select program_id, pre_type, pre_subject_sysno from velm_dbase..rule_subject_previous order by ident"},
    });
}

// For PH__, the prerequisite of 1140000103 is the college's row seen through the use of program
// 1140000001. The program name reads NULL and the type is '*'. MA__'s own program 1140000005
// yields its name and the '#' type. The use and group builders end their rows with the class names
// and the group name joined in.
TEST_F(ClientStatements, LookUps)
{
    // Type id '2' quoted and 9 bare are both accepted; 9 names no type and gives an empty list.
    // The degree query joins a department to its B child through a.depyr_id = b.parent, so
    // 2100114B0001 leads to department 2100114D0000 of type D.
    check({
        // Prerequisites: the college's row seen by a class that uses the program (no program name).
        {pre_subjects_statement(QStringLiteral("114"), QStringLiteral("PH__"), QStringLiteral("2200114B0001"),
                                QStringLiteral("1140000001"), QStringLiteral("1140000103")),
         {"1140000001|NULL|1140000103|線性代數|物理系|3|*|1140000101|微積分(一)"}},
        {pre_subjects_statement(QStringLiteral("114"), QStringLiteral("MA__"), QStringLiteral("2100114B0001"),
                                QStringLiteral("1140000005"), QStringLiteral("1140000106")),
         {"1140000005|統計學程|1140000106|數理統計|數學系|2|#|1140000105|機率論"}},
        // Required use, groups, type name, department names, degree name.
        {subject_use_statement(QStringLiteral("114"), QStringLiteral("SE__"), QStringLiteral("2000114B0001"),
                               QStringLiteral("1140000001"), QStringLiteral("1140000101")),
         {"1|114|SE__|2000114B0001|MA__|2100114B0001|1140000001|1140000101|必|2025-02-17 09:00:00.000|"
          "2025-02-17 09:00:00.000|數學系|學士班"}},
        {subject_groups_statement(QStringLiteral("114"), QStringLiteral("MA__"), QStringLiteral("2100114B0001"),
                                  QStringLiteral("1140000005"), QStringLiteral("1140000106")),
         {"1|114|MA__|2100114B0001|1140000005|1140000106|1140000401|2025-02-17 09:00:00.000|2025-02-17 09:00:00.000|理論課群"}},
        {"select * from velm_dbase..rule_program_type where program_type_id = '2'", {"2|系核心學程"}},
        {"select * from velm_dbase..rule_program_type where program_type_id = 9", {}},
        {"select * from velm_dbase..sub_class where class_id = 'PH__'", {"PH__|物理系|理工學院|12"}},
        {"select a.year, b.dep_name as degree_name, b.depyr_code as depyr_code1, a.dep_name as department_name, "
         "a.depyr_code as depyr_code2, a.d_type from ACADEMIC..tbZT_DEPYEAR a (nolock) "
         "inner join ACADEMIC..tbZT_DEPYEAR b (nolock) on a.depyr_id = b.parent where b.d_type = 'B' and a.year = '114' "
         "and b.depyr_code = '2100114B0001' order by a.year",
         {"114|學士班|2100114B0001|數學系|2100114D0000|D"}},
    });
}

// The rule of MA__ class 2100114B0001 has members 1140000005, 1140000006 and 1140000007, each
// shown with program_n 3 and program_m 2. Deleting the seldet row of 1140000006 leaves the other
// two, listed by program_id.
TEST_F(ClientStatements, ProgramRule)
{
    // The n and m update does not set update_date, so the after query still reads the seed's
    // value. The seldet count of the rule rises from three to four with 1140000004. The key batch
    // {key:710,6} creates a rule for PH__ and returns its key through select  pkey=@pkey, the
    // batch's first result set.
    check({
        {own_electives_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}),
         {"5|1140000005", "6|1140000006", "7|1140000007"}},
        {program_rule_members_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}),
         {"1140000005|統計學程|3|2", "1140000006|計算數學學程|3|2", "1140000007|數學教育學程|3|2"}},
        {"select * from velm_dbase..rule_program_seldet where program_selmas_id = '1140000201' and program_id = '1140000006'",
         {"114|1140000201|1140000006"}},
        {"delete from velm_dbase..rule_program_seldet where program_selmas_id = '1140000201' and program_id = '1140000006'",
         {"1140000005", "1140000007"},
         "select program_id from velm_dbase..rule_program_seldet where program_selmas_id = 1140000201 order by program_id"},
        // The update leaves update_date; the added programs are quoted.
        {"update velm_dbase..rule_program_selmas with (rowlock) set program_n = 2, program_m = 2 where rule_year = '114' "
         "and dep_id = 'MA__' and depyr_code = '2100114B0001'\n"
         "insert into velm_dbase..rule_program_seldet (rule_year, program_selmas_id, program_id, create_date, update_date) "
         "values ('114', '1140000201', '1140000004', getdate(), getdate())",
         {"2|2|2025-02-17 09:00:00.000|4"},
         "select program_n, program_m, update_date, "
         "(select count(*) from velm_dbase..rule_program_seldet where program_selmas_id = 1140000201) "
         "from velm_dbase..rule_program_selmas where program_selmas_id = 1140000201"},
        {"{key:710,6}insert into velm_dbase..rule_program_selmas (program_selmas_id, rule_year, dep_id, depyr_code, program_n, "
         "program_m, create_date, update_date) values (@pkey, '114', 'PH__', '2200114B0001', 0, 0, getdate(), getdate())\n"
         "select  pkey=@pkey",
         {"1140001000"}},
    });
}

// The MA__ unit has two subject rules. 1140000304 on program 1140000003 has n 2, m 0 and least
// credit 3; 1140000301 on program 1140000005 has 3, 2 and 5.5. The newest statement answers
// 1140000304, and NULL for the group class. Members show subject_id as stored: empty for
// 1140000106, MA@001 for 1140000107. The last two batches write their tests on one line, so
// statements separated only by spaces must parse as a batch.
TEST_F(ClientStatements, SubjectRules)
{
    // An empty program_id converts to 0 in its column and M of -1 is stored as sent, so the after
    // query reads 0|2|-1|3. The seldet insert names 1140001000 literally, the first key of a fresh
    // copy. Deleting rule 1140000301 with its three subjects takes the counts from 5 and 12 to 4
    // and 9. Naming program 1140000003 with that rule id deletes nothing, so @@ROWCOUNT is 0 and
    // the rollback keeps 5 and 12.
    check({
        {subject_sets_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}),
         {"1140000304|1140000003|2|0|3|數學核心學程", "1140000301|1140000005|3|2|5.5|統計學程"}},
        {newest_subject_set_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}), {"1140000304"}},
        {newest_subject_set_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114G0001")}), {"NULL"}},
        {subject_set_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}, QStringLiteral("1140000301")),
         {"1140000301|1140000005|3|2|5.5|統計學程"}},
        {subject_set_members_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")},
                                       QStringLiteral("1140000301")),
         {"1140000105|機率論|MA2002", "1140000106|數理統計|", "1140000107|迴歸分析|MA@001"}},
        {"select c.subject_sysno, d.subject_name, d.subject_id from {units} "
         "left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year and a.dep_id = c.dep_id "
         "and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
         "left join velm_dbase..rule_subject d on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
         "left join velm_dbase..sub_class e on a.dep_id = e.class_id where b.rule_year = '114' and c.dep_id = 'MA__' "
         "and c.depyr_code = '2100114B0001' and c.program_id = '1140000001' "
         "order by e.college, e.dep_level, a.dep_id, b.program_seq, c.subject_seq",
         {"1140000101|微積分(一)|SE1001", "1140000102|普通物理|SE1002", "1140000103|線性代數|SE1003"}},
        {"select a.rule_year, a.dep_id, a.program_id, a.subject_selmas_id, b.subject_sysno "
         "from velm_dbase..rule_subject_selmas a left join velm_dbase..rule_subject_seldet b "
         "on a.subject_selmas_id = b.subject_selmas_id where a.rule_year = '114' and a.dep_id = 'MA__' "
         "and a.program_id = '1140000005' and b.subject_sysno = '1140000106'",
         {"114|MA__|1140000005|1140000301|1140000106"}},
        // Adding: values quoted, M of 0 and an empty program as the handler may send them.
        {"{key:710,7}insert into velm_dbase..rule_subject_selmas (subject_selmas_id, rule_year, dep_id, depyr_code, program_id, "
         "subject_n, subject_m, least_credit, create_date, update_date) values (@pkey, '114', 'MA__', '2100114B0001', "
         "'1140000003', '2', '0', '4.5', getdate(), getdate())\nselect  pkey=@pkey",
         {"1140001000"}},
        {"{key:710,7}insert into velm_dbase..rule_subject_selmas (subject_selmas_id, rule_year, dep_id, depyr_code, program_id, "
         "subject_n, subject_m, least_credit, create_date, update_date) values (@pkey, '114', 'MA__', '2100114B0001', "
         "'', '2', '-1', '3', getdate(), getdate())\nselect  pkey=@pkey\n"
         "insert into velm_dbase..rule_subject_seldet (subject_selmas_id, rule_year, subject_sysno, create_date, update_date) "
         "values ('1140001000', '114', '1140000104', getdate(), getdate())",
         {"1140001000|0|2|-1|3|1140000104"},
         "select a.subject_selmas_id, a.program_id, a.subject_n, a.subject_m, a.least_credit, b.subject_sysno "
         "from velm_dbase..rule_subject_selmas a inner join velm_dbase..rule_subject_seldet b "
         "on a.subject_selmas_id = b.subject_selmas_id where a.subject_selmas_id = 1140001000"},
        // Updating, with a subject added.
        {"update velm_dbase..rule_subject_selmas with (rowlock) set subject_n = '4', subject_m = '1', least_credit = '6.5', "
         "update_date = getdate() where rule_year = '114' and dep_id = 'MA__' and depyr_code = '2100114B0001' "
         "and program_id = '1140000005' and subject_selmas_id = '1140000301'",
         {"4|1|6.5", "3|1|3", "2|1|1.5", "2|0|3", "2|1|3"},
         "select subject_n, subject_m, least_credit from velm_dbase..rule_subject_selmas"},
        {"select * from velm_dbase..rule_subject_seldet where subject_selmas_id = '1140000301' and rule_year = '114' "
         "and subject_sysno = '1140000105'",
         {"1140000301|114|1140000105"}},
        {"select * from velm_dbase..rule_subject_seldet where subject_selmas_id = '1140000301' and subject_sysno = '1140000105'\n"
         "delete from velm_dbase..rule_subject_seldet where subject_selmas_id = '1140000301' and subject_sysno = '1140000105'",
         {"1140000104", "1140000105", "1140000106", "1140000107", "1140000124", "1140000125", "1140000126", "1140000128",
          "1140000129", "1140000136", "1140000139"},
         "select subject_sysno from velm_dbase..rule_subject_seldet order by subject_sysno"},
        // Deleting a rule with its subjects in one transaction: the rule must be there as shown, then every
        // subject row of the rule goes; a rule of another program undoes it all.
        {"BEGIN TRANSACTION delete from velm_dbase..rule_subject_selmas where rule_year = 114 and dep_id = 'MA__' "
         "and depyr_code = '2100114B0001' and program_id = '1140000005' and subject_selmas_id = '1140000301' "
         "IF (@@ERROR<>0) OR (@@ROWCOUNT<>1) BEGIN ROLLBACK TRANSACTION RETURN END "
         "delete from velm_dbase..rule_subject_seldet where subject_selmas_id = '1140000301' and rule_year = 114 "
         "IF (@@ERROR<>0) BEGIN ROLLBACK TRANSACTION RETURN END COMMIT TRANSACTION",
         {"4|9"},
         "select (select count(*) from velm_dbase..rule_subject_selmas), (select count(*) from velm_dbase..rule_subject_seldet)"},
        {"BEGIN TRANSACTION delete from velm_dbase..rule_subject_selmas where rule_year = 114 and dep_id = 'MA__' "
         "and depyr_code = '2100114B0001' and program_id = '1140000003' and subject_selmas_id = '1140000301' "
         "IF (@@ERROR<>0) OR (@@ROWCOUNT<>1) BEGIN ROLLBACK TRANSACTION RETURN END "
         "delete from velm_dbase..rule_subject_seldet where subject_selmas_id = '1140000301' and rule_year = 114 "
         "IF (@@ERROR<>0) BEGIN ROLLBACK TRANSACTION RETURN END COMMIT TRANSACTION",
         {"5|12"},
         "select (select count(*) from velm_dbase..rule_subject_selmas), (select count(*) from velm_dbase..rule_subject_seldet)"},
    });
}

// max(isnull(subject_group_id,0)) reads 1140000402 for the MA__ class and NULL for group class
// 2100114G0001, since isnull acts per row and that class has none. The largest group_seq, 20, is
// read beside it. The key batch {key:710,9} inserts group 1140001000, which takes ident 6.
TEST_F(ClientStatements, SubjectGroupsAndTheirAssignment)
{
    // The rename and reorder updates leave update_date at the seed's value. The delete removes
    // group 1140000401 of MA__, so one group remains. The assignment query names its table as
    // [VELM_DBASE].[dbo].[rule_program_subject_group], which must reach the same rows as
    // velm_dbase..rule_program_subject_group. Inserting an assignment and deleting ident 1 leaves
    // MA__ with the new row alone: ident 5, group 1140000402.
    check({
        {"select * from velm_dbase..rule_subject_group where rule_year = '114' and dep_id = 'MA__' "
         "and depyr_code = '2100114B0001' order by group_seq",
         {"1140000401|1|114|MA__|2100114B0001|理論課群|Theory Group|10", "1140000402|2|114|MA__|2100114B0001|應用課群|Applied Group|20"}},
        {"select max(isnull(subject_group_id,0)) as str_subject_group_id from velm_dbase..rule_subject_group "
         "where rule_year = '114' and dep_id = 'MA__' and depyr_code = '2100114B0001'",
         {"1140000402"}},
        {"select max(isnull(subject_group_id,0)) as str_subject_group_id from velm_dbase..rule_subject_group "
         "where rule_year = '114' and dep_id = 'MA__' and depyr_code = '2100114G0001'",
         {"NULL"}},
        {"select * from velm_dbase..rule_program_subject_group where subject_group_id = '1140000401' order by subject_group_id",
         {"1|114|MA__|2100114B0001|1140000005|1140000106|1140000401"}},
        {"select max(group_seq) as str_m from velm_dbase..rule_subject_group where rule_year = '114' and dep_id = 'MA__' "
         "and depyr_code = '2100114B0001'",
         {"20"}},
        {"{key:710,9}insert into velm_dbase..rule_subject_group (subject_group_id, rule_year, dep_id, depyr_code, "
         "subject_group_name, subject_group_ename, group_seq, create_date, update_date) values (@pkey, '114', 'MA__', "
         "'2100114B0001', 'It''s', 'Eng', '30', getdate(), getdate())",
         {"1140001000|6|It's|30"},
         "select subject_group_id, ident, subject_group_name, group_seq from velm_dbase..rule_subject_group "
         "where subject_group_name = 'It''s'"},
        // Renaming and reordering leave update_date; deleting by the group and the unit.
        {"update velm_dbase..rule_subject_group set subject_group_name = 'A', subject_group_ename = 'B' where rule_year = '114' "
         "and dep_id = 'MA__' and depyr_code = '2100114B0001' and subject_group_id = '1140000402'\n"
         "update velm_dbase..rule_subject_group set group_seq = '10' where subject_group_id = '1140000402'\n"
         "delete from velm_dbase..rule_subject_group where subject_group_id = '1140000401' and rule_year = '114' "
         "and dep_id = 'MA__' and depyr_code = '2100114B0001'",
         {"1140000402|A|B|10|2025-02-17 09:00:00.000"},
         "select subject_group_id, subject_group_name, subject_group_ename, group_seq, update_date "
         "from velm_dbase..rule_subject_group where dep_id = 'MA__'"},
        // The page of one subject's groups.
        {"select a.ident, a.rule_year, a.subject_group_id, a.subject_group_name from velm_dbase..rule_subject_group a "
         "where a.rule_year = '114' and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001'",
         {"1|114|1140000401|理論課群", "2|114|1140000402|應用課群"}},
        {"select a.ident, a.rule_year, a.subject_group_id, d.subject_group_name, a.subject_sysno, c.subject_name, a.program_id, "
         "b.program_name, a.ident as d_ident from [VELM_DBASE].[dbo].[rule_program_subject_group] a "
         "inner join velm_dbase..rule_program_basic b on a.program_id = b.program_id "
         "inner join velm_dbase..rule_subject c on a.subject_sysno = c.subject_sysno "
         "inner join velm_dbase..rule_subject_group d on a.subject_group_id = d.subject_group_id "
         "where a.rule_year = '114' and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001' and a.program_id = '1140000005' "
         "and a.subject_sysno = '1140000106' "
         "order by a.dep_id, a.depyr_code, a.program_id, a.subject_sysno, a.subject_group_id",
         {"1|114|1140000401|理論課群|1140000106|數理統計|1140000005|統計學程|1"}},
        {"select * from velm_dbase..rule_program_subject_group where rule_year = '114' and dep_id = 'MA__' "
         "and depyr_code = '2100114B0001' and program_id = '1140000005' and subject_sysno = '1140000106' "
         "and subject_group_id = '1140000401'",
         {"1|114"}},
        {"insert into velm_dbase..rule_program_subject_group (rule_year, dep_id, depyr_code, program_id, subject_sysno, "
         "subject_group_id, create_date, update_date) values ('114', 'MA__', '2100114B0001', '1140000005', '1140000106', "
         "'1140000402', getdate(), getdate())\n"
         "delete from velm_dbase..rule_program_subject_group where ident = '1'",
         {"5|1140000402"},
         "select ident, subject_group_id from velm_dbase..rule_program_subject_group where dep_id = 'MA__'"},
    });
}

// The use list joins each rule_college_use row of basic program 1140000001 to a derived table of
// year 114 units carrying their sub_class short names, one row per class: MA__ and PH__. The
// subject-use list reaches the class and department names through use_dep_id and use_depyr_code.
// Only MA__ requires 1140000101.
TEST_F(ClientStatements, DepartmentsRequiringASubject)
{
    // PH__ has no use row for 1140000102, and that empty result allows the insert. After the
    // insert and the delete of ident 1, two rows remain: the CE__ row with ident 2 and the new one
    // with ident 3.
    check({
        {"select b.ident, a.rule_year, c.short_name, c.dep_name, a.program_id, a.program_name, b.class_id, c.depyr_code "
         "from velm_dbase..rule_program_basic a (nolock) inner join velm_dbase..rule_college_use b (nolock) "
         "on a.dep_id = b.college_id and a.rule_year = b.rule_year and a.depyr_code = b.college_depyr_code "
         "and a.program_id = b.program_id inner join (select depa.year, depa.dep_code, depa.depyr_code, depa.dep_name, "
         "depb.short_name from academic..tbzt_depyear depa (nolock) inner join velm_dbase..sub_class depb (nolock) "
         "on depa.dep_code = depb.class_id where depa.year = '114') c on b.rule_year = c.year and b.depyr_code = c.depyr_code "
         "where a.program_type_id = 1 and a.rule_year = '114' and a.dep_id = 'SE__' and a.depyr_code = '2000114B0001' "
         "and a.program_id = '1140000001' order by a.program_id, a.dep_id, b.class_id",
         {"1|114|數學系|學士班|1140000001|基礎科學學程|MA__|2100114B0001", "2|114|物理系|學士班|1140000001|基礎科學學程|PH__|2200114B0001"}},
        {"select a.ident, a.rule_year, e.short_name, d.dep_name, a.subject_sysno, c.subject_name, must_sele, a.program_id, "
         "b.program_name, a.use_dep_id, a.use_depyr_code, a.ident as d_ident "
         "from [VELM_DBASE].[dbo].[rule_program_subject_use] a "
         "inner join velm_dbase..rule_program_basic b on a.program_id = b.program_id "
         "inner join velm_dbase..rule_subject c on a.subject_sysno = c.subject_sysno "
         "inner join academic..tbZT_DEPYEAR d on a.use_depyr_code = d.depyr_code "
         "inner join VELM_DBASE..SUB_CLASS e on a.use_dep_id = e.CLASS_ID where a.rule_year = '114' and a.college_id = 'SE__' "
         "and a.college_depyr_code = '2000114B0001' and a.program_id = '1140000001' and a.subject_sysno = '1140000101' "
         "order by a.program_id, a.use_dep_id, a.use_depyr_code",
         {"1|114|數學系|學士班|1140000101|微積分(一)|必|1140000001|基礎科學學程|MA__|2100114B0001|1"}},
        {"select * from velm_dbase..rule_program_subject_use where subject_sysno = '1140000102' and program_id = '1140000001' "
         "and use_depyr_code = '2200114B0001'",
         {}},
        {"insert into velm_dbase..rule_program_subject_use (rule_year, college_id, college_depyr_code, use_dep_id, "
         "use_depyr_code, program_id, subject_sysno, must_sele, create_date, update_date) values ('114', 'SE__', "
         "'2000114B0001', 'PH__', '2200114B0001', '1140000001', '1140000102', '必', getdate(), getdate())\n"
         "delete from velm_dbase..rule_program_subject_use where ident = '1'",
         {"2|CE__|1140000132|必", "3|PH__|1140000102|必"},
         "select ident, use_dep_id, subject_sysno, must_sele from velm_dbase..rule_program_subject_use"},
    });
}

// The trace derived table maps class 2100114B0001 of year 114 to the class codes of its lineage.
// Rows of 113 and 114 appear, ordered by program name, then year. Program 1130000104 points to
// 1120000104, which has no row, so the left outer join leaves dna_name NULL.
TEST_F(ClientStatements, ProgramLineage)
{
    // The second update compares ident with an empty string. '' converts to 0, which names no row,
    // so only ident 3 changes. Rows 3 and 4 then share program_dna 1140000004, and neither update
    // sets update_date.
    check({
        {"select a.ident, a.rule_year, a.dep_id, a.depyr_code, d.dep_name + c.dep_name as dep_name, a.program_id, "
         "a.program_name, a.program_credit, a.program_dna, b.program_name as dna_name, a.create_date, a.update_date "
         "from VELM_DBASE..rule_program_basic a left outer join VELM_DBASE..rule_program_basic b on a.program_dna = b.program_id "
         "inner join ACADEMIC..tbZT_DEPYEAR c on a.depyr_code = c.depyr_code "
         "inner join ACADEMIC..tbZT_DEPYEAR d on c.parent = d.depyr_id "
         "inner join (select depyr_codeb from academic..tbZT_depyr_year_trace where yeara = 114 "
         "and depyr_codea = '2100114B0001') e on a.depyr_code = e.depyr_codeb order by a.program_name, a.rule_year",
         {"16|113|MA__|2100113B0001|數學系學士班|1130000104|應用數學學程|24|1120000104|NULL",
          "4|114|MA__|2100114B0001|數學系學士班|1140000004|應用數學學程|24|1140000004|應用數學學程",
          "7|114|MA__|2100114B0001|數學系學士班|1140000007|數學教育學程|12|1140000007|數學教育學程",
          "15|113|MA__|2100113B0001|數學系學士班|1130000103|數學核心學程|30|1130000103|數學核心學程",
          "3|114|MA__|2100114B0001|數學系學士班|1140000003|數學核心學程|30|1130000103|數學核心學程",
          "5|114|MA__|2100114B0001|數學系學士班|1140000005|統計學程|12|1140000005|統計學程",
          "6|114|MA__|2100114B0001|數學系學士班|1140000006|計算數學學程|12|1140000006|計算數學學程"}},
        // The correction by identity, and an empty identity that names no row.
        {"update VELM_DBASE..rule_program_basic with (rowlock) set program_dna = '1140000004' where ident = '3'\n"
         "update VELM_DBASE..rule_program_basic with (rowlock) set program_dna = '1140000004' where ident = ''",
         {"3|2025-02-17 09:00:00.000", "4|2025-02-17 09:00:00.000"},
         "select ident, update_date from velm_dbase..rule_program_basic where program_dna = 1140000004 order by ident"},
    });
}

// A use row's department is found through either a B class under a D or a G under a B; for group
// class 2100114G0001 it is the parent 2100114B0002. The class list of department 2100114D0000
// unions its B classes with the G classes whose B parent code starts with 2100. That gives three B
// classes and the group.
TEST_F(ClientStatements, CollegeUse)
{
    // Copying the college's relation rows into group class 2100114G0001 takes idents 41 to 43 and
    // carries subject_seq and create_date over from the SE__ rows; agree count and updater stay
    // NULL. In the batch add, insert ... where not exists adds nothing for a class that already
    // has the use row, so {check} rolls back. So does the delete batch whose depyr_code matches no
    // row. The last delete removes three PH__ copies and relation 4 from 40 rows, leaving 36.
    check({
        {"select b.ident, a.program_id, a.program_name, b.class_id, c.depyr_code, c.short_name, c.dep_name, b.program_credit "
         "from velm_dbase..rule_program_basic a (nolock) inner join velm_dbase..rule_college_use b (nolock) "
         "on b.college_id = a.dep_id and b.rule_year = a.rule_year and b.college_depyr_code = a.depyr_code "
         "and b.program_id = a.program_id inner join (select d.year, d.dep_code, d.depyr_code, d.dep_name, s.short_name "
         "from ACADEMIC..tbZT_DEPYEAR d (nolock) inner join velm_dbase..sub_class s (nolock) on d.dep_code = s.class_id "
         "where d.year = 114) c on c.year = b.rule_year and c.depyr_code = b.depyr_code where a.program_type_id = 1 "
         "and a.rule_year = 114 and a.dep_id = 'SE__' and a.depyr_code = '2000114B0001' and b.ident = '2' "
         "order by a.program_id, a.dep_id, b.class_id",
         {"2|1140000001|基礎科學學程|PH__|2200114B0001|物理系|學士班|24"}},
        {"select max(ident) as str_ident from velm_dbase..rule_college_use where rule_year = 114 and college_id = 'SE__' "
         "and college_depyr_code = '2000114B0001'",
         {"2"}},
        {"select * from velm_dbase..rule_program_basic where rule_year = 114 and dep_id = 'SE__' "
         "and depyr_code = '2000114B0001' and program_type_id = '1'",
         {"1|1140000001"}},
        // The department of a use row, the college's code, its departments, a department's classes.
        {"select b.DEPYR_CODE, b.DEP_NAME from ACADEMIC..tbZT_DEPYEAR a, ACADEMIC..tbZT_DEPYEAR b, ACADEMIC..tbZT_DEPYEAR c "
         "where b.parent = a.DEPYR_ID and c.parent = b.DEPYR_ID and ((c.D_TYPE = 'B' and b.D_TYPE = 'D') "
         "or (c.D_TYPE = 'G' and b.D_TYPE = 'B')) and b.year = 114 and b.dep_code = 'MA__' and c.depyr_code = '2100114G0001'",
         {"2100114B0002|碩士班"}},
        {"select b.DEPYR_CODE from ACADEMIC..tbZT_DEPYEAR a inner join ACADEMIC..tbZT_DEPYEAR b on b.parent = a.DEPYR_ID "
         "inner join ACADEMIC..tbZT_DEPYEAR c on c.parent = b.DEPYR_ID where b.D_TYPE = 'C' and c.D_TYPE = 'B' "
         "and b.year = 114 and b.dep_code = 'SE__' and c.depyr_code = '2000114B0001'",
         {"2000114C0000"}},
        {"select a.depyr_code, s.short_name from ACADEMIC..tbZT_DEPYEAR a inner join velm_dbase..sub_class s "
         "on s.class_id = a.dep_code where a.parent = (select DEPYR_ID from ACADEMIC..tbZT_DEPYEAR where year = 114 "
         "and dep_code = 'SE__' and depyr_code = '2000114C0000')",
         {"2000114B0001|理工學院", "2100114D0000|數學系", "2200114D0000|物理系"}},
        {"select c.DEPYR_CODE, c.DEP_NAME, b.dep_code from ACADEMIC..tbZT_DEPYEAR b inner join ACADEMIC..tbZT_DEPYEAR c "
         "on c.parent = b.DEPYR_ID where c.D_TYPE = 'B' and b.D_TYPE = 'D' and b.year = 114 and b.depyr_code = '2100114D0000' "
         "union select c.DEPYR_CODE, c.DEP_NAME, b.dep_code from ACADEMIC..tbZT_DEPYEAR b inner join ACADEMIC..tbZT_DEPYEAR c "
         "on c.parent = b.DEPYR_ID where c.D_TYPE = 'G' and b.D_TYPE = 'B' and b.year = 114 and b.depyr_code like '2100%'",
         {"2100114B0001|學士班|MA__", "2100114B0002|碩士班|MA__", "2100114B0003|博士班|MA__", "2100114G0001|甲組|MA__"}},
        {"select c.DEPYR_CODE from ACADEMIC..tbZT_DEPYEAR b inner join ACADEMIC..tbZT_DEPYEAR c on c.parent = b.DEPYR_ID "
         "where c.D_TYPE = 'G' and b.D_TYPE = 'B' and b.year = 114 and left(b.depyr_code, 4) = left('2100114D0000', 4)",
         {"2100114G0001"}},
        // Adding a use row: the duplicate check, the insert, the copy of the college's subject rows.
        {"select * from velm_dbase..rule_college_use where rule_year = 114 and college_id = 'SE__' "
         "and college_depyr_code = '2000114B0001' and program_id = '1140000001' and class_id = 'MA__' "
         "and depyr_code = '2100114B0001'",
         {"1|114"}},
        {"insert into velm_dbase..rule_college_use (rule_year, college_id, college_depyr_code, program_id, class_id, "
         "depyr_code, program_credit, create_date, update_date) values (114, 'SE__', '2000114B0001', '1140000001', 'MA__', "
         "'2100114G0001', '18.5', getdate(), getdate())",
         {"3|MA__|2100114G0001|18.5"},
         "select ident, class_id, depyr_code, program_credit from velm_dbase..rule_college_use where ident = 3"},
        {"select * from velm_dbase..rule_program_relation where rule_year = 114 and dep_id = 'MA__' "
         "and depyr_code = '2100114G0001' and program_id = '1140000001'",
         {}},
        {"insert into velm_dbase..rule_program_relation (rule_year, program_id, subject_sysno, subject_must_sele, "
         "subject_level, subject_seme, subject_note, subject_seq, create_date, update_date, dep_id, depyr_code) "
         "select rule_year, program_id, subject_sysno, subject_must_sele, subject_level, subject_seme, subject_note, "
         "subject_seq, create_date, update_date, 'MA__', '2100114G0001' from velm_dbase..rule_program_relation "
         "where dep_id = 'SE__' and depyr_code = '2000114B0001' and program_id = '1140000001'",
         {"41|MA__|2100114G0001|1140000101|10|NULL|NULL|2025-02-17 09:00:00.000",
          "42|MA__|2100114G0001|1140000102|20|NULL|NULL|2025-02-17 09:00:00.000",
          "43|MA__|2100114G0001|1140000103|30|NULL|NULL|2025-02-17 09:00:00.000"},
         "select ident, dep_id, depyr_code, subject_sysno, subject_seq, subject_agree_count, updater, create_date "
         "from velm_dbase..rule_program_relation where depyr_code = '2100114G0001' order by ident"},
        // The add as one batch: the use row only while the class has none for the program, the
        // copy only for a class without rows of it; a duplicate rolls everything back.
        {"BEGIN TRANSACTION\ninsert into velm_dbase..rule_college_use (rule_year, college_id, college_depyr_code, "
         "program_id, class_id, depyr_code, program_credit, create_date, update_date) select 114, 'SE__', '2000114B0001', "
         "1140000001, 'MA__', '2100114B0003', 12, getdate(), getdate() where not exists (select * from "
         "velm_dbase..rule_college_use where rule_year = 114 and college_id = 'SE__' and college_depyr_code = '2000114B0001' "
         "and program_id = 1140000001 and class_id = 'MA__' and depyr_code = '2100114B0003')\n{check}"
         "if not exists (select * from velm_dbase..rule_program_relation where rule_year = 114 and dep_id = 'MA__' "
         "and depyr_code = '2100114B0003' and program_id = 1140000001)\n"
         "insert into velm_dbase..rule_program_relation (rule_year, program_id, subject_sysno, subject_must_sele, "
         "subject_level, subject_seme, subject_note, subject_seq, create_date, update_date, dep_id, depyr_code) "
         "select rule_year, program_id, subject_sysno, subject_must_sele, subject_level, subject_seme, subject_note, "
         "subject_seq, create_date, update_date, 'MA__', '2100114B0003' from velm_dbase..rule_program_relation "
         "where dep_id = 'SE__' and depyr_code = '2000114B0001' and program_id = 1140000001\n"
         "IF (@@ERROR<>0)\nBEGIN\nROLLBACK TRANSACTION\nRETURN\nEND\nCOMMIT TRANSACTION",
         {"3|3"},
         "select (select count(*) from velm_dbase..rule_college_use), (select count(*) from velm_dbase..rule_program_relation "
         "where depyr_code = '2100114B0003')"},
        {"BEGIN TRANSACTION\ninsert into velm_dbase..rule_college_use (rule_year, college_id, college_depyr_code, "
         "program_id, class_id, depyr_code, program_credit, create_date, update_date) select 114, 'SE__', '2000114B0001', "
         "1140000001, 'MA__', '2100114B0001', 12, getdate(), getdate() where not exists (select * from "
         "velm_dbase..rule_college_use where rule_year = 114 and college_id = 'SE__' and college_depyr_code = '2000114B0001' "
         "and program_id = 1140000001 and class_id = 'MA__' and depyr_code = '2100114B0001')\n{check}COMMIT TRANSACTION",
         {"2"},
         "select count(*) from velm_dbase..rule_college_use"},
        // The delete as one batch: a use row that is not exactly the one named keeps the class's rows.
        {"BEGIN TRANSACTION\ndelete from velm_dbase..rule_college_use where ident = 2 and program_id = 1140000001 "
         "and rule_year = 114 and college_id = 'SE__' and college_depyr_code = '2000114B0001' and class_id = 'PH__' "
         "and depyr_code = '2200114B0002'\n{check}"
         "delete from velm_dbase..rule_program_relation where rule_year = 114 and dep_id = 'PH__' "
         "and depyr_code = '2200114B0001' and program_id = 1140000001\n"
         "IF (@@ERROR<>0)\nBEGIN\nROLLBACK TRANSACTION\nRETURN\nEND\nCOMMIT TRANSACTION",
         {"2|3"},
         "select (select count(*) from velm_dbase..rule_college_use), (select count(*) from velm_dbase..rule_program_relation "
         "where depyr_code = '2200114B0001' and program_id = 1140000001)"},
        // Updating and deleting a use row, the class's rows with it, and one row of the class list.
        {"update velm_dbase..rule_college_use with (rowlock) set class_id = 'PH__', depyr_code = '2200114B0001', "
         "program_credit = '22', update_date = getdate() where ident = '2' and program_id = '1140000001' and rule_year = 114 "
         "and college_id = 'SE__' and college_depyr_code = '2000114B0001'",
         {"22|2025-02-17 09:00:00.000"},
         "select program_credit, create_date from velm_dbase..rule_college_use where ident = 2"},
        {"delete from velm_dbase..rule_college_use where ident = '2' and rule_year = 114 and program_id = '1140000001' "
         "and college_id = 'SE__' and college_depyr_code = '2000114B0001' and class_id = 'PH__' and depyr_code = '2200114B0001'\n"
         "delete from velm_dbase..rule_program_relation where rule_year = 114 and dep_id = 'PH__' "
         "and depyr_code = '2200114B0001' and program_id = '1140000001'\n"
         "delete from velm_dbase..rule_program_relation where ident = '4'",
         {"1|36"},
         "select (select count(*) from velm_dbase..rule_college_use), (select count(*) from velm_dbase..rule_program_relation)"},
        {"select c.subject_seq, d.subject_id, d.subject_name, d.subject_engname, d.subject_credit, c.subject_level, "
         "c.subject_seme, c.subject_must_sele, a.program_id, c.subject_note, c.ident as rel_ident, d.ident as subj_ident "
         "from {units} left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year and a.dep_id = c.dep_id "
         "and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
         "left join velm_dbase..rule_subject d on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
         "left join velm_dbase..sub_class e on a.dep_id = e.class_id where a.rule_year = 114 and a.dep_id = 'PH__' "
         "and a.depyr_code = '2200114B0001' and a.program_id = '1140000001' "
         "order by e.college, e.dep_level, b.program_seq, c.subject_seq, c.subject_must_sele",
         {"10|SE1001|微積分(一)|Calculus (I)|3|一|上|必|1140000001||7|1",
          "20|SE1002|普通物理|General Physics|3|一|上|必|1140000001||8|2",
          "30|SE1003|線性代數|Linear Algebra|3|一|下|必|1140000001||9|3"}},
    });
}

// The first two queries both give the four colleges and departments in DEPYR_ID order. One joins
// to a B child, the other tests for any child with exists. The class list of department
// 2100114D0000 includes its M and P classes and, through the third arm, the G groups under B, M or
// P classes whose code starts with 2100.
TEST_F(ClientStatements, YearCurriculumBrowserAndOverlap)
{
    // A program without relation rows still yields one row, since every join after {units} is a
    // left join, and its subject columns read NULL. The overlap query joins f with an inner join
    // and keeps only B classes and G groups under a B. Subject 1140000105 therefore appears for
    // both MA__ programs, and 1140000108, of the same name and credits, for PH__.
    check({
        {"select x.DEPYR_CODE, x.DEP_NAME from ACADEMIC..tbZT_DEPYEAR x inner join (select a.DEPYR_CODE "
         "from ACADEMIC..tbZT_DEPYEAR a (nolock) inner join ACADEMIC..tbZT_DEPYEAR b (nolock) on b.PARENT = a.DEPYR_ID "
         "where a.YEAR = '114' and a.D_TYPE = 'C' and b.D_TYPE = 'B' union select a.DEPYR_CODE "
         "from ACADEMIC..tbZT_DEPYEAR a (nolock) inner join ACADEMIC..tbZT_DEPYEAR b (nolock) on b.PARENT = a.DEPYR_ID "
         "where a.YEAR = '114' and a.D_TYPE = 'D') y on x.DEPYR_CODE = y.DEPYR_CODE order by x.DEPYR_ID",
         {"2000114C0000|理工學院", "2100114D0000|數學系", "2200114D0000|物理系", "3000114C0000|工學院"}},
        {"select x.DEPYR_CODE from ACADEMIC..tbZT_DEPYEAR x (nolock) where x.DEPYR_CODE in (select a.DEPYR_CODE "
         "from ACADEMIC..tbZT_DEPYEAR a (nolock) inner join ACADEMIC..tbZT_DEPYEAR b (nolock) on b.PARENT = a.DEPYR_ID "
         "where a.YEAR = '114' and a.D_TYPE = 'C' and b.D_TYPE = 'B' union select a.DEPYR_CODE "
         "from ACADEMIC..tbZT_DEPYEAR a (nolock) where a.YEAR = '114' and a.D_TYPE = 'D' "
         "and exists (select * from ACADEMIC..tbZT_DEPYEAR b where b.PARENT = a.DEPYR_ID)) order by x.DEPYR_ID",
         {"2000114C0000", "2100114D0000", "2200114D0000", "3000114C0000"}},
        {"select c.DEPYR_CODE, c.DEP_NAME, c.D_TYPE from ACADEMIC..tbZT_DEPYEAR a "
         "inner join ACADEMIC..tbZT_DEPYEAR b on b.PARENT = a.DEPYR_ID inner join ACADEMIC..tbZT_DEPYEAR c on c.PARENT = b.DEPYR_ID "
         "where b.YEAR = '114' and b.D_TYPE = 'C' and b.DEPYR_CODE = '2100114D0000' and c.D_TYPE = 'B' "
         "union select c.DEPYR_CODE, c.DEP_NAME, c.D_TYPE from ACADEMIC..tbZT_DEPYEAR a "
         "inner join ACADEMIC..tbZT_DEPYEAR b on b.PARENT = a.DEPYR_ID inner join ACADEMIC..tbZT_DEPYEAR c on c.PARENT = b.DEPYR_ID "
         "where b.YEAR = '114' and b.D_TYPE = 'D' and b.DEPYR_CODE = '2100114D0000' "
         "union select c.DEPYR_CODE, c.DEP_NAME, c.D_TYPE from ACADEMIC..tbZT_DEPYEAR a "
         "inner join ACADEMIC..tbZT_DEPYEAR b on b.PARENT = a.DEPYR_ID inner join ACADEMIC..tbZT_DEPYEAR c on c.PARENT = b.DEPYR_ID "
         "where b.YEAR = '114' and b.D_TYPE in ('B','M','P') and b.DEPYR_CODE like '2100%' and c.D_TYPE = 'G'",
         {"2100114B0001|學士班|B", "2100114B0002|碩士班|B", "2100114B0003|博士班|B", "2100114M0001|在職專班|M",
          "2100114P0001|學分學程班|P", "2100114G0001|甲組|G", "2100114G0002|在職甲組|G", "2100114G0003|學分學程甲組|G"}},
        {"select a.program_id, b.program_name from {units} "
         "left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left join velm_dbase..sub_class e on a.dep_id = e.class_id "
         "left join (select f.rule_year, f.dep_id, g.program_id from velm_dbase..rule_program_selmas f "
         "left join velm_dbase..rule_program_seldet g on f.program_selmas_id = g.program_selmas_id) h "
         "on a.rule_year = h.rule_year and a.dep_id = h.dep_id and a.program_id = h.program_id "
         "where a.rule_year = 114 and a.depyr_code = '2100114B0001' order by e.college, e.dep_level, a.dep_id, b.program_seq",
         {"1140000003|數學核心學程", "1140000001|基礎科學學程", "1140000004|應用數學學程", "1140000005|統計學程",
          "1140000006|計算數學學程", "1140000007|數學教育學程"}},
        {"select rtrim(f.dep_name) + rtrim(e.dep_name) as dep_name, b.program_name, d.subject_id, d.subject_name, "
         "d.subject_engname, d.subject_credit, a.depyr_code, a.program_id, c.subject_sysno, a.dep_id, a.rule_year, "
         "c.subject_note, c.ident as rel_ident, b.ident as subj_ident from {units} "
         "left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year and a.dep_id = c.dep_id "
         "and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
         "left join velm_dbase..rule_subject d on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
         "left join ACADEMIC..tbZT_DEPYEAR e on a.depyr_code = e.depyr_code "
         "left join ACADEMIC..tbZT_DEPYEAR f on e.PARENT = f.DEPYR_ID where a.rule_year = 114 "
         "and a.depyr_code = '2100114M0001' and d.subject_name like '%方%' "
         "order by e.dep_level, a.dep_id, b.program_seq, c.subject_seq, c.subject_must_sele",
         {"數學系在職專班|在職專業學程|MA5001|數值方法|Numerical Methods|3|2100114M0001|1140000009|1140000109|MA__|114||18|9"}},
        // A class program without subjects: one row with empty subject columns.
        {"select b.program_name, d.subject_name, d.subject_credit from {units} "
         "left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year and a.dep_id = c.dep_id "
         "and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
         "left join velm_dbase..rule_subject d on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
         "left join ACADEMIC..tbZT_DEPYEAR e on a.depyr_code = e.depyr_code "
         "left join ACADEMIC..tbZT_DEPYEAR f on e.PARENT = f.DEPYR_ID where a.rule_year = 114 "
         "and a.depyr_code = '2100114B0001' and a.program_id = '1140000004' "
         "order by e.dep_level, a.dep_id, b.program_seq, c.subject_seq, c.subject_must_sele",
         {"應用數學學程|NULL|NULL"}},
        // Where a subject of that name and credits stands, in classes of type B (or G under B).
        {"select c.subject_sysno, a.dep_id, d.dep_id as priv_dep, b.program_name, d.subject_id, d.subject_name, "
         "d.subject_credit, c.subject_level, c.subject_seme, c.subject_must_sele, a.depyr_code, a.program_id, a.rule_year, "
         "c.ident from {units} left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year "
         "and a.program_id = b.program_id left join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year "
         "and a.dep_id = c.dep_id and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
         "left join velm_dbase..rule_subject d on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
         "left join ACADEMIC..tbZT_DEPYEAR e on e.DEPYR_CODE = a.depyr_code "
         "inner join ACADEMIC..tbZT_DEPYEAR f on e.PARENT = f.DEPYR_ID where a.rule_year = 114 "
         "and (e.D_TYPE = 'B' or (e.D_TYPE = 'G' and f.D_TYPE = 'B')) and d.subject_name = '機率論' "
         "and d.subject_credit = '3' "
         "order by e.dep_level, a.dep_id, a.depyr_code, b.program_seq, c.subject_seq, c.subject_must_sele",
         {"1140000105|MA__|MA__|數學核心學程|MA2002|機率論|3|二|下|必|2100114B0001|1140000003|114|11",
          "1140000105|MA__|MA__|統計學程|MA2002|機率論|3|三|上|選|2100114B0001|1140000005|114|12",
          "1140000108|PH__|PH__|物理核心學程|PH2001|機率論|3|二|下|必|2200114B0001|1140000013|114|17"}},
    });
}

// The report joins memos and names with char(13) + char(10), so the client gets CR LF line breaks
// inside single values, compared here in full. Where the rule_program_subject_use row k says 必, it
// overrides the relation's own value. For the MA__ copy of program 1140000001, all three subjects
// come out 必, and the 20 is MA__'s use credit.
TEST_F(ClientStatements, Reports)
{
    // right(program_id, 7) turns 1140000001 into '0000001', which becomes the number 1 when
    // compared with 1 and matches. The explicit convert gives the same 20|24, the MA__ and PH__
    // use credits; a college without uses still gets one NULL|NULL row. The electives case runs
    // the builder's query, then its after batch drops 1140000005 from the rule and lists again,
    // where the NULL program_selmas_id sorts last under desc. The print table reads back idents 1
    // to 3 in insert order, with the full-width spaces kept.
    check({
        // The detail data of a program with a subject rule, notes and names on two lines.
        {"select a.rule_year, a.program_id, a.dep_id, a.depyr_code, e.short_name, a.program_credit, b.general_id, "
         "b.program_type_id, b.program_name, b.program_engname, b.program_must_sele, b.program_seq, b.program_note, "
         "b.unit_level, b.program_memo + char(13) + char(10) + char(13) + char(10) + b.program_engmemo as program_memo, "
         "c.ident as rel_ident, c.subject_sysno, c.subject_level, c.subject_seme, c.subject_seq, c.subject_note, "
         "case when k.must_sele = '必' then '必' else c.subject_must_sele end as subject_must_sele, d.subject_id, "
         "d.subject_credit, d.subject_name + char(13) + char(10) + d.subject_engname as subject_name, d.dep_id as subj_dep, "
         "d.ident as subj_ident, h.subject_selmas_id, h.subject_n, h.subject_m, h.least_credit, h.seq "
         "from (select rule_year, program_id, dep_id, depyr_code, program_credit from velm_dbase..rule_program_basic "
         "union select rule_year, program_id, class_id as dep_id, depyr_code, program_credit "
         "from velm_dbase..rule_college_use) a "
         "left join velm_dbase..rule_program_basic b (nolock) on a.rule_year = b.rule_year and a.program_id = b.program_id "
         "left join velm_dbase..rule_program_relation c (nolock) on a.rule_year = c.rule_year and a.dep_id = c.dep_id "
         "and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
         "left join velm_dbase..rule_subject d (nolock) on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
         "left join velm_dbase..sub_class e (nolock) on a.dep_id = e.class_id "
         "left join {rules} on a.rule_year = h.rule_year and a.dep_id = h.dep_id and a.depyr_code = h.depyr_code "
         "and a.program_id = h.program_id and c.subject_sysno = h.subject_sysno "
         "left join velm_dbase..rule_program_subject_use k on a.rule_year = k.rule_year and a.depyr_code = k.use_depyr_code "
         "and a.program_id = k.program_id and d.subject_sysno = k.subject_sysno "
         "where a.rule_year = 114 and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001' and c.program_id = '1140000005' "
         "order by e.college, e.dep_level, h.seq, h.subject_selmas_id, c.subject_seq, c.subject_must_sele",
         {"114|1140000005|MA__|2100114B0001|數學系|12|NULL|3|統計學程|Statistics Program|選|30|三選二之一|系|"
          "Students' projects: two\r\n\r\nTwo projects are required.|12|1140000105|三|上|10||選|MA2002|3|機率論\r\nProbability|"
          "MA__|5|1140000301|3|2|5.5|1",
          "114|1140000005|MA__|2100114B0001|數學系|12|NULL|3|統計學程|Statistics Program|選|30|三選二之一|系|"
          "Students' projects: two\r\n\r\nTwo projects are required.|13|1140000106|三|下|20|可抵免|選||3|"
          "數理統計\r\nMathematical Statistics|MA__|6|1140000301|3|2|5.5|1",
          "114|1140000005|MA__|2100114B0001|數學系|12|NULL|3|統計學程|Statistics Program|選|30|三選二之一|系|"
          "Students' projects: two\r\n\r\nTwo projects are required.|14|1140000107|四|上|30||選|MA@001|2.5|"
          "迴歸分析\r\nRegression Analysis|MA__|7|1140000301|3|2|5.5|1"}},
        // The same for a class that uses the college's program: its own credits, the required use.
        {"select a.program_credit, c.subject_sysno, case when k.must_sele = '必' then '必' else c.subject_must_sele end, "
         "h.subject_selmas_id from {units} "
         "left join velm_dbase..rule_program_relation c (nolock) on a.rule_year = c.rule_year and a.dep_id = c.dep_id "
         "and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
         "left join velm_dbase..rule_subject d (nolock) on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
         "left join velm_dbase..sub_class e (nolock) on a.dep_id = e.class_id "
         "left join {rules} on a.rule_year = h.rule_year and a.dep_id = h.dep_id and a.depyr_code = h.depyr_code "
         "and a.program_id = h.program_id and c.subject_sysno = h.subject_sysno "
         "left join velm_dbase..rule_program_subject_use k on a.rule_year = k.rule_year and a.depyr_code = k.use_depyr_code "
         "and a.program_id = k.program_id and d.subject_sysno = k.subject_sysno "
         "where a.rule_year = 114 and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001' and c.program_id = '1140000001' "
         "order by e.college, e.dep_level, h.seq, h.subject_selmas_id, c.subject_seq, c.subject_must_sele",
         {"20|1140000101|必|NULL", "20|1140000102|必|NULL", "20|1140000103|必|NULL"}},
        // The credit range of the programs ending in 0000001, compared as a number.
        {"select min(program_credit) as min_credit, max(program_credit) as max_credit from velm_dbase..rule_college_use "
         "where rule_year = 114 and college_depyr_code = '2000114B0001' and right(program_id, 7) = 1",
         {"20|24"}},
        {"select min(program_credit) as min_credit, max(program_credit) as max_credit from velm_dbase..rule_college_use "
         "where rule_year = 114 and college_depyr_code = '2000114B0001' "
         "and convert(int, right(convert(varchar(10), program_id), 7)) = 1",
         {"20|24"}},
        {"select min(program_credit) as min_credit, max(program_credit) as max_credit from velm_dbase..rule_college_use "
         "where rule_year = 114 and college_depyr_code = '3000114B0001' and right(program_id, 7) = 1",
         {"NULL|NULL"}},
        // The overview's lists.
        {"select * from velm_dbase..rule_program_basic where rule_year = 114 and dep_id = 'SE__' "
         "and depyr_code = '2000114B0001' and program_must_sele = '必' and program_type_id = '1' order by program_seq, program_id",
         {"1|1140000001"}},
        {"select * from velm_dbase..rule_program_basic where rule_year = 114 and dep_id = 'SE__' "
         "and depyr_code = '2000114B0001' and program_must_sele = '選' and program_type_id = '4' order by program_seq, program_id",
         {"2|1140000002"}},
        {overview_required_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}),
         {"114|MA__|2100114B0001|1140000001|20|基礎科學學程|必|院訂基礎學程", "114|MA__|2100114B0001|1140000003|30|數學核心學程|必|",
          "114|MA__|2100114B0001|1140000004|24|應用數學學程|必|"}},
        {overview_electives_statement(UnitOfYear{114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")}),
         {"1140000006|1140000201", "1140000007|1140000201", "1140000005|NULL"},
         "delete from velm_dbase..rule_program_seldet where program_id = 1140000005\n"
         "select a.program_id, c.program_selmas_id from velm_dbase..rule_program_basic a (nolock) "
         "left join velm_dbase..rule_program_selmas b (nolock) on a.rule_year = b.rule_year and a.dep_id = b.dep_id "
         "and a.depyr_code = b.depyr_code left join velm_dbase..rule_program_seldet c (nolock) on b.rule_year = c.rule_year "
         "and b.program_selmas_id = c.program_selmas_id and a.program_id = c.program_id where a.rule_year = 114 "
         "and a.dep_id = 'MA__' and a.depyr_code = '2100114B0001' and a.program_must_sele = '選' "
         "order by c.program_selmas_id desc, a.program_seq"},
        // The print table: cleared, one line per request, read back in order.
        {"delete from velm_dbase..rule_prt_tmp where dep_id = 'MA__' and depyr_code = '2100114B0001'\n"
         "insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) values ('MA__', '2100114B0001', '')\n"
         "insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) values ('MA__', '2100114B0001', "
         "'一、本系學士班最低畢業學分數128學分')\n"
         "insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) values ('MA__', '2100114B0001', '　　1.It''s：x')",
         {"1|MA__|2100114B0001|", "2|MA__|2100114B0001|一、本系學士班最低畢業學分數128學分", "3|MA__|2100114B0001|　　1.It's：x"},
         "select * from velm_dbase..rule_prt_tmp where dep_id = 'MA__' and depyr_code = '2100114B0001' order by ident"},
        // The same steps as one batch: batches run one at a time, so two prints of a unit cannot interleave.
        {"BEGIN TRANSACTION\ndelete from velm_dbase..rule_prt_tmp where dep_id = 'MA__' and depyr_code = '2100114B0001'\n"
         "insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) values ('MA__', '2100114B0001', '')\n"
         "insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) values ('MA__', '2100114B0001', '二、')\n"
         "select * from velm_dbase..rule_prt_tmp where dep_id = 'MA__' and depyr_code = '2100114B0001' order by ident\n"
         "COMMIT TRANSACTION",
         {"1|MA__|2100114B0001|", "2|MA__|2100114B0001|二、"}},
    });
}

TEST_F(ClientStatements, ServerDateAndComputedColumnNames)
{
    // The print date as the server writes it: yy/mm/dd in char(10).
    const QStringList date = open(QStringLiteral("select convert(char(10),getdate(),11) as prt_date"));
    // The date query answers with one row; ASSERT stops the test otherwise. An error gives one
    // '(error)' row, which then fails the comparison below.
    ASSERT_EQ(date.size(), 1);
    // Convert style 11 gives yy/mm/dd, eight characters, and char(10) pads them with two spaces,
    // which the client reads as part of the value.
    EXPECT_EQ(date[0], QDate::currentDate().toString(QStringLiteral("yy/MM/dd")) + QStringLiteral("  "));

    // A statement and the column names its first result set must carry, exactly and in order.
    struct Named {
        const char *statement;
        QStringList columns;
    };
    // select  pkey=@pkey names its column through the name= form and must report pkey, as the
    // alias form does. a.* gives the eleven columns of rule_subject_selmas in table order,
    // followed by program_name.
    const Named named[] = {
        {"select max(isnull(program_seq,0)) as str_m from velm_dbase..rule_program_basic", {"str_m"}},
        {"{key:710,6}select  pkey=@pkey", {"pkey"}},
        {"{key:700,0}select @pkey as pkey", {"pkey"}},
        {"select max(ident) as str_ident from velm_dbase..rule_college_use", {"str_ident"}},
        {"select min(program_credit) as min_credit, max(program_credit) as max_credit from velm_dbase..rule_college_use",
         {"min_credit", "max_credit"}},
        {"select a.*, b.program_name from velm_dbase..rule_subject_selmas a left join velm_dbase..rule_program_basic b "
         "on a.program_id = b.program_id",
         {"subject_selmas_id", "rule_year", "dep_id", "depyr_code", "program_id", "subject_n", "subject_m", "least_credit",
          "seq", "create_date", "update_date", "program_name"}},
    };
    // Each statement gets a fresh copy, so the key entries draw from an untouched counter.
    for (const Named &n : named) {
        fresh();
        // Only the column names are compared; expand first turns the key heads into full batches.
        EXPECT_EQ(engine->run(expand(n.statement), true).columns, n.columns) << n.statement;
    }
}

// What the client relies on when a statement cannot be done.
TEST_F(ClientStatements, FailuresTheHandlersMeet)
{
    // Rule year 215 is the first whose keys do not fit an int.
    EXPECT_EQ(error("declare @pkey int, @s1 int\nexec ACADEMIC..pGetUniqueKey 710,4, 1, @pkey output\n"
                    "select @s1='215'\nselect @pkey=@s1*10000000+@pkey"),
              "Arithmetic overflow error converting expression to data type int.");
    // The failed batch used up its number.
    EXPECT_EQ(open("declare @pkey int, @s1 int\nexec ACADEMIC..pGetUniqueKey 710,4, 1, @pkey output\n"
                   "select @s1='214'\nselect @pkey=@s1*10000000+@pkey\nselect @pkey as pkey"),
              QStringList{"2140001001"});
    // A key batch that rolls back returns no key row and no error.
    EXPECT_EQ(open(expand("BEGIN TRANSACTION\n{key:700,0}"
                          "update velm_dbase..rule_subject set subject_name = subject_name where subject_sysno = @pkey\n{check}"
                          "COMMIT TRANSACTION\nselect @pkey as pkey")),
              QStringList{});
    // Credits or counts that are not numbers reach the client as the server's conversion errors.
    EXPECT_EQ(error("update velm_dbase..rule_subject_selmas set least_credit = 'abc' where subject_selmas_id = '1140000301'"),
              "Error converting data type varchar to float.");
    // subject_credit compares as a float, so '3學分' fails to convert and the select ends in an
    // error, not an empty result.
    EXPECT_EQ(error("select * from velm_dbase..rule_subject where subject_name = '機率論' and subject_credit = '3學分'"),
              "Error converting data type varchar to float.");
    // program_id is an int; the message quotes the text exactly as sent.
    EXPECT_EQ(error("select * from velm_dbase..rule_program_basic where program_id = '1140000001x'"),
              "Conversion failed when converting the varchar value '1140000001x' to data type int.");
    // A text longer than its column is refused, not cut.
    EXPECT_EQ(error(QStringLiteral("update velm_dbase..rule_program_basic set program_note = '%1' where ident = 1")
                        .arg(QString(501, QChar(0x9577)))
                        .toUtf8()
                        .constData()),
              "String or binary data would be truncated.");
    // A rule memo reads back cut to 8000 bytes of code page 950, never inside a character.
    fresh();
    // 'a' plus 4001 characters of two bytes each in code page 950 makes 8003 bytes. The demo
    // database holds one rule_basic_definition row, which this unfiltered update changes.
    open(QStringLiteral("update velm_dbase..rule_basic_definition set rule_memo = 'a%1'").arg(QString(4001, QChar(0x6578))));
    // 'a' and 3999 characters fill 7999 bytes. The next character would need bytes 8000 and 8001,
    // so the convert drops it whole, and len gives 1 + 3999 = 4000.
    EXPECT_EQ(open(QStringLiteral("select len(convert(varchar(8000), rule_memo)) from velm_dbase..rule_basic_definition")),
              QStringList{"4000"});
}

} // namespace
