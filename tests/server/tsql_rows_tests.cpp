/*
 * Checks the rows and errors the T-SQL engine gives on a small item table that SetUp fills before
 * each test. Batches go through the base fixture's helpers: check takes entries of a batch with
 * its expected rows, or an empty list and an error text, and query, error and run are called
 * directly; a row is its columns joined by '|'. Several tests first insert rows into tag, keyed or
 * the rule tables. Most cases pin which rows come, in which order, and which of rows equal under
 * the collation is kept when outer conditions reach into unions, derived tables and nested joins.
 */
#include "tests/server/tsql_fixture.h"

namespace {

// Four items shared by every test: C, A, B, D in that insert order, which
// IdentityNeverReusesAValue shows got ident 1 to 4; seq 30, NULL, 20, 10; credit 3, 1, 2.5, 2; B
// and D both named 'two'.
class TsqlRows : public TsqlTest {
protected:
    void SetUp() override
    {
        // Runs first, so that the inserts below go to the store the base fixture prepares.
        TsqlTest::SetUp();
        // Inserted out of code order, with a NULL and a duplicate name.
        run("insert into velm_dbase..item (code, name, seq, credit) values ('C', 'three', 30, 3)");
        // A's NULL seq sorts first ascending and is skipped by count(seq), sum and avg, which give
        // 3, 60 and 20.
        run("insert into velm_dbase..item (code, name, seq, credit) values ('A', 'one', NULL, 1)");
        // B's credit 2.5 makes avg(credit) 8.5 / 4 = 2.125, so the average must keep its fraction.
        run("insert into velm_dbase..item (code, name, seq, credit) values ('B', 'two', 20, 2.5)");
        // D repeats B's name: the pair that the self-join on name (B|D), GROUP BY (two|2) and
        // DISTINCT find.
        run("insert into velm_dbase..item (code, name, seq, credit) values ('D', 'two', 10, 2)");
    }
};

// Ordering by seq gives A (NULL), D (10), B (20), C (30). Ordering by name, credit desc gives one
// (A), three (C), then the two rows named 'two' by credit, B (2.5) before D (2); order by 2, 1
// desc puts D before B by code. TOP without ORDER BY takes the first inserted row, C, and the
// cross join with tag gives no rows because tag is empty here.
TEST_F(TsqlRows, OrderAndNulls)
{
    // The self-join keeps only a.code < b.code, so the pair B, D comes once and no item pairs with
    // itself.
    check({
        // No ORDER BY: the order the rows were inserted in.
        {"select code from velm_dbase..item", {"C", "A", "B", "D"}},
        {"select a.code from velm_dbase..item a, velm_dbase..tag t", {}},
        {"select a.code, b.code from velm_dbase..item a join velm_dbase..item b on a.name = b.name and a.code < b.code", {"B|D"}},
        // NULL first ascending, last descending.
        {"select code from velm_dbase..item order by seq", {"A", "D", "B", "C"}},
        {"select code from velm_dbase..item order by seq desc", {"C", "B", "D", "A"}},
        {"select code as c, seq s from velm_dbase..item order by s desc, c", {"C|30", "B|20", "D|10", "A|NULL"}},
        {"select code, name from velm_dbase..item order by 2, 1 desc", {"A|one", "C|three", "D|two", "B|two"}},
        {"select code from velm_dbase..item order by name, credit desc", {"A", "C", "B", "D"}},
        {"select top 2 code from velm_dbase..item order by code desc", {"D", "C"}},
        {"select top (1) code from velm_dbase..item", {"C"}},
    });
}

// Without GROUP BY an aggregate query gives one row even when the WHERE keeps none: max, min and
// sum give NULL and count gives 0, and max(isnull(seq, 0)) stays NULL because isnull only sees
// rows and there are none. Grouped by name, 'one' gets max(seq) NULL since A's only seq is NULL.
TEST_F(TsqlRows, AggregatesOverNoRowsGiveOneNullRow)
{
    // The error cases expect the message texts word for word: a column outside GROUP BY, an
    // aggregate in WHERE, and an aggregate inside another.
    check({
        {"select max(seq), min(code) from velm_dbase..item where code = 'none'", {"NULL|NULL"}},
        {"select max(isnull(seq, 0)) as str_m from velm_dbase..item where code = 'none'", {"NULL"}},
        {"select count(*), sum(seq) from velm_dbase..item where code = 'none'", {"0|NULL"}},
        {"select count(*), count(seq), sum(seq), avg(seq), max(credit), avg(credit) from velm_dbase..item", {"4|3|60|20|3|2.125"}},
        {"select name, count(*) n, max(seq) from velm_dbase..item group by name order by name", {"one|1|NULL", "three|1|30", "two|2|20"}},
        {"select name from velm_dbase..item group by name having count(*) > 1", {"two"}},
        {"select upper(name), count(*) from velm_dbase..item group by name order by 1", {"ONE|1", "THREE|1", "TWO|2"}},
        {"select name, code from velm_dbase..item group by name", {}, "Column 'item.code' is invalid in the select list because it is not contained in either an aggregate function or the GROUP BY clause."},
        {"select code, max(seq) from velm_dbase..item", {}, "Column 'item.code' is invalid in the select list because it is not contained in either an aggregate function or the GROUP BY clause."},
        {"select code from velm_dbase..item where max(seq) > 1", {}, "An aggregate may not appear in the WHERE clause unless it is in a subquery contained in a HAVING clause or a select list, and the column being aggregated is an outer reference."},
        {"select max(count(*)) from velm_dbase..item", {}, "Cannot perform an aggregate function on an expression containing an aggregate or a subquery."},
    });
}

// Without ORDER BY a union gives rows in the order its SELECTs meet them, dropping each row equal
// under the collation to an earlier one: three, one, two, then four, with 'ONE' and D's 'two'
// gone. A UNION at the end removes duplicates across everything before it, so 'x' union all 'X'
// union 'y' gives x, y; a UNION ALL at the end keeps its row, so 'x' union 'X' union all 'x' gives
// x, x.
TEST_F(TsqlRows, UnionKeepsTheFirstOfEqualRowsInOrder)
{
    // ORDER BY on a union may name only its select list, by position or alias; ordering by seq
    // fails.
    check({
        {"select name from velm_dbase..item union select 'ONE' union select 'four'", {"three", "one", "two", "four"}},
        {"select name from velm_dbase..item union all select 'one'", {"three", "one", "two", "two", "one"}},
        {"select 'x' union all select 'X' union select 'y'", {"x", "y"}},
        {"select 'x' union select 'X' union all select 'x'", {"x", "x"}},
        {"select u.n from (select 'p' as n union all select 'q' union all select 'r') u union all select 'z'",
         {"p", "q", "r", "z"}},
        {"select code, name from velm_dbase..item where seq > 15 union select 'A', 'one' order by 2, 1", {"A|one", "C|three", "B|two"}},
        {"select name n from velm_dbase..item union select 'zz' order by n desc", {"zz", "two", "three", "one"}},
        {"select 1, 2 union select 3", {}, "All queries combined using a UNION, INTERSECT or EXCEPT operator must have an equal number of expressions in their target lists."},
        {"select code from velm_dbase..item union select 'q' order by seq", {}, "ORDER BY items must appear in the select list if the statement contains a UNION, INTERSECT or EXCEPT operator."},
        {"select distinct name from velm_dbase..item order by name", {"one", "three", "two"}},
    });
}

// DISTINCT, TOP, WHERE, GROUP BY and HAVING belong to their own SELECT,
// whichever place it has in a union; a SELECT's DISTINCT comes before its TOP.
TEST_F(TsqlRows, EachSelectOfAUnionKeepsItsOwnClauses)
{
    // Holds p twice then q: DISTINCT TOP 2 over it gives p q, while TOP taken before DISTINCT
    // would give p p.
    const char *const pq = "(select 'p' as n union all select 'p' union all select 'q') x";
    // Puts that derived table where %1 stands.
    const auto with = [&](const char *text) { return QString::fromUtf8(text).arg(QLatin1String(pq)).toStdString(); };
    // Each case is a batch and its rows joined by spaces. In 'x' union 'y' union all select
    // distinct name, DISTINCT folds only the last SELECT's two 'two' rows, giving x y three one
    // two. With ORDER BY over the union, top 1 code gives C and top 1 name gives three, and 1 desc
    // puts three first.
    const std::string cases[][2] = {
        {"select 1 as a union all select 1 union all select distinct x.a from (select 1 as a union all select 1) x", "1 1 1"},
        {"select name from velm_dbase..item where code = 'A' union all select distinct name from velm_dbase..item",
         "one three one two"},
        {"select 'x' union select 'y' union all select distinct name from velm_dbase..item", "x y three one two"},
        {"select 'x' union all select top 2 code from velm_dbase..item", "x C A"},
        {with("select 'x' union all select distinct top 2 x.n from %1"), "x p q"},
        {with("select 'x' union select distinct top 2 x.n from %1"), "x p q"},
        {with("select distinct top 2 x.n from %1 union all select 'x'"), "p q x"},
        // A lone SELECT DISTINCT with TOP, in a derived table and in a subquery.
        {"select count(*) from (select distinct top 1 name from velm_dbase..item) d", "1"},
        {"select d.name from (select distinct top 1 name from velm_dbase..item order by name desc) d", "two"},
        {"select code from velm_dbase..item where name in (select distinct top 1 name from velm_dbase..item order by name)",
         "A"},
        {"select code from velm_dbase..item where seq > 15 union all select code from velm_dbase..item where seq is null",
         "C B A"},
        {"select name, count(*) from velm_dbase..item group by name having count(*) > 1 "
         "union all select code, seq from velm_dbase..item where code = 'A'",
         "two|2 A|NULL"},
        {"select code, seq from velm_dbase..item where code = 'A' "
         "union all select name, count(*) from velm_dbase..item group by name having count(*) > 1",
         "A|NULL two|2"},
        // The ORDER BY orders the whole union; each TOP takes its SELECT's first rows.
        {"select top 1 code from velm_dbase..item union all select top 1 name from velm_dbase..item order by 1 desc",
         "three C"},
        {"select top 1 code from velm_dbase..item union all select code from velm_dbase..item where code > 'B' order by 1",
         "C C D"},
        // An outer WHERE moved into the union leaves each SELECT's DISTINCT as it was.
        {"select u.n from (select name as n from velm_dbase..item where code = 'A' "
         "union all select distinct name from velm_dbase..item) u where u.n = 'two'",
         "two"},
        {"select u.n from (select name as n from velm_dbase..item where code = 'A' "
         "union all select distinct name from velm_dbase..item) u where u.n <> 'one'",
         "three two"},
    };
    // query returns the rows as a list; joined by spaces they compare in order.
    for (const auto &[batch, expected] : cases)
        EXPECT_EQ(query(QString::fromStdString(batch)).join(u' ').toStdString(), expected) << batch;
}

// The outer WHERE filters each SELECT of the union before duplicates go;
// the rows and the first of equal rows stay what they were.
TEST_F(TsqlRows, UnionInFromFilteredByTheOuterWhere)
{
    // 'TWO ' equals 'two' under the collation, which ignores case and trailing spaces, so the
    // WHERE keeps B, D and the 'X' row. 'Two' is kept over item's 'two' because its SELECT comes
    // first, whichever side of = the column is on. u.v = 25 compares every v as a number: '25'
    // converts, while 'x' raises the conversion error though it could never match. In the LEFT
    // JOIN on u.n = i.code no code equals a name, so every u.n is NULL and WHERE u.n = 'x' leaves
    // nothing.
    check({
        {"select u.name, u.code from (select name, code from velm_dbase..item union select name, 'X' from velm_dbase..item) u "
         "where u.name = 'TWO '", {"two|B", "two|D", "two|X"}},
        {"select u.n from (select 'Two' as n union select name from velm_dbase..item) u where u.n = 'two'", {"Two"}},
        {"select u.n from (select 'Two' as n union select name from velm_dbase..item) u where 'two' = u.n", {"Two"}},
        {"select u.code from (select code, seq from velm_dbase..item union select 'Z', 25) u where 15 < u.seq and u.seq <= 30 "
         "order by u.code", {"B", "C", "Z"}},
        {"select u.v from (select seq as v from velm_dbase..item union select '25') u where u.v = 25", {"25"}},
        {"select u.v from (select seq as v from velm_dbase..item union select 'x') u where u.v = 25", {},
         "Conversion failed when converting the varchar value 'x' to data type int."},
        {"declare @n varchar(10) set @n = 'one' select u.code from (select code, name from velm_dbase..item "
         "union select 'Q', 'one') u where u.name = @n", {"A", "Q"}},
        {"select u.n, i.code from (select name as n from velm_dbase..item union select 'x') u "
         "left join velm_dbase..item i on i.name = u.n where u.n = 'x' or u.n = 'one'", {"one|A", "x|NULL"}},
        {"select i.code, u.n from velm_dbase..item i left join (select name as n from velm_dbase..item union select 'x') u "
         "on u.n = i.code where u.n = 'x'", {}},
        {"select d.name from (select distinct name from velm_dbase..item) d where d.name >= 'three'", {"three", "two"}},
        // UNION ALL keeps its duplicates, even where the WHERE pins every column.
        {"select u.n from (select name as n from velm_dbase..item union all select 'x') u where u.n = 'two'", {"two", "two"}},
        {"select u.n from (select name as n from velm_dbase..item union all select 'TWO') u where u.n = 'two'",
         {"two", "two", "TWO"}},
    });
}

// A union whose SELECTs differ in width gets the union's error, whatever
// the enclosing query would move into its SELECTs: its WHERE, an inner
// join's or a LEFT JOIN's equalities, or a derived table around it.
TEST_F(TsqlRows, UnionInFromOfSelectsOfOtherWidthsIsRefused)
{
    // The one message every case below must give.
    const char *const unequal = "All queries combined using a UNION, INTERSECT or EXCEPT operator must have an equal "
                                "number of expressions in their target lists.";
    // The narrow SELECT comes first or last, sits among three SELECTs, or is reached through an
    // inner join, a LEFT JOIN or an enclosing derived table; each WHERE or ON names a column the
    // wider SELECT has.
    check({
        {"select a.dep_id from (select rule_year, dep_id from velm_dbase..rule_program_basic union select 1) a "
         "where a.dep_id = 'P'", {}, unequal},
        {"select u.code from (select name, code from velm_dbase..item union all select 'x') u where u.code = 'A'", {},
         unequal},
        {"select u.code from (select 'x' as code union select code, name from velm_dbase..item) u where u.code = 'A'", {},
         unequal},
        {"select u.code from (select name, code from velm_dbase..item union select 'x', 'y' union select 'z') u "
         "where u.code = 'A' and u.name = 'one'", {}, unequal},
        {"select i.code from velm_dbase..item i join (select seq, code from velm_dbase..item union select 1) u "
         "on u.code = i.code where i.code = 'A'", {}, unequal},
        {"select i.code from velm_dbase..item i left join (select seq, code from velm_dbase..item union select 1) u "
         "on u.code = i.code where i.code = 'A'", {}, unequal},
        {"select x.c from (select u.c from (select name, code as c from velm_dbase..item union select 'x') u) x "
         "where x.c = 'A'", {}, unequal},
    });
}

// A value the WHERE pins reaches derived tables through the equalities of
// the joins; what a LEFT JOIN keeps of unmatched rows stays as it was.
TEST_F(TsqlRows, DerivedTablesFilteredByValuesTheJoinsCarry)
{
    // A and B get tags x and y, and the tag coded 'two' equals item names; C and D have none.
    run("insert into velm_dbase..tag (item_code, label) values ('A', 'x')");
    run("insert into velm_dbase..tag (item_code, label) values ('B', 'y')");
    run("insert into velm_dbase..tag (item_code, label) values ('two', 'z')");
    // A later duplicate that an index lists first.
    engine->runAdmin(QStringLiteral("CREATE INDEX ix_tag_code ON velm_dbase..tag (item_code, label)"));
    // 'Two' equals 'two' under the collation; its label 'a' sorts before 'z', and B, named 'two',
    // gets both when the join is on i.name.
    run("insert into velm_dbase..tag (item_code, label) values ('Two', 'a')");
    // n1 and n2 carry labels '5' and '05', two texts that both equal 5 as numbers.
    run("insert into velm_dbase..tag (item_code, label) values ('n1', '5')");
    run("insert into velm_dbase..tag (item_code, label) values ('n2', '05')");
    // Wrapping tag in a derived table means a pinned value reaches tag only through the join's
    // equality.
    const char *tags = "(select item_code, label from velm_dbase..tag)";
    const auto with = [&](const char *text) { return QString::fromUtf8(text).arg(QLatin1String(tags)).toStdString(); };
    // WHERE i.code = 'A' reaches the derived table through t.item_code = i.code, giving A|x; D has
    // no tag and still comes once with NULL. A condition on t.label in the ON keeps all four items
    // with only A matched, while one in the WHERE keeps only B|y. With ON t.item_code = 'B' and
    // t.label = i.name, B's label y names no item, so every item gets NULL.
    const std::string cases[][2] = {
        {with("select i.code, t.label from velm_dbase..item i left join %1 t on t.item_code = i.code where i.code = 'A'"),
         "A|x"},
        {with("select i.code, t.label from velm_dbase..item i left join %1 t on t.item_code = i.code where i.code = 'D'"),
         "D|NULL"},
        {with("select i.code, t.label from velm_dbase..item i left join %1 t on t.item_code = i.code and t.label = 'x'"),
         "C|NULL A|x B|NULL D|NULL"},
        {with("select i.code, t.label from velm_dbase..item i left join %1 t on t.item_code = i.code where t.label = 'y'"),
         "B|y"},
        {with("select i.code, t.label from velm_dbase..item i left join %1 t on t.item_code = i.code "
              "where i.code = 'A' or i.code = 'D' order by i.code"),
         "A|x D|NULL"},
        {with("select i.code, t.label from velm_dbase..item i left join %1 t on t.item_code = i.name where i.code = 'B' "
              "order by t.label"),
         "B|a B|z"},
        {with("select i.code, t.label from velm_dbase..item i left join %1 t on t.item_code = 'B' and t.label = i.name"),
         "C|NULL A|NULL B|NULL D|NULL"},
        // Through an inner join, and a left join the WHERE needs matched, into a union.
        {"select i.code, u.n from velm_dbase..item i inner join (select item_code as c, label as n from velm_dbase..tag "
         "union select code, name from velm_dbase..item) u on u.c = i.code where i.code = 'B' order by u.n",
         "B|two B|y"},
        {"select i.code, u.n from velm_dbase..item i left join (select item_code as c, label as n from velm_dbase..tag "
         "union select code, name from velm_dbase..item) u on u.c = i.code where u.n = 'x'",
         "A|x"},
        // Into a union inside a derived table.
        {"select i.code, x.n from velm_dbase..item i left join (select u.c, u.n from (select item_code as c, label as n "
         "from velm_dbase..tag union select code, name from velm_dbase..item) u) x on x.c = i.code where i.code = 'D'",
         "D|two"},
        // Every column pinned: of the duplicates, still the first in its SELECT, then the first SELECT's.
        {"select u.c, u.n from (select code as c, name as n from velm_dbase..item union select 'B', 'TWO') u "
         "where u.n = 'two' and u.c = 'b'",
         "B|two"},
        {"select u.c, u.n from (select 'b' as c, 'TWO' as n union select code, name from velm_dbase..item) u "
         "where u.n = 'two' and u.c = 'B'",
         "b|TWO"},
        {"select u.c from (select item_code as c from velm_dbase..tag union select 'q') u where u.c = 'TWO'", "two"},
        // A text pinned by a number keeps texts that differ: '5' and '05' both equal 5.
        {"select u.l from (select label as l from velm_dbase..tag where item_code like 'n%' union select '7') u "
         "where u.l = 5 order by u.l",
         "05 5"},
        {"select i.code, u.n from velm_dbase..item i inner join (select name as n from velm_dbase..item "
         "union select label from velm_dbase..tag) u on u.n = i.name where i.code = 'D'",
         "D|two"},
        // Columns of other kinds do not carry a value.
        {"select i.code from velm_dbase..item i inner join (select seq as s from velm_dbase..item union select '20') u "
         "on u.s = i.seq where i.seq = 20",
         "B"},
    };
    // Cases without ORDER BY expect item's insert order C, A, B, D.
    for (const auto &[batch, expected] : cases)
        EXPECT_EQ(query(QString::fromStdString(batch)).join(u' ').toStdString(), expected) << batch;
}

// A derived table of two joined tables on the right of a LEFT JOIN is joined
// table by table (so that indexes can serve it): each left row gets the
// pairs the derived table holds for it, and one row of nulls without any.
TEST_F(TsqlRows, JoinedDerivedTableMatchesAsAWhole)
{
    // Programs 1 to 5, each of rule_year 114, which the literal appends after the other columns: 1
    // to 3 in MA/X, 4 in PH/Y, 5 in CS/Z.
    for (const char *program : {"1, 'MA', 'X'", "2, 'MA', 'X'", "3, 'MA', 'X'", "4, 'PH', 'Y'", "5, 'CS', 'Z'"})
        run(QStringLiteral("insert into velm_dbase..rule_program_basic (program_id, dep_id, depyr_code, rule_year) "
                           "values (%1, 114)").arg(QLatin1String(program)));
    // Two rules of MA, one of PH without members, one of CS listing 5 twice.
    for (const char *rule : {"10, 'MA', 'X', 3, 2", "11, 'MA', 'X', 1, 1", "12, 'PH', 'Y', 2, 1", "13, 'CS', 'Z', 5, 5"})
        run(QStringLiteral("insert into velm_dbase..rule_program_selmas (program_selmas_id, dep_id, depyr_code, "
                           "program_n, program_m, rule_year) values (%1, 114)").arg(QLatin1String(rule)));
    // Rule 10 lists programs 1 and 2 and rule 11 program 2; every member row is of year 114 as
    // well.
    for (const char *member : {"10, 1", "10, 2", "11, 2", "13, 5", "13, 5"})
        run(QStringLiteral("insert into velm_dbase..rule_program_seldet (program_selmas_id, program_id, rule_year) "
                           "values (%1, 114)").arg(QLatin1String(member)));
    // Builds the LEFT JOIN of g, rules e joined to their members f by %1, matched to program a on
    // year, department and code, with %2 appended to the ON. For program 2, g holds rule 10 (n 3,
    // m 2) and rule 11 (n 1, m 1), both with member 2, giving 2|1|1 and 2|3|2; program 5 gets rule
    // 13 twice.
    const auto rules = [](const char *join, const char *on) {
        return QStringLiteral("left join (select e.rule_year, e.dep_id, e.depyr_code, e.program_n, e.program_m, "
                              "f.program_id from velm_dbase..rule_program_selmas e %1 velm_dbase..rule_program_seldet f "
                              "on e.rule_year = f.rule_year and e.program_selmas_id = f.program_selmas_id) g "
                              "on a.rule_year = g.rule_year and a.dep_id = g.dep_id and a.depyr_code = g.depyr_code%2")
            .arg(QLatin1String(join), QLatin1String(on));
    };
    // With a LEFT OUTER JOIN inside g, PH's rule 12 gives a row with a NULL program_id, but
    // a.program_id = g.program_id never matches NULL, so program 4 still gets one NULL row.
    // Without that comparison program 3 matches every MA/X pair: rule 10 with members 1 and 2,
    // rule 11 with 2. Adding g.program_m > 1 to the ON drops rule 11 for program 2, leaving 2|2.
    const std::pair<QString, const char *> cases[] = {
        {QStringLiteral("select a.program_id, g.program_n, g.program_m from velm_dbase..rule_program_basic a %1 "
                        "order by a.program_id, g.program_n")
             .arg(rules("left outer join", " and a.program_id = g.program_id")),
         "1|3|2 2|1|1 2|3|2 3|NULL|NULL 4|NULL|NULL 5|5|5 5|5|5"},
        {QStringLiteral("select a.program_id, g.program_n from velm_dbase..rule_program_basic a %1 "
                        "order by a.program_id, g.program_n")
             .arg(rules("inner join", " and a.program_id = g.program_id")),
         "1|3 2|1 2|3 3|NULL 4|NULL 5|5 5|5"},
        // With the values the WHERE pins, and a WHERE on the derived table's column.
        {QStringLiteral("select a.program_id, g.program_n from velm_dbase..rule_program_basic a %1 "
                        "where a.rule_year = 114 and a.dep_id = 'MA' and a.depyr_code = 'X' order by a.program_id, g.program_n")
             .arg(rules("left join", " and a.program_id = g.program_id")),
         "1|3 2|1 2|3 3|NULL"},
        {QStringLiteral("select a.program_id from velm_dbase..rule_program_basic a %1 where g.program_id is null "
                        "order by a.program_id")
             .arg(rules("left join", " and a.program_id = g.program_id")),
         "3 4"},
        // Without a comparison of f's column the rule without members still matches.
        {QStringLiteral("select a.program_id, g.program_n, g.program_id from velm_dbase..rule_program_basic a %1 "
                        "where a.program_id in (3, 4) order by a.program_id, g.program_id, g.program_n")
             .arg(rules("left join", "")),
         "3|3|1 3|1|2 3|3|2 4|2|NULL"},
        {QStringLiteral("select a.program_id, g.program_n from velm_dbase..rule_program_basic a %1 "
                        "where a.program_id in (3, 4) order by a.program_id, g.program_id, g.program_n")
             .arg(rules("inner join", "")),
         "3|3 3|1 3|3 4|NULL"},
        // The enclosing query's rows that the ON leaves out entirely.
        {QStringLiteral("select a.program_id, g.program_m from velm_dbase..rule_program_basic a %1 "
                        "and g.program_m > 1 order by a.program_id")
             .arg(rules("left join", " and a.program_id = g.program_id")),
         "1|2 2|2 3|NULL 4|NULL 5|5 5|5"},
    };
    for (const auto &[batch, expected] : cases)
        EXPECT_EQ(query(batch).join(u' ').toStdString(), expected) << batch.toStdString();
    // A select list taking rule_year from both e and f gives g that column twice, and the query is
    // refused with the column and alias named.
    EXPECT_EQ(error(QStringLiteral("select g.program_id from velm_dbase..rule_program_basic a left join (select "
                                   "e.rule_year, f.rule_year, f.program_id from velm_dbase..rule_program_selmas e "
                                   "join velm_dbase..rule_program_seldet f on e.program_selmas_id = f.program_selmas_id) g "
                                   "on a.program_id = g.program_id")),
              QStringLiteral("The column 'rule_year' was specified multiple times for 'g'."));
}

// A join on either side of a join joins as a whole: the inner join's ON
// sees only its own tables, and the outer join keeps or extends its rows
// together, in parentheses or with the ON clauses one after the other.
TEST_F(TsqlRows, NestedJoinsJoinAsAWhole)
{
    // Q's tag codes no item, so the RIGHT and FULL joins have a tag row left unmatched.
    for (const char *tag : {"'A', 'x'", "'B', 'y'", "'Q', 'z'"})
        run(QStringLiteral("insert into velm_dbase..tag (item_code, label) values (%1)").arg(QLatin1String(tag)));
    // x and X both equal tag label x under the collation, so A pairs with keyed ids 1 and 3; z
    // finds id 2 and y finds none.
    for (const char *keyed : {"1, 'x'", "2, 'z'", "3, 'X'"})
        run(QStringLiteral("insert into velm_dbase..keyed (id, name) values (%1)").arg(QLatin1String(keyed)));
    // In the second case B's tag y drops out of the inner join before the LEFT JOIN, so B gets
    // NULL in every column; joining item and tag first, as in the fourth case, keeps B|y|NULL. In
    // the three-level case keyed id 1 finds ident 3 (B) and id 3 finds no ident 5, so j.code is
    // not null removes (x, 3) from the middle join only. The i.name reference fails because the
    // inner ON sees only tag and keyed.
    check({
        {"select a.x from (select 1 as x) a left join ((select 1 as x, 2 as y) b join (select 2 as y) c on b.y = c.y) "
         "on a.x = b.x",
         {"1"}},
        {"select i.code, t.label, k.id from velm_dbase..item i left join (velm_dbase..tag t inner join velm_dbase..keyed k "
         "on k.name = t.label) on t.item_code = i.code",
         {"C|NULL|NULL", "A|x|1", "A|x|3", "B|NULL|NULL", "D|NULL|NULL"}},
        {"select i.code, t.label, k.id from velm_dbase..item i left join velm_dbase..tag t inner join velm_dbase..keyed k "
         "on k.name = t.label on t.item_code = i.code",
         {"C|NULL|NULL", "A|x|1", "A|x|3", "B|NULL|NULL", "D|NULL|NULL"}},
        {"select i.code, t.label, k.id from (velm_dbase..item i join velm_dbase..tag t on t.item_code = i.code) "
         "left join velm_dbase..keyed k on k.name = t.label",
         {"A|x|1", "A|x|3", "B|y|NULL"}},
        {"select i.code, t.label, k.id from velm_dbase..item i right join (velm_dbase..tag t left join velm_dbase..keyed k "
         "on k.name = t.label) on t.item_code = i.code order by t.label, k.id",
         {"A|x|1", "A|x|3", "B|y|NULL", "NULL|z|2"}},
        {"select i.code, t.label, k.id from velm_dbase..item i full join (velm_dbase..tag t join velm_dbase..keyed k "
         "on k.name = t.label) on t.item_code = i.code order by i.code, k.id",
         {"NULL|z|2", "A|x|1", "A|x|3", "B|NULL|NULL", "C|NULL|NULL", "D|NULL|NULL"}},
        {"select i.code, t.label from velm_dbase..item i cross join (velm_dbase..tag t cross join velm_dbase..keyed k) "
         "where k.id = 2 and i.code = 'A'",
         {"A|x", "A|y", "A|z"}},
        {"select i.code, t.label from velm_dbase..item i join velm_dbase..tag t cross join velm_dbase..keyed k "
         "on k.id = 2 and t.item_code = i.code",
         {"A|x", "B|y"}},
        // Three levels: the innermost LEFT JOIN's unmatched key drops out of the middle join only.
        {"select i.code, t.label, k.id, j.code from velm_dbase..item i left join (velm_dbase..tag t inner join "
         "(velm_dbase..keyed k left join velm_dbase..item j on j.ident = k.id + 2) on k.name = t.label and j.code is not null) "
         "on t.item_code = i.code where i.code in ('A', 'B')",
         {"A|x|1|B", "B|NULL|NULL|NULL"}},
        {"select * from velm_dbase..keyed k join (velm_dbase..tag t cross join velm_dbase..keyed k2) "
         "on k2.id = k.id and t.item_code = 'Q' where k.id = 2",
         {"2|z|Q|z|1|2|z"}},
        {"select t.item_code, count(k.id) from velm_dbase..item i join (velm_dbase..tag t left join velm_dbase..keyed k "
         "on k.name = t.label) on t.item_code = i.code group by t.item_code order by 1",
         {"A|2", "B|0"}},
        {"select 1 from velm_dbase..item i left join (velm_dbase..tag t join velm_dbase..keyed k on k.name = i.name) "
         "on t.item_code = i.code",
         {}, "The multi-part identifier \"i.name\" could not be bound."},
        {"select 1 from velm_dbase..item t left join (velm_dbase..tag t join velm_dbase..keyed k on k.id = 1) on 1 = 1", {},
         "The correlation name 't' is specified multiple times in a FROM clause."},
        {"select 1 from velm_dbase..item i join velm_dbase..tag t join velm_dbase..keyed k on k.id = 1", {},
         "Incorrect syntax near '1'."},
    });
}

// D held ident 4, the highest; E still gets 5, and after every row is deleted F gets 6, so values
// continue past every one given before.
TEST_F(TsqlRows, IdentityNeverReusesAValue)
{
    run("delete from velm_dbase..item where code = 'D'");
    run("insert into velm_dbase..item (code) values ('E')");
    EXPECT_EQ(query("select ident, code from velm_dbase..item order by ident"),
              (QStringList{"1|C", "2|A", "3|B", "5|E"}));
    run("delete from velm_dbase..item");
    run("insert into velm_dbase..item (code) values ('F')");
    EXPECT_EQ(query("select max(ident) as str_ident from velm_dbase..item"), QStringList{"6"});
    // The identity column takes no value from an INSERT or an UPDATE; each gives its own message.
    EXPECT_EQ(error("insert into velm_dbase..item (ident, code) values (9, 'G')"),
              "Cannot insert explicit value for identity column in table 'item' when IDENTITY_INSERT is set to OFF.");
    EXPECT_EQ(error("update velm_dbase..item set ident = 9"), "Cannot update identity column 'ident'.");
}

} // namespace
