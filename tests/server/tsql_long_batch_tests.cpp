// A batch too long to keep compiled is checked whole, then compiled one
// statement at a time as it runs: it must give what the same batch gives
// short, errors and what stays done included.
#include "tests/server/tsql_fixture.h"

namespace {

// Runs each batch through the fixture's engine and adds two helpers for comparing a long batch
// with its short form and for seeing which writes stayed.
class TsqlLongBatch : public TsqlTest {
protected:
    // The codes of every item, sorted by code. An empty list shows that no insert stayed; sorting
    // makes the list independent of insert order.
    QStringList items() { return query("select code from velm_dbase..item order by code"); }

    // The rows a batch gives, or its error.
    QStringList outcome(const QString &batch)
    {
        // Unlike the fixture's run, a BatchError here is a result, not a test failure, so a batch
        // that must fail can still be compared with its twin.
        try {
            return rows(engine->run(batch, true));
        } catch (const BatchError &e) {
            // One row with the error text, so two failing batches are equal only when their texts
            // match.
            return {QStringLiteral("error: ") + e.text()};
        }
    }
};

// The batches cover literals with doubled quotes and N prefixes, variables truncated on
// assignment, IF, RETURN, @@rowcount, UNION with ORDER BY, and each kind of error: unknown table,
// unknown column, run-time and syntax.
TEST_F(TsqlLongBatch, GivesWhatTheShortBatchGives)
{
    run("insert into velm_dbase..item (code, seq, name) values ('A', 1, 'it''s'), ('B', 2, N'二')");
    const char *const batches[] = {
        "select code, seq from velm_dbase..item where seq in (1, 2) and name <> 'x' order by seq desc",
        "select name from velm_dbase..item where name = 'it''s' or name = N'二' order by 1",
        "declare @a int, @b varchar(3) select @a = 5, @b = 'abcdef' select @a, @b",
        "declare @n int = 4 if @n = 4 begin select 'four' end else select 'other'",
        "select 'first' select 'second'",
        "select 1 return select 2",
        "declare @s int select @s = seq from velm_dbase..item order by seq select @s, @@rowcount",
        "select code from velm_dbase..item where seq = 1 union select code from velm_dbase..item where seq = 2 order by code",
        "select count(*) from velm_dbase..gone",
        "select nothing from velm_dbase..item",
        "select 1 / 0",
        "select from",
    };
    // longer pushes the text past the length kept compiled, so each pair runs once as a whole and
    // once statement by statement.
    for (const char *batch : batches) {
        const QString text = QString::fromUtf8(batch);
        EXPECT_EQ(outcome(longer(text)), outcome(text)) << batch;
    }
}

// A compile error anywhere stops the whole batch: the insert written before the bad statement
// never runs, because the long batch is still checked whole first.
TEST_F(TsqlLongBatch, RunsNothingWhenALaterStatementDoesNotCompile)
{
    EXPECT_EQ(error(longer("insert into velm_dbase..item (code) values ('never') select nothing from velm_dbase..item")),
              "Invalid column name 'nothing'.");
    EXPECT_EQ(error(longer("insert into velm_dbase..item (code) values ('never') select from")), "Incorrect syntax near 'from'.");
    EXPECT_EQ(error(longer("insert into velm_dbase..item (code) values ('never') select @undeclared")),
              "Must declare the scalar variable \"@undeclared\".");
    // An empty list proves that none of the three 'never' inserts stayed.
    EXPECT_EQ(items(), QStringList{});
}

// Errors found while running leave earlier statements done. 'kept' stays after the conversion
// error, and the statement after it never runs. 'undone' goes with its rolled-back transaction.
// The unknown table is only found when its statement runs, so 'before' stays.
TEST_F(TsqlLongBatch, KeepsWhatRanBeforeARunTimeErrorAndUndoesItsTransaction)
{
    EXPECT_EQ(error(longer("insert into velm_dbase..item (code) values ('kept') insert into velm_dbase..item (seq) values ('bad') "
                           "insert into velm_dbase..item (code) values ('never')")),
              "Conversion failed when converting the varchar value 'bad' to data type int.");
    EXPECT_EQ(error(longer("begin tran insert into velm_dbase..item (code) values ('undone') select 1 / 0 commit tran")),
              "Divide by zero error encountered.");
    EXPECT_EQ(error(longer("insert into velm_dbase..item (code) values ('before') select * from velm_dbase..gone")),
              "Invalid object name 'velm_dbase..gone'.");
    // A transaction still open at the end is rolled back, so 'open' does not stay.
    EXPECT_EQ(error(longer("begin tran insert into velm_dbase..item (code) values ('open')")),
              "The batch ended with its transaction still open (BEGIN TRANSACTION without COMMIT TRANSACTION); the transaction "
              "was rolled back.");
    EXPECT_EQ(items(), (QStringList{"before", "kept"}));
}

// Many statements of few tokens: every one runs, in order.
TEST_F(TsqlLongBatch, RunsEveryOneOfManyStatements)
{
    // All 5000 inserts share one transaction and end with a query that checks them.
    QString batch = QStringLiteral("begin tran\n");
    for (int i = 0; i < 5000; ++i)
        batch += QStringLiteral("insert into velm_dbase..keyed (id) values (%1)\n").arg(i);
    batch += QStringLiteral("commit tran select count(*), min(id), max(id) from velm_dbase..keyed");
    // Guards that the generated text really is long; otherwise the test would only exercise the
    // short path.
    ASSERT_GT(batch.size(), 64 * 1024) << "not a long batch";
    // The count of 5000, with the least id 0 and the greatest 4999, shows every insert ran exactly
    // once.
    EXPECT_EQ(query(batch), QStringList{"5000|0|4999"});
}

} // namespace
