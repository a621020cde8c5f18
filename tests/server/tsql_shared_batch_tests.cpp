/*
 * Checks that batches differing only in their literals, which share one compiled batch, still each
 * get their own values, widths, aliases and grouping. SetUp adds three item rows, A/one/1, B/two/2
 * and C/three/3. The check() entries run in order, so the second of each pair runs the first one's
 * compiled batch.
 */
#include "tests/server/tsql_fixture.h"

namespace {

// Batches that differ only in their literals share one compiled batch;
// each must still give what it would give alone.
class TsqlSharedBatch : public TsqlTest {
protected:
    void SetUp() override
    {
        TsqlTest::SetUp();
        run("insert into velm_dbase..item (code, name, seq) values ('A', 'one', 1)");
        run("insert into velm_dbase..item (code, name, seq) values ('B', 'two', 2)");
        run("insert into velm_dbase..item (code, name, seq) values ('C', 'three', 3)");
    }
};

// Each pair's expected rows differ, so a leaked value would show: seq = 2 or seq = 2 must give two
// once, ORDER BY 2 desc ties on the constant 'x' so column 1 sorts A, B, C, varchar(3) keeps abc
// of abcdef, and 2147483648, beyond the int range, still adds to 0 without overflow.
TEST_F(TsqlSharedBatch, EveryBatchGetsItsOwnLiterals)
{
    // Each pair has one shape; the second runs the first one's compiled batch.
    check({
        {"select name from velm_dbase..item where code = 'A'", {"one"}},
        {"select name from velm_dbase..item where code = 'b'", {"two"}},
        {"select name from velm_dbase..item where seq = 1 or seq = 3", {"one", "three"}},
        {"select name from velm_dbase..item where seq = 2 or seq = 2", {"two"}},
        {"select name from velm_dbase..item where seq = 2 or seq = 3", {"two", "three"}},
        {"select code, 'x' from velm_dbase..item order by 1 desc", {"C|x", "B|x", "A|x"}},
        {"select code, 'x' from velm_dbase..item order by 2 desc, 1", {"A|x", "B|x", "C|x"}},
        {"select code as 'first' from velm_dbase..item where seq = 1", {"A"}},
        {"declare @v varchar(3) set @v = 'abcdef' select @v", {"abc"}},
        {"declare @v varchar(5) set @v = 'abcdef' select @v", {"abcde"}},
        {"select top 1 code from velm_dbase..item order by seq", {"A"}},
        {"select top 2 code from velm_dbase..item order by seq", {"A", "B"}},
        {"select name from velm_dbase..item where name like 't%' group by name having count(*) > 0 order by name", {"three", "two"}},
        {"select name from velm_dbase..item where name like 'o%' group by name having count(*) > 0 order by name", {"one"}},
        {"select 2147483647 + 0", {"2147483647"}},
        {"select 2147483648 + 0", {"2147483648"}},
        {"select 1 + 1", {"2"}},
        {"select 1.5 + 1", {"2.5"}},
    });
    // Same shape with different aliases: the column names must come from each batch, c then d, not
    // from the shared compiled one.
    const BatchResult first = run("select code c from velm_dbase..item where seq = 1");
    const BatchResult second = run("select code d from velm_dbase..item where seq = 1");
    EXPECT_EQ(first.columns, QStringList{"c"});
    EXPECT_EQ(second.columns, QStringList{"d"});
}

TEST_F(TsqlSharedBatch, ColumnWidthsHoldForEveryValue)
{
    run("insert into velm_dbase..item (code) values ('short')");
    // 'short' fits item.code and the longer text exceeds its width, so the shared batch must check
    // the width for each new value rather than pass it because an earlier value fit.
    EXPECT_EQ(error("insert into velm_dbase..item (code) values ('far too long here')"), "String or binary data would be truncated.");
    run("insert into velm_dbase..item (kind) values ('ab')");
    run("insert into velm_dbase..item (kind) values ('abc')");
    // kind is padded to four characters, 'ab' to 'ab  ' and 'abc' to 'abc ', for both rows
    // inserted with the same shape.
    EXPECT_EQ(query("select kind + '|' from velm_dbase..item where kind is not null"), (QStringList{"ab  |", "abc |"}));
    // Comparing the int seq with 'x' must fail conversion, while '3' in the same shape converts to
    // 3 and matches.
    EXPECT_EQ(error("select name from velm_dbase..item where seq = 'x'"),
              "Conversion failed when converting the varchar value 'x' to data type int.");
    EXPECT_EQ(query("select name from velm_dbase..item where seq = '3'"), QStringList{"three"});
}

// The third entry has ':' in the select list and '-' in GROUP BY, so the two expressions differ
// and code is reported as ungrouped.
TEST_F(TsqlSharedBatch, EqualLiteralsStayOneExpression)
{
    // The GROUP BY names the same expression as the select list, so equal
    // literals must compile to one parameter; other values are another shape.
    check({
        {"select code + '-' from velm_dbase..item group by code + '-' order by 1", {"A-", "B-", "C-"}},
        {"select code + ':' from velm_dbase..item group by code + ':' order by 1", {"A:", "B:", "C:"}},
        {"select code + ':' from velm_dbase..item group by code + '-'", {}, "Column 'item.code' is invalid in the select list because it is not contained in either an aggregate function or the GROUP BY clause."},
    });
}

} // namespace
