/*
 * Checks the schema definitions from schema_tables, the batch splitting of split_sql_batches, and
 * what install_schema does to a data directory. An empty directory gets every table and index.
 * Existing tables keep their rows and identity counters. Missing tables or indexes are added. A
 * table of another layout stops the install. install_schema returns a SchemaInstallReport listing
 * created tables, existing tables, created indexes and held-back unique indexes. The tests compare
 * these lists with names taken from schema_tables, so they depend on the order of the definitions.
 * runAdmin lays down DDL directly, to build stores in the states an install has to handle.
 */
#include "server/schema/schema_error.h"
#include "server/schema/schema_install.h"
#include "server/schema/schema_scripts.h"
#include "tests/server/schema_rows.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// Table names in schema_tables order, the order the install reports use.
QStringList all_table_names()
{
    QStringList names;
    for (const SchemaTable &table : schema_tables())
        names.append(table.name);
    return names;
}

// Every index name, table by table in schema_tables order, then in each table's own order.
QStringList all_index_names()
{
    QStringList names;
    for (const SchemaTable &table : schema_tables())
        for (const SchemaIndex &index : table.indexes)
            names.append(index.name);
    return names;
}

QStringList columns_of(TsqlEngine &engine, const QString &table)
{
    // A where clause that is never true returns no rows but still gives the column list, in table
    // order.
    return engine.run(QStringLiteral("select * from %1 where 1 = 0").arg(table), true).columns;
}

TEST(SchemaScripts, SplitsBatchesAtGoLinesOnly)
{
    struct Case {
        const char *script;
        QStringList batches;
    };
    // A batch ends at a line holding only GO, in any case, with blanks or CRLF around it. GO
    // inside a line, or a GOTO line, does not split. A batch of only a comment and blank lines is
    // dropped. The text before a GO line loses its line ending, while the last batch keeps its
    // trailing newline.
    const Case cases[] = {
        {"select 1\nGO\nselect 2\n", {"select 1", "select 2\n"}},
        {"select 1\r\n  go  \r\nselect 2", {"select 1", "select 2"}},
        {"select 1 GO\nGOTO x\n", {"select 1 GO\nGOTO x\n"}},
        {"-- comment\n\nGO\nselect 1\nGO\n", {"select 1"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(split_sql_batches(QString::fromUtf8(c.script)), c.batches) << c.script;
}

TEST(SchemaScripts, NamesEveryTableDatabaseQualifiedAsTheClientWritesIt)
{
    // The 25 names in schema_tables order, each with its database part written as the client
    // writes it, mixed case included.
    const QStringList expected = {
        "ACADEMIC..tbZT_DEPYEAR", "ACADEMIC..tbZT_DEPYEAR_DTYPE", "ACADEMIC..tbZT_depyr_year_trace",
        "velmcc_db..user_data", "velmcc_db..prog_role", "velmcc_db..prog_role_member",
        "velmcc_db..prog_member_depyr",
        "velm_dbase..rule_program_basic", "velm_dbase..rule_college_use", "velm_dbase..rule_program_relation",
        "velm_dbase..rule_subject", "velm_dbase..rule_subject_log", "velm_dbase..rule_subject_previous",
        "velm_dbase..rule_program_selmas", "velm_dbase..rule_program_seldet", "velm_dbase..rule_subject_selmas",
        "velm_dbase..rule_subject_seldet", "velm_dbase..rule_subject_group",
        "velm_dbase..rule_program_subject_group", "velm_dbase..rule_program_subject_use",
        "velm_dbase..rule_basic_definition", "velm_dbase..rule_prt_tmp", "velm_dbase..rule_program_type",
        "velm_dbase..sub_class", "velm_dbase..SUBJSELE_CONFIG"};
    EXPECT_EQ(all_table_names(), expected);
}

class SchemaInstall : public ::testing::Test {
protected:
    // Each test gets a fresh temporary directory, which is removed with the fixture.
    QTemporaryDir dir;
};

// The columns the client's statements name, per table.
TEST_F(SchemaInstall, EmptyDirectoryGetsEveryTableWithTheColumnsTheClientNames)
{
    TsqlEngine engine(dir.path());
    // On an empty directory every table and every index is created, and none is reported as
    // existing.
    const SchemaInstallReport report = install_schema(engine);
    EXPECT_EQ(report.created, all_table_names());
    EXPECT_TRUE(report.existing.isEmpty());
    EXPECT_EQ(report.indexesCreated, all_index_names());

    struct Case {
        const char *table;
        QStringList columns;
    };
    // The expected lists are in column order, so an added, dropped or moved column fails the case
    // for that table.
    const Case cases[] = {
        {"velm_dbase..rule_program_basic",
         {"ident", "program_id", "rule_year", "dep_id", "depyr_code", "program_type_id", "program_must_sele",
          "program_credit", "program_name", "program_engname", "program_memo", "program_engmemo", "program_note",
          "unit_level", "program_dep_id", "program_seq", "program_dna", "general_id", "create_date", "update_date"}},
        {"velm_dbase..rule_college_use",
         {"ident", "rule_year", "college_id", "college_depyr_code", "program_id", "class_id", "depyr_code",
          "program_credit", "create_date", "update_date"}},
        {"velm_dbase..rule_program_relation",
         {"ident", "rule_year", "dep_id", "depyr_code", "program_id", "subject_sysno", "subject_level",
          "subject_seme", "subject_must_sele", "subject_agree_count", "subject_note", "subject_seq", "updater",
          "create_date", "update_date"}},
        {"velm_dbase..rule_subject",
         {"subject_sysno", "ident", "rule_year", "dep_id", "depyr_code", "subject_id", "subject_name",
          "subject_engname", "subject_credit", "subject_eptype", "create_date", "update_date"}},
        {"velm_dbase..rule_subject_log",
         {"rule_year", "subject_sysno", "pre_user", "pre_action", "pre_subject_id", "pre_name", "pre_engname",
          "pre_credit", "create_date"}},
        {"velm_dbase..rule_subject_previous",
         {"ident", "rule_year", "dep_id", "depyr_code", "program_id", "subject_sysno", "pre_type",
          "pre_subject_sysno", "create_date", "update_date"}},
        {"velm_dbase..rule_program_selmas",
         {"program_selmas_id", "rule_year", "dep_id", "depyr_code", "program_n", "program_m", "create_date",
          "update_date"}},
        {"velm_dbase..rule_program_seldet",
         {"rule_year", "program_selmas_id", "program_id", "create_date", "update_date"}},
        {"velm_dbase..rule_subject_selmas",
         {"subject_selmas_id", "rule_year", "dep_id", "depyr_code", "program_id", "subject_n", "subject_m",
          "least_credit", "seq", "create_date", "update_date"}},
        {"velm_dbase..rule_subject_seldet",
         {"subject_selmas_id", "rule_year", "subject_sysno", "create_date", "update_date"}},
        {"velm_dbase..rule_subject_group",
         {"subject_group_id", "ident", "rule_year", "dep_id", "depyr_code", "subject_group_name",
          "subject_group_ename", "group_seq", "create_date", "update_date"}},
        {"velm_dbase..rule_program_subject_group",
         {"ident", "rule_year", "dep_id", "depyr_code", "program_id", "subject_sysno", "subject_group_id",
          "create_date", "update_date"}},
        {"velm_dbase..rule_program_subject_use",
         {"ident", "rule_year", "college_id", "college_depyr_code", "use_dep_id", "use_depyr_code", "program_id",
          "subject_sysno", "must_sele", "create_date", "update_date"}},
        {"velm_dbase..rule_basic_definition",
         {"rule_year", "dep_id", "depyr_code", "bs_general_credit", "graduate_credit", "bs_must_credit",
          "gc_must_credit", "gc_sport_credit", "ep_must_credit", "ep_sele_credit", "rule_memo", "rule_engmemo",
          "create_date", "update_date"}},
        {"velm_dbase..rule_prt_tmp", {"ident", "dep_id", "depyr_code", "prt_memo"}},
        {"velm_dbase..rule_program_type", {"program_type_id", "program_type_name"}},
        {"velm_dbase..sub_class", {"class_id", "short_name", "college", "dep_level"}},
        {"velm_dbase..SUBJSELE_CONFIG", {"ITEM_NAME", "ITEM_VALUE"}},
        {"velmcc_db..user_data", {"ident", "account", "u_id", "p_status", "p_cname"}},
        {"velmcc_db..prog_role", {"ident", "ver_ident", "role_name"}},
        {"velmcc_db..prog_role_member", {"ident", "role_ident", "user_ident"}},
        {"velmcc_db..prog_member_depyr", {"member_ident", "DEPYR_CODE", "year"}},
        {"ACADEMIC..tbZT_DEPYEAR",
         {"depyr_id", "year", "parent", "depyr_code", "dep_code", "dep_name", "d_type", "dep_level", "aa_flag",
          "s1_class", "dorder", "location"}},
        {"ACADEMIC..tbZT_DEPYEAR_DTYPE", {"d_type", "d_order"}},
        {"ACADEMIC..tbZT_depyr_year_trace", {"yeara", "depyr_codea", "depyr_codeb"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(columns_of(engine, c.table), c.columns) << c.table;
}

TEST_F(SchemaInstall, SecondRunKeepsRowsAndIdentities)
{
    {
        // This engine closes at the end of the block, so the second engine opens the store from
        // disk, as a new server start would.
        TsqlEngine engine(dir.path());
        install_schema(engine);
        engine.run("insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) values ('MA__', '2100114B0001', 'a')", false);
        engine.run("insert into velm_dbase..SUBJSELE_CONFIG (ITEM_NAME, ITEM_VALUE) values ('學程課規規劃學年', '114')", false);
    }
    TsqlEngine engine(dir.path());
    const SchemaInstallReport report = install_schema(engine);
    // On the reopened store nothing is created, every table is reported as existing, and no index
    // is made.
    EXPECT_TRUE(report.created.isEmpty());
    EXPECT_EQ(report.existing, all_table_names());
    EXPECT_TRUE(report.indexesCreated.isEmpty());

    engine.run("insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) values ('MA__', '2100114B0001', 'b')", false);
    // The row added after the reinstall gets ident 2, so the identity counter carried on from 1
    // rather than starting over.
    const QList<QStringList> expected = {{"1", "a"}, {"2", "b"}};
    EXPECT_EQ(query_rows(engine, "select ident, prt_memo from velm_dbase..rule_prt_tmp order by ident"), expected);
    EXPECT_EQ(query_column(engine, "select ITEM_VALUE from velm_dbase..SUBJSELE_CONFIG"), QStringList{"114"});
}

TEST_F(SchemaInstall, DirectoryMissingSomeTablesGetsThemAndKeepsTheOthers)
{
    TsqlEngine engine(dir.path());
    const QList<SchemaTable> tables = schema_tables();
    // Only the first table is made from its DDL, and it is given one row before the install.
    engine.runAdmin(tables.first().ddl);
    engine.run("insert into ACADEMIC..tbZT_DEPYEAR (depyr_id, year) values (114001, 114)", false);

    const SchemaInstallReport report = install_schema(engine);
    // That one table is reported as existing and keeps its row, while the remaining 24 are
    // created.
    EXPECT_EQ(report.existing, QStringList{tables.first().name});
    EXPECT_EQ(report.created.size(), tables.size() - 1);
    EXPECT_EQ(query_column(engine, "select depyr_id from ACADEMIC..tbZT_DEPYEAR"), QStringList{"114001"});
}

TEST(SchemaScripts, IndexesTheKeysTheGridsLookRowsUpBy)
{
    QStringList indexed;
    for (const SchemaTable &table : schema_tables())
        for (const SchemaIndex &index : table.indexes)
            indexed.append(index.ddl.section(QLatin1String(" ON "), 1).simplified());
    // Each of these keys must have an index with exactly these columns, in this order.
    for (const char *key : {"velm_dbase..rule_program_basic (program_id, rule_year)",
                            "velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno)",
                            "velm_dbase..rule_subject (subject_sysno, rule_year)"})
        EXPECT_TRUE(indexed.contains(QString::fromUtf8(key))) << key;
}

// A data directory made before the indexes existed gets them, rows kept.
TEST_F(SchemaInstall, TablesWithoutTheirIndexesGetThemAndKeepTheirRows)
{
    TsqlEngine engine(dir.path());
    // Builds every table from its DDL without indexes, as a store made before the indexes would
    // have them.
    for (const SchemaTable &table : schema_tables())
        engine.runAdmin(table.ddl);
    engine.run("insert into velm_dbase..rule_subject (subject_sysno, rule_year) values (7, 114)", false);

    const SchemaInstallReport report = install_schema(engine);
    EXPECT_TRUE(report.created.isEmpty());
    EXPECT_EQ(report.indexesCreated, all_index_names());
    EXPECT_EQ(query_column(engine, "select subject_sysno from velm_dbase..rule_subject where rule_year = 114"), QStringList{"7"});
    // A further install finds every index in place and creates none.
    EXPECT_TRUE(install_schema(engine).indexesCreated.isEmpty());
}

// A store from before one program rule per unit and year was enforced may
// hold two: init keeps them, says which unit and year, and makes the unique
// index once only one is left.
TEST_F(SchemaInstall, TwoProgramRulesOfAUnitAreKeptAndNamedUntilOneIsLeft)
{
    TsqlEngine engine(dir.path());
    for (const SchemaTable &table : schema_tables())
        engine.runAdmin(table.ddl);
    // Keys 1 and 2 share year 114, unit MA__ and class 2100114B0001, so together they break the
    // unique index. Key 3 differs only in year and key 4 only in unit, so neither counts as a
    // duplicate.
    const char *insert = "insert into velm_dbase..rule_program_selmas (program_selmas_id, rule_year, dep_id, depyr_code, "
                         "program_n, program_m) values (%1, %2, '%3', '%4', 3, 2)";
    for (const auto &[key, year, unit, unit_class] : {std::tuple{1, 114, "MA__", "2100114B0001"},
                                                       std::tuple{2, 114, "MA__", "2100114B0001"},
                                                       std::tuple{3, 113, "MA__", "2100114B0001"},
                                                       std::tuple{4, 114, "PH__", "2200114B0001"}})
        engine.run(QString::fromUtf8(insert).arg(key).arg(year).arg(QString::fromUtf8(unit), QString::fromUtf8(unit_class)),
                   false);

    const SchemaInstallReport report = install_schema(engine);
    // There is one message, for the one duplicated key, naming its three values and the index that
    // was not made.
    EXPECT_EQ(report.heldBack,
              QStringList({"velm_dbase..rule_program_selmas holds more than one row for rule_year 114, dep_id MA__, "
                           "depyr_code 2100114B0001: the unique index ux_rule_program_selmas_unit is not made until each "
                           "of these keys is left with one row"}));
    EXPECT_FALSE(report.indexesCreated.contains("ux_rule_program_selmas_unit"));
    // Every other index is still created, and the install removes none of the four rows.
    EXPECT_EQ(report.indexesCreated.size(), all_index_names().size() - 1);
    EXPECT_EQ(query_column(engine, "select program_selmas_id from velm_dbase..rule_program_selmas order by 1"),
              QStringList({"1", "2", "3", "4"}));

    // Deleting key 2 leaves one row per key, so the next install makes the held-back index.
    engine.run("delete from velm_dbase..rule_program_selmas where program_selmas_id = 2", false);
    const SchemaInstallReport again = install_schema(engine);
    EXPECT_TRUE(again.heldBack.isEmpty());
    EXPECT_EQ(again.indexesCreated, QStringList({"ux_rule_program_selmas_unit"}));
    try {
        // With the index in place, a second rule for the same year, unit and class is refused with
        // the engine's duplicate-key text.
        engine.run(QString::fromUtf8(insert).arg(5).arg(114).arg("MA__", "2100114B0001"), false);
        ADD_FAILURE() << "a second rule of the unit was stored";
    } catch (const BatchError &error) {
        EXPECT_EQ(error.text(), "Cannot insert duplicate key row in object 'dbo.rule_program_selmas' with unique index "
                                "'ux_rule_program_selmas_unit'.");
    }
}

TEST_F(SchemaInstall, TableOfAnotherLayoutStopsWithTheMissingColumnsAndKeepsItsRows)
{
    TsqlEngine engine(dir.path());
    // A table with the right name but only two of the four columns the schema needs.
    engine.runAdmin("CREATE TABLE velm_dbase..rule_prt_tmp (ident int IDENTITY(1,1) NOT NULL PRIMARY KEY, dep_id varchar(10) NULL)");
    engine.run("insert into velm_dbase..rule_prt_tmp (dep_id) values ('MA__')", false);

    try {
        install_schema(engine);
        FAIL() << "an outdated table was accepted";
    } catch (const SchemaError &error) {
        // The message names the table and each missing column. The install throws instead of
        // altering the table, so its row remains.
        EXPECT_TRUE(error.text().contains("velm_dbase..rule_prt_tmp lacks depyr_code, prt_memo")) << error.text().toStdString();
    }
    EXPECT_EQ(query_column(engine, "select dep_id from velm_dbase..rule_prt_tmp"), QStringList{"MA__"});
}

} // namespace
