/*
 * Checks how the interpreter reads the names a batch writes. Tables are found in any case, with or
 * without dbo or brackets, and columns, aliases, variables and literals read as written in short
 * and long batches. Table hints are accepted without effect. Unknown names, syntax errors and
 * nesting too deep give SQL Server's own texts. Each test starts from the same one item and one
 * tag.
 */
#include "tests/server/tsql_fixture.h"

namespace {

// Every expected row here depends on the single item and tag that SetUp inserts.
class TsqlNames : public TsqlTest {
protected:
    void SetUp() override
    {
        // The base SetUp creates the engine and the schema, so it must run before the inserts.
        TsqlTest::SetUp();
        run("insert into velm_dbase..item (code, name, seq) values ('A1', 'first', 1)");
        // The tag's weight takes its default of 1, which is why the b.* cases expect A1|red|1.
        run("insert into velm_dbase..tag (item_code, label) values ('A1', 'red')");
    }
};

// The comma join followed by JOIN works only because b.item_code is the one name in ON. In the
// last case, ORDER BY code is the select-list column, since b's copy is renamed to other. Both
// cases turn into errors in UnknownNamesGiveTheServerTexts.
TEST_F(TsqlNames, TablesAreFoundInEveryWrittenFormAndCase)
{
    check({
        {"select code from velm_dbase..item", {"A1"}},
        {"select code from VELM_DBASE..ITEM", {"A1"}},
        {"select code from velm_dbase.dbo.item", {"A1"}},
        {"select code from [VELM_DBASE].[dbo].[item]", {"A1"}},
        {"select code from [velm_dbase]..[Item]", {"A1"}},
        {"select CODE from velm_dbase..item", {"A1"}},
        {"SELECT i.Code FROM velm_dbase..item I WHERE I.SEQ = 1", {"A1"}},
        {"select velm_dbase..item.code from velm_dbase..item", {"A1"}},
        {"select item.code from velm_dbase..item", {"A1"}},
        {"declare @X int set @x = 1 select code from velm_dbase..item where seq = @X", {"A1"}},
        {"SeLeCt IsNull(Max(seq), 0) from velm_dbase..item", {"1"}},
        {"select code, code from velm_dbase..item order by code", {"A1|A1"}},
        {"select b.label from velm_dbase..item a, velm_dbase..tag b join velm_dbase..item c on b.item_code = c.code "
         "where a.code = b.item_code", {"red"}},
        {"select a.code, b.code as other from velm_dbase..item a, velm_dbase..item b order by code", {"A1|A1"}},
    });
}

// A node keeps no text: what its name, alias, variable or literal says is
// read again where the batch writes it, in whichever form it is written,
// in a short batch (its literals bound from the batch's shape) and in a
// long one (bound as the compiler reads them).
TEST_F(TsqlNames, ColumnsAliasesAndLiteralsReadAsWrittenInEveryForm)
{
    // Quoted names escape ]] and "" inside them. A string can serve as an alias ('o''k', N'm' =),
    // and so can the forms n = code and code N. 'A1 ' and 'a1' match under the collation, 1.0 and
    // 0001 equal an int, and variable names ignore case and may hold $.
    const std::vector<Case> cases = {
        {"select [code] from velm_dbase..item", {"A1"}},
        {"select \"code\" from velm_dbase..item", {"A1"}},
        {"select [i].[Code] from velm_dbase..item i", {"A1"}},
        {"select i . code from velm_dbase..item i", {"A1"}},
        {"select i./* the column */code from velm_dbase..item i", {"A1"}},
        {"select [velm_dbase].[dbo].[item].[code] from velm_dbase..item", {"A1"}},
        {"select velm_dbase.dbo.item.code from velm_dbase..item", {"A1"}},
        {"select b.* from velm_dbase..tag b", {"A1|red|1"}},
        {"select [b].* from velm_dbase..tag b", {"A1|red|1"}},
        {"select b . * from velm_dbase..tag b", {"A1|red|1"}},
        {"select x.[a]]b] from (select code as [a]]b] from velm_dbase..item) x", {"A1"}},
        {"select x.\"a\"\"b\" from (select code as \"a\"\"b\" from velm_dbase..item) x", {"A1"}},
        {"select x.[o'k] from (select code as 'o''k' from velm_dbase..item) x", {"A1"}},
        {"select x.n from (select n = code from velm_dbase..item) x", {"A1"}},
        {"select x.[n] from (select code N from velm_dbase..item) x", {"A1"}},
        {"select x.m from (select N'm' = code from velm_dbase..item) x", {"A1"}},
        {"select 'it''s', N'it''s', '', N''", {"it's|it's||"}},
        {"select code from velm_dbase..item where name = 'fir' + 'st' and code in ('a1', 'A1 ')", {"A1"}},
        {"select code from velm_dbase..item where seq in (1.0, 0001) and seq = 1e0", {"A1"}},
        {"SELECT LEN('abc'), Upper('x'), CHARINDEX('b', 'abc')", {"3|X|2"}},
        {"declare @Long_Name$1 int set @long_name$1 = 1 select code from velm_dbase..item where seq = @LONG_NAME$1", {"A1"}},
    };
    // The short run binds literals from the batch's shape.
    check(cases);
    // The same cases rerun through longer, where literals are bound as the compiler reads them;
    // both paths must give the same rows.
    for (const Case &c : cases)
        EXPECT_EQ(query(longer(QString::fromUtf8(c.batch))), c.rows) << "long: " << c.batch;
}

// Both forms are accepted, WITH (NOLOCK) and the bare (nolock) after a table or an alias, in
// selects and in updates.
TEST_F(TsqlNames, TableHintsAreAcceptedAndIgnored)
{
    check({
        {"select code from velm_dbase..item (nolock)", {"A1"}},
        {"select a.code from velm_dbase..item a (nolock)", {"A1"}},
        {"select a.code from velm_dbase..item a with (nolock) join velm_dbase..tag b (nolock) on a.code = b.item_code", {"A1"}},
        {"select a.code from velm_dbase..item as a WITH (NOLOCK)", {"A1"}},
    });
    // The rowlock hint does not stop the update: seq changes from 1 to 2.
    run("update velm_dbase..item with (rowlock) set seq = 2 where code = 'A1'");
    EXPECT_EQ(scalar("select seq from velm_dbase..item"), "2");
}

TEST_F(TsqlNames, UnknownNamesGiveTheServerTexts)
{
    // In the seventh case a is not visible in the JOIN's ON, because b and c join first. The last
    // two ORDER BY cases fail where the earlier rename to other succeeded.
    check({
        {"select * from velm_dbase..missing", {}, "Invalid object name 'velm_dbase..missing'."},
        {"select * from nowhere..item", {}, "Invalid object name 'nowhere..item'."},
        {"select * from velm_dbase.other.item", {}, "Invalid object name 'velm_dbase.other.item'."},
        {"select nothing from velm_dbase..item", {}, "Invalid column name 'nothing'."},
        {"select a.code from velm_dbase..item b", {}, "The multi-part identifier \"a.code\" could not be bound."},
        {"select item.code from velm_dbase..item a", {}, "The multi-part identifier \"item.code\" could not be bound."},
        {"select b.label from velm_dbase..item a, velm_dbase..tag b join velm_dbase..item c on a.code = c.code", {},
         "The multi-part identifier \"a.code\" could not be bound."},
        {"select code from velm_dbase..item a, velm_dbase..item b", {}, "Ambiguous column name 'code'."},
        {"select a.code, b.code from velm_dbase..item a, velm_dbase..item b order by code", {}, "Ambiguous column name 'code'."},
        {"select * from velm_dbase..item a, velm_dbase..item b order by code", {}, "Ambiguous column name 'code'."},
        {"select @nothing", {}, "Must declare the scalar variable \"@nothing\"."},
        {"declare @a int declare @A int", {}, "The variable name '@A' has already been declared. Variable names must be unique within a query batch or stored procedure."},
        {"select nofunction(1)", {}, "'nofunction' is not a recognized built-in function name."},
        {"exec velm_dbase..no_such_procedure 1", {}, "Could not find stored procedure 'velm_dbase..no_such_procedure'."},
    });
}

TEST_F(TsqlNames, SyntaxErrorsNameTheTokenAndRunNothing)
{
    check({
        {"select from velm_dbase..item", {}, "Incorrect syntax near 'from'."},
        {"select code from", {}, "Incorrect syntax near 'from'."},
        {"select code velm_dbase..item", {}, "Incorrect syntax near '.'."},
        {"select 1 2", {}, "Incorrect syntax near '2'."},
        {"insert into velm_dbase..item (code) values ('x'", {}, "Incorrect syntax near 'x'."},
        {"select 'open", {}, "Unclosed quotation mark after the character string 'open'."},
    });
    // Nesting beyond what the server takes is refused, not run into the ground.
    const QString tooDeep = QStringLiteral("Some part of your SQL statement is nested too deeply. Rewrite the query or break it up into smaller queries.");
    // Nesting is measured the same way for parentheses, for a chain of binary pluses and for unary
    // minuses.
    EXPECT_EQ(error("select " + QString(5000, u'(') + "1" + QString(5000, u')')), tooDeep);
    EXPECT_EQ(error("select 1" + QString(" + 1").repeated(5000)), tooDeep);
    EXPECT_EQ(error("select " + QString("- ").repeated(5000) + "1"), tooDeep);
    // 500 pluses are already too deep, while 30 run and sum to 31 (1 plus thirty 1s); the limit
    // lies between the two.
    EXPECT_EQ(error("select 1" + QString(" + 1").repeated(500)), tooDeep);
    EXPECT_EQ(scalar("select 1" + QString(" + 1").repeated(30)), "31");
    // The insert before the bad statement never ran: the batch is checked first.
    EXPECT_EQ(error("insert into velm_dbase..item (code) values ('B2') select from"), "Incorrect syntax near 'from'.");
    // One row, SetUp's A1, so B2 was not inserted.
    EXPECT_EQ(scalar("select count(*) from velm_dbase..item"), "1");
}

} // namespace
