/*
 * Runs client-shaped batches through the engine and checks their result sets, affected-row counts,
 * rollbacks and error texts. The batches mirror what the client sends. Keys are drawn through
 * ACADEMIC..pGetUniqueKey and given a year prefix, multi-statement transactions are guarded by
 * @@ERROR and @@ROWCOUNT checks that roll back and RETURN, and roles are read through a query
 * procedure. Other tests pin down the batch rules themselves: where an error stops a batch and
 * what it undoes, transaction nesting, variables and control flow, and the refusal of data
 * definition. One test opens StoreConnection directly to show that SQLite failures reach the
 * caller as the server's own messages.
 */
#include "server/tsql/sqlite_util.h"
#include "server/tsql/store_connection.h"
#include "tests/server/tsql_fixture.h"

#include <functional>
#include <sqlite3.h>

namespace {

// The add batch of a subject with its program row, as the client sends it:
// its own transaction, a check after each insert, the new key at the end.
QString keyBatch(const QString &year, const QString &secondCode)
{
    // With year '114' and a first draw of 1, @pkey becomes 114 * 10000000 + 1 = 1140000001. The
    // second insert copies @pkey but selects from keyed row 1, so without that row it touches
    // nothing, and the check rolls back and returns before the final select.
    return QStringLiteral(
               "BEGIN TRANSACTION\n"
               "declare @pkey int, @s1 int\n"
               "exec ACADEMIC..pGetUniqueKey 700,0, 1, @pkey output\n"
               "select @s1 = '%1'\n"
               "select @pkey=@s1*10000000+@pkey\n"
               "insert into velm_dbase..item (code, seq, made) values ('first', @pkey, getdate())\n"
               "IF (@@ERROR<>0) OR (@@ROWCOUNT<>1)\n"
               "BEGIN\n ROLLBACK TRANSACTION\n RETURN\nEND\n"
               "insert into velm_dbase..item (code, seq) select '%2', @pkey from velm_dbase..keyed where id = 1\n"
               "IF (@@ERROR<>0) OR (@@ROWCOUNT<>1)\n"
               "BEGIN\n ROLLBACK TRANSACTION\n RETURN\nEND\n"
               "COMMIT TRANSACTION\n"
               "select @pkey as pkey")
        .arg(year, secondCode);
}

class TsqlBatch : public TsqlTest {
protected:
    // Number of item rows, read back through a client query.
    qint64 items() { return scalar("select count(*) from velm_dbase..item").toLongLong(); }
};

TEST_F(TsqlBatch, KeyBatchCommitsWhenEveryStatementTouchedOneRow)
{
    run("insert into velm_dbase..keyed (id, name) values (1, 'one')");
    const BatchResult r = run(keyBatch("114", "second"));
    EXPECT_FALSE(r.rolledBack);
    EXPECT_EQ(r.columns, QStringList{"pkey"});
    EXPECT_EQ(rows(r), QStringList{"1140000001"});
    // Two rows are affected, one per insert; the key draw and the selects add nothing to the
    // count.
    EXPECT_EQ(r.rowsAffected, 2);
    EXPECT_EQ(query("select code, seq from velm_dbase..item"), (QStringList{"first|1140000001", "second|1140000001"}));
    // The next number of the series follows; another series starts at 1.
    EXPECT_EQ(rows(run(keyBatch("96", "third"))), QStringList{"960000002"});
    EXPECT_EQ(scalar("declare @pkey int exec ACADEMIC..pGetUniqueKey 710,4, 1, @pkey output select @pkey"), "1");
}

TEST_F(TsqlBatch, KeyBatchRollsBackAndReturnsWhenAStatementTouchedNoRow)
{
    // No keyed row: the second insert touches none, so the first is undone.
    const BatchResult r = run(keyBatch("114", "second"));
    EXPECT_TRUE(r.rolledBack);
    EXPECT_FALSE(r.hasResultSet); // RETURN came before the final select
    // Both inserts are gone: the first one had succeeded but was undone by the rollback.
    EXPECT_EQ(items(), 0);
    // The number drawn stays issued: the next batch gets the following one.
    run("insert into velm_dbase..keyed (id, name) values (1, 'one')");
    // The rolled-back batch used number 1, so this draw gets 2, giving 1140000002.
    EXPECT_EQ(rows(run(keyBatch("114", "second"))), QStringList{"1140000002"});
}

TEST_F(TsqlBatch, DeleteBatchUndoesEverythingWhenOneDeleteMissesItsRow)
{
    // The shape of the client's delete batches: a row and its dependants,
    // each delete checked to have removed exactly one row.
    const auto deleteBatch = [](int keyed) {
        return QStringLiteral("BEGIN TRANSACTION\n"
                              "delete from velm_dbase..item where code = 'master' and seq = 1\n"
                              "IF (@@ERROR<>0) OR (@@ROWCOUNT<>1)\nBEGIN\n ROLLBACK TRANSACTION\n RETURN\nEND\n"
                              "delete from velm_dbase..keyed where id = %1\n"
                              "IF (@@ERROR<>0) OR (@@ROWCOUNT<>1)\nBEGIN\n ROLLBACK TRANSACTION\n RETURN\nEND\n"
                              "COMMIT TRANSACTION")
            .arg(keyed);
    };
    run("insert into velm_dbase..item (code, seq) values ('master', 1)");
    run("insert into velm_dbase..keyed (id, name) values (7, 'detail')");
    // Keyed row 8 is missing, so the second delete touches no row, and the first delete of the
    // master row is rolled back with it.
    const BatchResult missed = engine->run(deleteBatch(8), false);
    EXPECT_TRUE(missed.rolledBack);
    EXPECT_EQ(items(), 1);
    const BatchResult done = engine->run(deleteBatch(7), false);
    EXPECT_FALSE(done.rolledBack);
    // Both deletes count toward rowsAffected, one row each.
    EXPECT_EQ(done.rowsAffected, 2);
    EXPECT_EQ(items(), 0);
    EXPECT_EQ(scalar("select count(*) from velm_dbase..keyed"), "0");
}

TEST_F(TsqlBatch, TheKeyFragmentsOfTheClient)
{
    // Series 710,6 starts fresh here: the first fragment draws 1 and the second draws 2. The third
    // draws 3 and computes 215 * 10000000 + 3, which is above the int maximum of 2147483647, so
    // the batch fails before its insert. Named arguments may come in any order, and database and
    // procedure names match without regard to case. A key passed without OUTPUT is refused, and so
    // is a call that stops before @count.
    check({
        {"declare @pkey int, @s1 int exec ACADEMIC..pGetUniqueKey 710,6, 1, @pkey output "
         "select @s1 = '110' select @pkey=@s1*10000000+@pkey select  pkey=@pkey",
         {"1100000001"}},
        {"declare @pkey int\ndeclare @s1 int\nexec ACADEMIC..pGetUniqueKey 710,6, 1, @pkey output\n"
         "set @s1 = 96\nselect @pkey=@s1*10000000+@pkey\nselect @pkey as pkey",
         {"960000002"}},
        {"declare @pkey int, @s1 int exec ACADEMIC..pGetUniqueKey 710,6, 1, @pkey output "
         "select @s1 = '215' select @pkey=@s1*10000000+@pkey "
         "insert into velm_dbase..item (seq) values (@pkey)",
         {},
         "Arithmetic overflow error converting expression to data type int."},
        {"declare @pkey int exec academic.dbo.pgetuniquekey @key = @pkey output, @system = 1, @series = 2, @count = 1 select @pkey", {"1"}},
        {"declare @pkey int exec ACADEMIC..pGetUniqueKey 700, 0, 1, @pkey", {}, "The formal parameter \"@key\" of procedure 'pGetUniqueKey' is an OUTPUT parameter, but the actual parameter passed is not a variable passed with OUTPUT."},
        {"exec ACADEMIC..pGetUniqueKey 700, 0", {}, "Procedure or function 'pGetUniqueKey' expects parameter '@count', which was not supplied."},
    });
    EXPECT_EQ(items(), 0); // the overflowing key wrote nothing
}

TEST_F(TsqlBatch, RoleQueryListsRolesOfVersionZeroInMemberOrder)
{
    run("insert into velmcc_db..prog_role (ident, ver_ident, role_name) values (1, 0, '課務組')");
    run("insert into velmcc_db..prog_role (ident, ver_ident, role_name) values (2, 0, '程式設計員')");
    run("insert into velmcc_db..prog_role (ident, ver_ident, role_name) values (3, 1, '課務組')");
    run("insert into velmcc_db..prog_role_member (ident, role_ident, user_ident) values (10, 2, 7)");
    run("insert into velmcc_db..prog_role_member (ident, role_ident, user_ident) values (11, 1, 7)");
    run("insert into velmcc_db..prog_role_member (ident, role_ident, user_ident) values (12, 3, 7)");
    // Only roles of version 0 held by user 7 come back, ordered by member ident. Member 10 points
    // at role 2 and member 11 at role 1, so role 2's name comes first; role 3 belongs to version 1
    // and is left out.
    const BatchResult r = run("exec VELMCC_DB..velm_role_query 0,7");
    EXPECT_EQ(r.columns, QStringList{"role_name"});
    EXPECT_EQ(rows(r), (QStringList{"程式設計員", "課務組"}));
    // A user with no roles still gets a result set, only an empty one.
    const BatchResult none = run("exec VELMCC_DB..velm_role_query 0,8");
    EXPECT_TRUE(none.hasResultSet);
    EXPECT_TRUE(none.rows.isEmpty());
}

TEST_F(TsqlBatch, AnErrorEndsTheBatchAndUndoesOnlyItsTransaction)
{
    // Outside a transaction the statements before the error stay done.
    EXPECT_EQ(error("insert into velm_dbase..item (code) values ('kept') "
                    "insert into velm_dbase..item (seq) values ('bad') "
                    "insert into velm_dbase..item (code) values ('never')"),
              "Conversion failed when converting the varchar value 'bad' to data type int.");
    // The error stopped the batch after 'kept', so 'never' was not inserted.
    EXPECT_EQ(query("select code from velm_dbase..item"), QStringList{"kept"});
    // Inside its transaction everything of the batch is undone.
    EXPECT_EQ(error("begin tran insert into velm_dbase..item (code) values ('undone') "
                    "insert into velm_dbase..item (seq) values ('bad') commit tran"),
              "Conversion failed when converting the varchar value 'bad' to data type int.");
    // The transaction's rollback also removed 'undone', and the pending commit never ran.
    EXPECT_EQ(query("select code from velm_dbase..item"), QStringList{"kept"});
    // A missing table is reported when its statement is reached.
    EXPECT_EQ(error("insert into velm_dbase..item (code) values ('before') select * from velm_dbase..gone"),
              "Invalid object name 'velm_dbase..gone'.");
    // 'before' ran ahead of the select on the missing table, which leaves two items with 'kept'.
    EXPECT_EQ(items(), 2);
    // A failing statement leaves no part of itself behind.
    run("insert into velm_dbase..keyed (id) values (1)");
    run("insert into velm_dbase..keyed (id) values (2)");
    // The division fails only on the row with id 2; both names still being NULL shows that the
    // change to id 1 was not kept either.
    EXPECT_EQ(error("update velm_dbase..keyed set name = case when id = 2 then convert(varchar, 1 / 0) else 'x' end"),
              "Divide by zero error encountered.");
    EXPECT_EQ(query("select id, name from velm_dbase..keyed"), (QStringList{"1|NULL", "2|NULL"}));
}

// What the store cannot run reaches the client in the server's words,
// never in SQLite's.
TEST_F(TsqlBatch, WhatTheStoreCannotRunGivesTheServersText)
{
    // The text the store gives when SQLite rejects a statement for going past its limits.
    const QString tooComplex = QStringLiteral("The query processor ran out of internal resources and could not produce a "
                                              "query plan. Please simplify the query.");

    // Returns the text of the thrown BatchError, or a marker text when nothing is thrown, so an
    // unexpected success shows up as a mismatch.
    const auto failure = [](const std::function<void()> &run) {
        try {
            run();
        } catch (const BatchError &e) {
            return e.text();
        }
        return QStringLiteral("(no error)");
    };
    const QString insert = QStringLiteral("insert into velm_dbase..item (code) values ('x')");
    // A store connection opened straight on the fixture's directory, without the engine's own
    // checks in front of it.
    tsql::StoreConnection store(dir.path());
    // More than SQLite takes (a batch is refused before, by the server's own
    // limits: tsql_limits_tests).
    EXPECT_EQ(failure([&] { store.prepare(QStringList(501, QStringLiteral("SELECT 1")).join(QStringLiteral(" UNION ALL "))); }),
              tooComplex);
    // Like the 501-term UNION ALL before it, 2001 result columns go just past a default SQLite
    // limit, and both map to the same text.
    EXPECT_EQ(failure([&] { store.prepare(QStringLiteral("SELECT ") + QStringList(2001, QStringLiteral("1")).join(QStringLiteral(", "))); }),
              tooComplex);
    // A statement compiled into SQL that SQLite does not take.
    EXPECT_EQ(failure([&] { store.prepare(QStringLiteral("SELECT FROM")); }),
              "Internal Query Processor Error: The query processor could not produce a query plan.");
    // A write lock that another connection holds past the wait.
    tsql::StoreConnection holder(dir.path());
    // BEGIN IMMEDIATE takes SQLite's write lock on the holder's connection and keeps it until the
    // ROLLBACK below.
    tsql::exec(holder.connection(), QStringLiteral("BEGIN IMMEDIATE"));
    // A zero busy timeout makes the store fail at once on the held lock instead of waiting for it.
    sqlite3_busy_timeout(store.connection(), 0);
    EXPECT_EQ(failure([&] { store.runBatch(insert, false, false); }), "Lock request time out period exceeded.");
    // Releasing the lock leaves the store writable for what follows.
    tsql::exec(holder.connection(), QStringLiteral("ROLLBACK"));
    // The store's own failure: a reader's connection refuses to write.
    tsql::StoreConnection reader(dir.path(), tsql::StoreConnection::Role::Reader);
    EXPECT_EQ(failure([&] { reader.runBatch(insert, false, false); }),
              "The server could not read or write its databases; the statement did not complete.");
}

TEST_F(TsqlBatch, TransactionsOfTheBatch)
{
    // Each case shows one rule. A batch may not end with its transaction open, and a COMMIT or
    // ROLLBACK needs a matching BEGIN. Nested BEGINs raise @@trancount to 2, and a transaction
    // name is accepted on BEGIN and COMMIT.
    check({
        {"begin transaction insert into velm_dbase..item (code) values ('x')", {},
         "The batch ended with its transaction still open (BEGIN TRANSACTION without COMMIT TRANSACTION); the transaction was rolled back."},
        {"commit transaction", {}, "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."},
        {"rollback tran", {}, "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."},
        {"begin tran begin tran select @@trancount commit tran commit tran", {"2"}},
        {"begin tran insert into velm_dbase..item (code) values ('y') rollback tran select count(*) from velm_dbase..item", {"0"}},
        {"begin tran t1 insert into velm_dbase..item (code) values ('z') commit transaction t1 select code from velm_dbase..item", {"z"}},
    });
    // A bare ROLLBACK undoes the delete, yet rowsAffected still counts the deleted row. The one
    // item left is 'z', the only row the cases above committed.
    const BatchResult r = engine->run("begin tran delete from velm_dbase..item rollback", false);
    EXPECT_TRUE(r.rolledBack);
    EXPECT_EQ(r.rowsAffected, 1);
    EXPECT_EQ(items(), 1);
}

TEST_F(TsqlBatch, VariablesAndControlFlow)
{
    // Assigning 'abcdef' to varchar(3) cuts it to 'abc' without error, and char(4) pads 'ab' with
    // spaces. A SELECT that assigns from no rows leaves the variable NULL. RETURN ends the batch,
    // so a later select yields nothing, and of two selects only the first one's rows are expected.
    check({
        {"declare @a int, @b varchar(3) select @a = 5, @b = 'abcdef' select @a, @b", {"5|abc"}},
        {"declare @c char(4) set @c = 'ab' select @c + '|'", {"ab  |"}},
        {"declare @n int = 4 select @n * 2", {"8"}},
        {"declare @a int if @a is null select 'null' else select 'set'", {"null"}},
        {"declare @a int set @a = 1 if @a = 1 begin select 'one' end else begin select 'other' end", {"one"}},
        {"if 1 = 2 select 'a' else if 2 = 2 select 'b' else select 'c'", {"b"}},
        {"if exists (select * from velm_dbase..item) select 'rows' else select 'empty'", {"empty"}},
        {"declare @a int select @a = seq from velm_dbase..item select isnull(@a, -1)", {"-1"}},
        {"select 1 return select 2", {"1"}},
        {"return select 2", {}},
        {"select 'first' select 'second'", {"first"}},
        {"insert into velm_dbase..item (code) values ('a') select @@rowcount", {"1"}},
        {"update velm_dbase..item set seq = 1 where code = 'none' select @@rowcount, @@error", {"0|0"}},
        {"declare @a int select @a = 1, code from velm_dbase..item", {}, "A SELECT statement that assigns a value to a variable must not be combined with data-retrieval operations."},
        {"set nocount on select 'quiet'", {"quiet"}},
        {"if 1 select 1", {}, "An expression of non-boolean type specified in a context where a condition is expected, near '1'."},
    });
    // The last row read gives a SELECT @v = its value.
    run("insert into velm_dbase..item (code, seq) values ('b', 2)");
    run("insert into velm_dbase..item (code, seq) values ('c', 3)");
    // Rows read in the order 2, 3 leave @s at 3, the value of the last row.
    EXPECT_EQ(scalar("declare @s int select @s = seq from velm_dbase..item order by seq select @s"), "3");
}

TEST_F(TsqlBatch, DataDefinitionIsRefusedToClients)
{
    // Data definition through the client path is refused with the database named as the statement
    // writes it, even when another statement comes before it.
    EXPECT_EQ(error("create table velm_dbase..evil (a int)"), "CREATE TABLE permission denied in database 'velm_dbase'.");
    EXPECT_EQ(error("create index ix on velm_dbase..item (code)"), "CREATE INDEX permission denied in database 'velm_dbase'.");
    EXPECT_EQ(error("select 1 create table academic..evil (a int)"), "CREATE TABLE permission denied in database 'academic'.");
}

} // namespace
