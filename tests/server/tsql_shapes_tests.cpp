/*
 * Checks the T-SQL engine against the statements a client sends, on a database that SetUp fills
 * with two classes, four programs, two college-use rows and one selection group. The grid test
 * fills one long query through arg() with a rule year, unit and depyr code, then compares columns
 * and pipe-joined rows. The query test gives check() pairs of a statement and its expected rows,
 * or an expected error text. The change test alters rows step by step, so each assertion there
 * depends on the statements run before it.
 */
#include "tests/server/tsql_fixture.h"

namespace {

// The statement shapes the client sends, on a small unit program set: a
// college program used by two classes, and programs of a department class.
class TsqlShapes : public TsqlTest {
protected:
    // Seeds the rows every test reads; the base fixture's SetUp runs first so what it prepares is
    // in place before these inserts.
    void SetUp() override
    {
        TsqlTest::SetUp();
        // Program 1140000001 belongs to SE__ but is used by MA__ with 24 credits and by PH__ with
        // 22; PH__ has no sub_class row, so its joins to sub_class find nothing. Selection group
        // 1140000201 holds 1140000005 and 1140000006 of MA__ with program_n 2 and program_m 1, and
        // 1140000006 carries the fractional credit 12.5.
        engine->runAdmin(QStringLiteral(R"(
insert into velm_dbase..sub_class (class_id, short_name, college, dep_level) values ('SE__', 'College', 'Science', 10)
insert into velm_dbase..sub_class (class_id, short_name, college, dep_level) values ('MA__', 'Math', 'Science', 11)
insert into velm_dbase..rule_program_basic (program_id, rule_year, dep_id, depyr_code, program_type_id, program_credit, program_name, program_seq)
    values (1140000001, 114, 'SE__', '2000114B0001', 1, 20, 'Basic science', 10)
insert into velm_dbase..rule_program_basic (program_id, rule_year, dep_id, depyr_code, program_type_id, program_credit, program_name, program_seq)
    values (1140000003, 114, 'MA__', '2100114B0001', 2, 30, 'Math core', 10)
insert into velm_dbase..rule_program_basic (program_id, rule_year, dep_id, depyr_code, program_type_id, program_credit, program_name, program_seq)
    values (1140000005, 114, 'MA__', '2100114B0001', 3, 12, 'Statistics', 30)
insert into velm_dbase..rule_program_basic (program_id, rule_year, dep_id, depyr_code, program_type_id, program_credit, program_name, program_seq)
    values (1140000006, 114, 'MA__', '2100114B0001', 3, 12.5, 'Computing', 20)
insert into velm_dbase..rule_college_use (rule_year, college_id, college_depyr_code, program_id, class_id, depyr_code, program_credit)
    values (114, 'SE__', '2000114B0001', 1140000001, 'MA__', '2100114B0001', 24)
insert into velm_dbase..rule_college_use (rule_year, college_id, college_depyr_code, program_id, class_id, depyr_code, program_credit)
    values (114, 'SE__', '2000114B0001', 1140000001, 'PH__', '2200114B0001', 22)
insert into velm_dbase..rule_program_selmas (program_selmas_id, rule_year, dep_id, depyr_code, program_n, program_m)
    values (1140000201, 114, 'MA__', '2100114B0001', 2, 1)
insert into velm_dbase..rule_program_seldet (rule_year, program_selmas_id, program_id) values (114, 1140000201, 1140000005)
insert into velm_dbase..rule_program_seldet (rule_year, program_selmas_id, program_id) values (114, 1140000201, 1140000006)
)"));
    }
};

// The program grid's list query over the unit program set.
const char *const kProgramGrid = R"(
select a.rule_year, a.depyr_code, b.program_seq, a.program_id, b.program_type_id, b.program_name,
       a.program_credit, g.program_n, g.program_m
from (select rule_year, program_id, dep_id, depyr_code, program_credit from velm_dbase..rule_program_basic
      union
      select rule_year, program_id, class_id, depyr_code, program_credit from velm_dbase..rule_college_use) a
left outer join velm_dbase..rule_program_basic b (nolock) on a.rule_year = b.rule_year and a.program_id = b.program_id
left join velm_dbase..sub_class d (nolock) on a.dep_id = d.class_id
left join (select e.rule_year, e.dep_id, e.depyr_code, e.program_n, e.program_m, f.program_id
           from velm_dbase..rule_program_selmas e (nolock)
           left outer join velm_dbase..rule_program_seldet f (nolock)
             on e.rule_year = f.rule_year and e.program_selmas_id = f.program_selmas_id) g
  on a.rule_year = g.rule_year and a.dep_id = g.dep_id and a.depyr_code = g.depyr_code and a.program_id = g.program_id
where a.rule_year = '%1' and a.dep_id = '%2' and a.depyr_code = '%3'
order by d.college, d.dep_level, a.dep_id, a.depyr_code, b.program_seq
)";

TEST_F(TsqlShapes, UnitProgramSetListsOwnAndUsedProgramsWithTheUnitsCredits)
{
    // For MA__ the union yields its three own programs plus the college's 1140000001 through
    // rule_college_use; the grid takes program_credit from the union side, so 1140000001 shows 24
    // rather than its base 20, while type, name and seq come from the base row b.
    const BatchResult math = run(QString::fromUtf8(kProgramGrid).arg("114", "MA__", "2100114B0001"));
    EXPECT_EQ(math.columns, (QStringList{"rule_year", "depyr_code", "program_seq", "program_id", "program_type_id",
                                         "program_name", "program_credit", "program_n", "program_m"}));
    // Only 1140000005 and 1140000006 match a selection row on year, unit, depyr code and program,
    // so only they carry program_n 2 and program_m 1; the others get NULL from the left join. Rows
    // sort by program_seq, so 1140000006 (seq 20) comes before 1140000005 (seq 30) although its id
    // is larger.
    EXPECT_EQ(rows(math), (QStringList{
                              "114|2100114B0001|10|1140000003|2|Math core|30|NULL|NULL",
                              "114|2100114B0001|10|1140000001|1|Basic science|24|NULL|NULL",
                              "114|2100114B0001|20|1140000006|3|Computing|12.5|2|1",
                              "114|2100114B0001|30|1140000005|3|Statistics|12|2|1",
                          }));
    // A class using the college's program gets its own credits; a unit
    // without programs gets no row; names may come in any case.
    EXPECT_EQ(query(QString::fromUtf8(kProgramGrid).arg("114", "ph__", "2200114B0001")),
              QStringList{"114|2200114B0001|10|1140000001|1|Basic science|22|NULL|NULL"});
    // Year 113 matches nothing in either union branch, so the result is an empty list rather than
    // a row of NULLs.
    EXPECT_EQ(query(QString::fromUtf8(kProgramGrid).arg("113", "MA__", "2100114B0001")), QStringList{});
}

// Covers aggregates, subquery kinds, joins and string functions, plus two subquery errors the
// engine must raise: an ORDER BY inside a derived table without TOP, and a scalar subquery that
// returns both seldet rows. The NOT EXISTS entry drops SE__ because it owns the type-1 program
// 1140000001, while MA__ owns none.
TEST_F(TsqlShapes, QueriesOfTheClient)
{
    // Each entry pairs a statement with its expected pipe-joined rows; an entry with an empty list
    // and a third string expects that exact error instead. The count subquery gives 0 for
    // 1140000003, which no seldet row names; max over the XX__ unit sees no rows yet still yields
    // one NULL row; both college-use rows end in 0000001 once converted to text, giving 22|24; the
    // average is 54.5 / 3 = 18.166666666666668.
    check({
        // Largest key of the unit, read as text.
        {"select max(program_id) as str_program_id from velm_dbase..rule_program_basic where rule_year = 114 and dep_id = 'MA__' and depyr_code = '2100114B0001'",
         {"1140000006"}},
        {"select max(isnull(program_seq,0)) as str_m from velm_dbase..rule_program_basic where rule_year = '114' and dep_id = 'XX__'",
         {"NULL"}},
        // Scalar subquery, IN subquery, EXISTS, derived table with a star.
        {"select program_id, (select count(*) from velm_dbase..rule_program_seldet s where s.program_id = b.program_id) n "
         "from velm_dbase..rule_program_basic b where dep_id = 'MA__' order by program_seq",
         {"1140000003|0", "1140000006|1", "1140000005|1"}},
        {"select program_name from velm_dbase..rule_program_basic where program_id in "
         "(select program_id from velm_dbase..rule_program_seldet where program_selmas_id = '1140000201') order by program_name",
         {"Computing", "Statistics"}},
        {"select class_id from velm_dbase..sub_class c where not exists "
         "(select * from velm_dbase..rule_program_basic b where b.dep_id = c.class_id and b.program_type_id = 1)",
         {"MA__"}},
        {"select x.* from (select program_id, program_credit credit from velm_dbase..rule_program_basic where program_type_id = '3') x order by x.credit desc",
         {"1140000006|12.5", "1140000005|12"}},
        {"select min(program_credit), max(program_credit) from velm_dbase..rule_college_use "
         "where college_depyr_code = '2000114B0001' and right(convert(varchar(10), program_id), 7) = '0000001'",
         {"22|24"}},
        {"select class_id + ':' + short_name from velm_dbase..sub_class where college like '%' + 'Sci' + '%' order by dep_level, class_id",
         {"SE__:College", "MA__:Math"}},
        {"select b.program_name, c.class_id from velm_dbase..rule_program_basic b inner join velm_dbase..rule_college_use c "
         "on c.program_id = b.program_id and c.rule_year = b.rule_year where c.class_id in ('MA__', 'PH__') order by c.program_credit",
         {"Basic science|PH__", "Basic science|MA__"}},
        {"select a.program_id, b.program_id from velm_dbase..rule_program_basic a left outer join velm_dbase..rule_program_seldet b "
         "on a.program_id = b.program_id and b.rule_year = 114 where a.dep_id = 'MA__' and b.program_id is null",
         {"1140000003|NULL"}},
        {"select count(*) as n, sum(program_credit) total, avg(program_credit) mean from velm_dbase..rule_program_basic where dep_id = 'MA__'",
         {"3|54.5|18.166666666666668"}},
        {"select program_name from velm_dbase..rule_program_basic where program_id = (select program_id from velm_dbase..rule_program_seldet where program_id = 1140000005)",
         {"Statistics"}},
        {"select (select program_id from velm_dbase..rule_program_seldet where rule_year = 113)", {"NULL"}},
        {"select (select top 1 program_id from velm_dbase..rule_program_seldet order by program_id desc)", {"1140000006"}},
        {"select x.program_id from (select program_id from velm_dbase..rule_program_seldet order by program_id) x", {},
         "The ORDER BY clause is invalid in views, inline functions, derived tables, subqueries, and common table expressions, unless TOP, OFFSET or FOR XML is also specified."},
        {"select program_name from velm_dbase..rule_program_basic where program_id = (select program_id from velm_dbase..rule_program_seldet)",
         {}, "Subquery returned more than 1 value. This is not permitted when the subquery follows =, !=, <, <= , >, >= or when the subquery is used as an expression."},
    });
}

// The steps share state: the insert-select adds a PH__ copy of 1140000001, the update then changes
// two rows, and the delete and NULL checks run on what is left, so reordering the statements
// changes the expected counts and rows.
TEST_F(TsqlShapes, ChangesOfTheClient)
{
    // Insert ... select: the college's rows copied for a class.
    run("insert into velm_dbase..rule_program_basic (program_id, rule_year, dep_id, depyr_code, program_credit, program_name, program_seq) "
        "select program_id, rule_year, 'PH__', '2200114B0001', program_credit, program_name, program_seq "
        "from velm_dbase..rule_program_basic where dep_id = 'SE__'");
    // The copy leaves out program_type_id and keeps program_id 1140000001, so both rows come back
    // under the same id.
    EXPECT_EQ(query("select program_name, dep_id from velm_dbase..rule_program_basic where program_id = 1140000001"),
              (QStringList{"Basic science|SE__", "Basic science|PH__"}));
    // Update with quoted numbers and an IN subquery; rows affected.
    const BatchResult update = engine->run(
        "update velm_dbase..rule_program_basic with (rowlock) set program_credit = '15', program_seq = program_seq + 1 "
        "where program_id in (select program_id from velm_dbase..rule_program_seldet where rule_year = 114)", false);
    // The subquery yields 1140000005 and 1140000006, the two seldet rows of year 114, so exactly
    // two rows change; the PH__ copy of 1140000001 is not among them.
    EXPECT_EQ(update.rowsAffected, 2);
    // The quoted '15' is converted to the numeric credit, and program_seq is computed from the old
    // value: 20 + 1 = 21.
    EXPECT_EQ(query("select program_credit, program_seq from velm_dbase..rule_program_basic where program_id = 1140000006"),
              QStringList{"15|21"});
    // An apostrophe and a colon are stored and read back unchanged.
    run("update velm_dbase..rule_program_basic set program_name = 'Students'' projects: two' where program_id = 1140000005");
    // The doubled apostrophe in the literal is read back as a single one.
    EXPECT_EQ(scalar("select program_name from velm_dbase..rule_program_basic where program_id = 1140000005"),
              "Students' projects: two");
    // Delete by several columns.
    const BatchResult removed = engine->run(
        "delete from velm_dbase..rule_college_use where rule_year = 114 and class_id = 'PH__' and program_id = '1140000001'", false);
    // program_id is compared with the quoted '1140000001', which still matches the numeric id, so
    // the PH__ college-use row is the one removed.
    EXPECT_EQ(removed.rowsAffected, 1);
    // Defaults fill what an insert leaves out; NOT NULL columns refuse NULL.
    run("insert into velm_dbase..tag (item_code) values ('t1')");
    // Per the expected row, tag's label defaults to 'none' and weight to 1 when the insert names
    // only item_code.
    EXPECT_EQ(query("select item_code, label, weight from velm_dbase..tag"), QStringList{"t1|none|1"});
    // item_code is the NOT NULL column left out here, and the message ends with INSERT fails; the
    // same rule broken by the UPDATE below ends with UPDATE fails instead.
    EXPECT_EQ(error("insert into velm_dbase..tag (label) values ('x')"),
              "Cannot insert the value NULL into column 'item_code', table 'velm_dbase.dbo.tag'; column does not allow nulls. INSERT fails.");
    EXPECT_EQ(error("update velm_dbase..tag set item_code = NULL"),
              "Cannot insert the value NULL into column 'item_code', table 'velm_dbase.dbo.tag'; column does not allow nulls. UPDATE fails.");
    run("insert into velm_dbase..keyed (id, name) values (1, 'a')");
    // The duplicate-key message names the constraint PK_keyed and the object as dbo.keyed with no
    // database prefix, unlike the NULL message above, which names velm_dbase.dbo.tag.
    EXPECT_EQ(error("insert into velm_dbase..keyed (id, name) values (1, 'b')"),
              "Violation of PRIMARY KEY constraint 'PK_keyed'. Cannot insert duplicate key in object 'dbo.keyed'.");
    // The first two entries compare the counts of columns and values in each direction, the third
    // repeats id, and the last two name a column keyed lacks, which insert and update report with
    // the same text.
    check({
        {"insert into velm_dbase..keyed (id) values (1, 2)", {}, "There are fewer columns in the INSERT statement than values specified in the VALUES clause. The number of values in the VALUES clause must match the number of columns specified in the INSERT statement."},
        {"insert into velm_dbase..keyed (id, name) values (1)", {}, "There are more columns in the INSERT statement than values specified in the VALUES clause. The number of values in the VALUES clause must match the number of columns specified in the INSERT statement."},
        {"insert into velm_dbase..keyed (id, id) values (1, 2)", {}, "The column name 'id' is specified more than once in the SET clause or column list of an INSERT. A column cannot be assigned more than one value in the same clause."},
        {"insert into velm_dbase..keyed (nope) values (1)", {}, "Invalid column name 'nope'."},
        {"update velm_dbase..keyed set nope = 1", {}, "Invalid column name 'nope'."},
    });
}

} // namespace
