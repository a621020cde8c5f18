/*
 * Checks the rows that load_demo_seed writes into a freshly installed schema: per-table counts,
 * key shapes, log-in settings, role outcomes, and the unit tree and program sets that the client's
 * statements read. It also checks the key series left for new rows. The DemoSeed fixture builds
 * one seeded engine for the whole suite, for the read-only checks. Tests that load the seed or
 * have a load refused make their own temporary directory, so nothing they write reaches the shared
 * store. Refusals are checked through the SchemaError text and by counting rows after the attempt.
 */
#include "server/schema/demo_seed.h"
#include "server/schema/schema_error.h"
#include "server/schema/schema_install.h"
#include "tests/server/schema_rows.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One seeded data directory for the read-only checks of this suite.
class DemoSeed : public ::testing::Test {
protected:
    // Runs once per suite, so every DemoSeed test reads the same rows, and a test that wrote to
    // this store would change what later tests see. install_schema must come before
    // load_demo_seed, which refuses a directory without tables.
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        engine = std::make_unique<TsqlEngine>(dir->path());
        install_schema(*engine);
        load_demo_seed(*engine);
    }
    static void TearDownTestSuite()
    {
        // The engine is released before the directory it was opened on.
        engine.reset();
        dir.reset();
    }
    // Both helpers go through query_rows, so every value comes back as text and NULL reads as
    // "NULL".
    static QList<QStringList> rows(const QString &sql) { return query_rows(*engine, sql); }
    static QStringList column(const QString &sql) { return query_column(*engine, sql); }

    static std::unique_ptr<QTemporaryDir> dir;
    static std::unique_ptr<TsqlEngine> engine;
};
std::unique_ptr<QTemporaryDir> DemoSeed::dir;
std::unique_ptr<TsqlEngine> DemoSeed::engine;

TEST_F(DemoSeed, FillsEveryTableOfTheRecipe)
{
    struct Case {
        const char *table;
        int rows;
    };
    // Tables with a count of 0 are listed too, so a seed that wrote into rule_subject_log or
    // rule_prt_tmp would fail its case.
    const Case cases[] = {
        {"ACADEMIC..tbZT_DEPYEAR", 45},
        {"ACADEMIC..tbZT_DEPYEAR_DTYPE", 8},
        {"ACADEMIC..tbZT_depyr_year_trace", 4},
        {"ACADEMIC..unique_key", 5},
        {"velmcc_db..user_data", 6},
        {"velmcc_db..prog_role", 5},
        {"velmcc_db..prog_role_member", 8},
        {"velmcc_db..prog_member_depyr", 4},
        {"velm_dbase..SUBJSELE_CONFIG", 4},
        {"velm_dbase..rule_program_type", 4},
        {"velm_dbase..sub_class", 5},
        {"velm_dbase..rule_program_basic", 16},
        {"velm_dbase..rule_college_use", 2},
        {"velm_dbase..rule_subject", 31},
        {"velm_dbase..rule_program_relation", 40},
        {"velm_dbase..rule_subject_previous", 7},
        {"velm_dbase..rule_program_selmas", 2},
        {"velm_dbase..rule_program_seldet", 4},
        {"velm_dbase..rule_subject_selmas", 5},
        {"velm_dbase..rule_subject_seldet", 12},
        {"velm_dbase..rule_subject_group", 5},
        {"velm_dbase..rule_program_subject_group", 4},
        {"velm_dbase..rule_program_subject_use", 2},
        {"velm_dbase..rule_basic_definition", 1},
        {"velm_dbase..rule_subject_log", 0},
        {"velm_dbase..rule_prt_tmp", 0},
    };
    // count(*) comes back as text, so each expected number is turned into a one-element list with
    // QString::number.
    for (const Case &c : cases)
        EXPECT_EQ(column(QStringLiteral("select count(*) from %1").arg(c.table)), QStringList{QString::number(c.rows)})
            << c.table;
}

TEST_F(DemoSeed, ClassCodesHaveTwelveCharactersAndAreUniqueAcrossYears)
{
    const QStringList codes = column("select depyr_code from ACADEMIC..tbZT_DEPYEAR");
    for (const QString &code : codes)
        EXPECT_EQ(code.size(), 12) << code.toStdString();
    // Comparing the set's size with the list's size catches any code that appears twice, across
    // every year in the table.
    EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), codes.size());
}

TEST_F(DemoSeed, LogInReadsFindVersionPlanningYearAndControl)
{
    struct Case {
        const char *item;
        const char *value;
    };
    // Each item name must match exactly one row. A missing or doubled row makes the result differ
    // from the one-element expected list.
    const Case cases[] = {
        {"一般學程課規程式版本", "1.0.6.15"},
        {"學程課規規劃學年", "114"},
        {"學程課規規劃控制", "ON"},
        {"學程課規最低畢業學分設定", "128"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(column(QStringLiteral("select ITEM_VALUE from VELM_DBASE..SUBJSELE_CONFIG where ITEM_NAME = '%1'")
                             .arg(QString::fromUtf8(c.item))),
                  QStringList{QString::fromUtf8(c.value)})
            << c.item;
}

TEST_F(DemoSeed, StaffRecordsAndRolesGiveEveryLogInOutcome)
{
    struct Case {
        const char *account;
        QList<QStringList> staff; // ident, p_status
        QStringList roles;        // velm_role_query, in order
    };
    // The seven accounts cover the log-in outcomes: an active person with one role, with two, with
    // none, and with a mix; a person whose p_status is 0; and an account with no staff row at all.
    // Role lists are compared in order.
    const Case cases[] = {
        {"office", {{"1", "1"}}, {"課務組"}},
        {"prog", {{"2", "1"}}, {"課務系統使用人員", "程式設計員"}},
        {"dept", {{"3", "1"}}, {"課務系統使用人員"}},
        {"norole", {{"4", "1"}}, {}},
        {"mixed", {{"5", "1"}}, {"課務組", "訪客"}},
        {"left", {{"6", "0"}}, {"課務組"}},
        {"ghost", {}, {}},
    };
    for (const Case &c : cases) {
        const QList<QStringList> staff =
            rows(QStringLiteral("select ident, p_status from velmcc_db..user_data where u_id = '%1'").arg(c.account));
        EXPECT_EQ(staff, c.staff) << c.account;
        // With no staff row there is no ident to pass, so the role query is skipped for that
        // account.
        if (staff.isEmpty())
            continue;
        // The ident from the staff row, its first column, becomes the second argument of
        // velm_role_query, after the 0 used in every call here.
        EXPECT_EQ(column(QStringLiteral("exec VELMCC_DB..velm_role_query 0,%1").arg(staff[0][0])), c.roles)
            << c.account;
    }
}

// The unit tree query: every unit of the year for the office, the assigned
// units for department staff.
QString unit_tree_query(const QString &year, const QString &assignedTo)
{
    // Keeps a unit whose d_type is one of the six letters, whose parent's d_type is neither M nor
    // P, and whose DEP_CODE is outside the listed set. The inner join on parent drops any unit
    // with no parent row. The left join on the type table keeps a unit whose d_type has no d_order
    // row.
    QString sql = QStringLiteral(
        "select d1.depyr_code from ACADEMIC..tbZT_DEPYEAR d1 (nolock) "
        "inner join ACADEMIC..tbZT_DEPYEAR d2 (nolock) on d1.parent = d2.depyr_id "
        "left outer join academic..tbZT_DEPYEAR_DTYPE d (nolock) on d1.d_type = d.d_type "
        "where d1.year = '%1' and d1.d_type in ('X','Y','C','D','B','G') and d2.d_type not in ('M','P') "
        "and d1.DEP_CODE not in ('GC__','EP__','ETH_','TH__','TC__','LB__','CBTH','LC__','CLC_','PEC_','PSTH') ")
                      .arg(year);
    // An empty assignedTo gives the office view. Any other value keeps only the units listed for
    // that user ident, for the same year, under the named role in role version 0.
    if (!assignedTo.isEmpty())
        sql += QStringLiteral(
                   "and d1.DEPYR_CODE in (select pmd.DEPYR_CODE from velmcc_db..prog_role pr (nolock) "
                   "inner join velmcc_db..prog_role_member prm (nolock) on prm.role_ident = pr.ident "
                   "inner join velmcc_db..prog_member_depyr pmd (nolock) on pmd.member_ident = prm.ident "
                   "where pr.ver_ident = 0 and pr.role_name = '課務系統使用人員' and prm.user_ident = '%1' "
                   "and pmd.year = '%2') ")
                   .arg(assignedTo, year);
    // Ordering by level, then parent, then type order, then dorder gives the tree order that the
    // expected lists are written in.
    return sql + QStringLiteral("order by d1.dep_level, d1.parent, d.d_order, d1.dorder");
}

TEST_F(DemoSeed, UnitTreeOfEachYearAndPerson)
{
    struct Case {
        const char *year;
        const char *person; // empty: office
        QStringList units;
    };
    // Ident 3 is the dept account and ident 4 is the norole account from the staff test. Person 3
    // sees two units in 114 but only 2100113B0001 in 113, so assignments are held per year. Year
    // 112 has no units, even for the office.
    const Case cases[] = {
        {"114", "",
         {"2000114C0000", "3000114C0000",
          "2100114D0000", "2200114D0000", "2000114B0001", "3100114X0000", "3000114B0001", "3000114B0002",
          "2100114B0001", "2100114B0002", "2100114B0003", "2200114B0001", "3100114Y0001",
          "2100114G0001"}},
        {"114", "3", {"2100114B0001", "2100114G0001"}},
        {"113", "3", {"2100113B0001"}},
        {"114", "4", {}},
        {"112", "", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(column(unit_tree_query(c.year, c.person)), c.units) << c.year << " " << c.person;
}

// The programs a unit owns united with those it uses through college use,
// with the credits that apply to it.
TEST_F(DemoSeed, UnitProgramSetOfTheAdoptingClasses)
{
    // The union puts owned programs (matched on dep_id) together with college-use programs (whose
    // class_id takes the dep_id place) and drops identical rows. The outer filter then picks one
    // year, unit and class.
    const QString unitPrograms = QStringLiteral(
        "select a.program_id, a.program_credit from "
        "(select rule_year, program_id, dep_id, depyr_code, program_credit from velm_dbase..rule_program_basic "
        "union select rule_year, program_id, class_id, depyr_code, program_credit from velm_dbase..rule_college_use) a "
        "where a.rule_year = 114 and a.dep_id = '%1' and a.depyr_code = '%2' order by a.program_id");
    // Program 1140000001 carries 20 credits for MA__ but 24 for PH__, so the credit comes from the
    // row that links the program to that unit rather than from one value per program.
    const QList<QStringList> math = {{"1140000001", "20"}, {"1140000003", "30"}, {"1140000004", "24"},
                                     {"1140000005", "12"}, {"1140000006", "12"}, {"1140000007", "12"}};
    EXPECT_EQ(rows(unitPrograms.arg("MA__", "2100114B0001")), math);
    const QList<QStringList> physics = {{"1140000001", "24"}, {"1140000013", "20"}};
    EXPECT_EQ(rows(unitPrograms.arg("PH__", "2200114B0001")), physics);
}

TEST_F(DemoSeed, TextsAndCreditsReadBackAsSeeded)
{
    // The memo with an apostrophe reads back whole, and the subject credit and least credit keep
    // their fractions.
    EXPECT_EQ(column("select program_memo from velm_dbase..rule_program_basic where program_id = 1140000005"),
              QStringList{"Students' projects: two"});
    EXPECT_EQ(column("select subject_credit from velm_dbase..rule_subject where subject_sysno = 1140000107"),
              QStringList{"2.5"});
    EXPECT_EQ(column("select least_credit from velm_dbase..rule_subject_selmas where subject_selmas_id = 1140000301"),
              QStringList{"5.5"});
    const QStringList memo = column("select convert(varchar(8000), rule_memo) from velm_dbase..rule_basic_definition");
    ASSERT_EQ(memo.size(), 1);
    // Two line breaks show that the memo's three lines survive the convert to varchar(8000).
    EXPECT_EQ(memo[0].count('\n'), 2);
}

// Copies of the college's program subjects for its adopting classes, so the
// college-use flows have something to repeat on.
TEST_F(DemoSeed, AdoptingClassesHoldCopiesOfTheCollegeProgramSubjects)
{
    // The college unit and both adopting classes must list the same three subjects, in subject_seq
    // order.
    const QStringList expected = {"1140000101", "1140000102", "1140000103"};
    for (const char *unit : {"2000114B0001", "2100114B0001", "2200114B0001"})
        EXPECT_EQ(column(QStringLiteral("select subject_sysno from velm_dbase..rule_program_relation "
                                        "where rule_year = 114 and program_id = 1140000001 and depyr_code = '%1' "
                                        "order by subject_seq")
                             .arg(unit)),
                  expected)
            << unit;
}

TEST(DemoSeedKeys, EverySeriesNextIssuesOneThousandAboveTheSeededKeys)
{
    // Uses its own directory, because issuing a key writes to the store.
    QTemporaryDir dir;
    TsqlEngine engine(dir.path());
    install_schema(engine);
    load_demo_seed(engine);
    // Each "a,b" pair fills the first two arguments of pGetUniqueKey. The statement then adds 114
    // × 10000000 = 1140000000 to the issued key, so 1140001000 means the procedure issued 1000 for
    // every series.
    for (const char *series : {"700,0", "710,4", "710,6", "710,7", "710,9"})
        EXPECT_EQ(query_column(engine, QStringLiteral("declare @pkey int, @s1 int "
                                                      "exec ACADEMIC..pGetUniqueKey %1, 1, @pkey output "
                                                      "select @s1 = '114' select @pkey = @s1 * 10000000 + @pkey "
                                                      "select @pkey as pkey")
                                           .arg(series)),
                  QStringList{"1140001000"})
            << series;
}

TEST(DemoSeedLoad, SecondSeedIsRefusedAndAddsNothing)
{
    QTemporaryDir dir;
    TsqlEngine engine(dir.path());
    install_schema(engine);
    load_demo_seed(engine);
    // The second load must throw a SchemaError that names a table already holding rows, together
    // with its row count.
    try {
        load_demo_seed(engine);
        FAIL() << "the seed was loaded twice";
    } catch (const SchemaError &error) {
        EXPECT_TRUE(error.text().contains("velm_dbase..rule_program_basic (16 rows)")) << error.text().toStdString();
    }
    // Still six user_data rows: the refused load added none.
    EXPECT_EQ(query_column(engine, "select count(*) from velmcc_db..user_data"), QStringList{"6"});
}

TEST(DemoSeedLoad, DatabasesWithAnyRowAreRefused)
{
    QTemporaryDir dir;
    TsqlEngine engine(dir.path());
    install_schema(engine);
    // A single row in any table is enough for a refusal, even in rule_prt_tmp, which the seed
    // itself leaves empty.
    engine.run("insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) values ('MA__', '2100114B0001', 'x')", false);
    EXPECT_THROW(load_demo_seed(engine), SchemaError);
    // rule_program_basic stays at 0, so the refused load wrote nothing.
    EXPECT_EQ(query_column(engine, "select count(*) from velm_dbase..rule_program_basic"), QStringList{"0"});
}

TEST(DemoSeedLoad, DirectoryWithoutTablesAsksForInit)
{
    QTemporaryDir dir;
    // No install_schema here, so the directory has no tables at all.
    TsqlEngine engine(dir.path());
    try {
        load_demo_seed(engine);
        FAIL() << "seeded without tables";
    } catch (const SchemaError &error) {
        EXPECT_TRUE(error.text().contains("run init")) << error.text().toStdString();
    }
}

} // namespace
