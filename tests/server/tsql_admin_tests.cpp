/*
 * Drives the engine's admin path, runAdmin, which may create tables and indexes, give identity
 * columns explicit values and carry one transaction across a script's GO-separated batches. The
 * client path may do none of the first of these. The fixture supplies an engine over a store
 * directory, plus helpers that run a client batch and give back its rows, one value or its error
 * text. The tests check that schema survives a reopen of the engine and that a failing or unclosed
 * script rolls back all it did, created tables included. They also check that bad definitions get
 * the server's own error texts.
 */
#include "tests/server/tsql_fixture.h"

namespace {

using TsqlAdmin = TsqlTest;

TEST_F(TsqlAdmin, ReopenedEngineKnowsTheTablesItCreated)
{
    run("insert into velm_dbase..item (code, credit, kind, made) values ('r1', '1.5', 'x', '2024-05-06')");
    // Dropping the engine before building a new one over the same directory makes the checks below
    // depend only on what the store kept.
    engine.reset();
    engine = std::make_unique<TsqlEngine>(dir.path());
    // The reopened engine still knows the column types: kind pads 'x' to its fixed width before
    // the '|', made reads back as a full datetime, and code is too short for a 16-character value.
    // The empty tag table still resolves, so tables without rows are known too.
    check({
        {"select ident, code, credit, kind + '|', made from VELM_DBASE..ITEM", {"1|r1|1.5|x   ||2024-05-06 00:00:00.000"}},
        {"insert into velm_dbase..item (code) values ('this is too long')", {}, "String or binary data would be truncated."},
        {"select label from velm_dbase..tag where 1 = 0", {}},
    });
    run("insert into velm_dbase..item (code) values ('r2')");
    // The identity counting survived the reopen as well: the next row gets 2, not 1.
    EXPECT_EQ(scalar("select max(ident) from velm_dbase..item"), "2");
}

TEST_F(TsqlAdmin, ScriptsRunBatchesSeparatedByGoAndMayHoldOneTransaction)
{
    // Separator lines match without regard to case or surrounding spaces, while 'go' inside a
    // value stays data. The transaction opened in the first batch is committed by the last one.
    engine->runAdmin("BEGIN TRANSACTION\n"
                     "insert into velm_dbase..keyed (id, name) values (1, 'a')\nGO\n"
                     "insert into velm_dbase..keyed (id, name) values (2, 'go')\n  go  \n"
                     "COMMIT TRANSACTION");
    EXPECT_EQ(query("select id, name from velm_dbase..keyed"), (QStringList{"1|a", "2|go"}));
    // A failing batch undoes the whole script's transaction and stops it.
    try {
        engine->runAdmin("BEGIN TRANSACTION\ninsert into velm_dbase..keyed (id) values (3)\nGO\n"
                         "insert into velm_dbase..keyed (id) values (1)\nGO\n"
                         "insert into velm_dbase..keyed (id) values (4)\nCOMMIT TRANSACTION");
        ADD_FAILURE() << "the duplicate key was accepted";
    } catch (const BatchError &e) {
        EXPECT_EQ(e.text(), "Violation of PRIMARY KEY constraint 'PK_keyed'. Cannot insert duplicate key in object 'dbo.keyed'.");
    }
    // The duplicate of id 1 aborted the script, so the row with id 3 from the batch before it was
    // undone too, and only the two committed rows remain.
    EXPECT_EQ(scalar("select count(*) from velm_dbase..keyed"), "2");
    // A script that ends with its transaction still open is an error, and its insert of 5 is
    // rolled back.
    EXPECT_THROW(engine->runAdmin("BEGIN TRANSACTION\ninsert into velm_dbase..keyed (id) values (5)\nGO\n"), BatchError);
    EXPECT_EQ(scalar("select count(*) from velm_dbase..keyed"), "2");
    // The admin path may give identities their values.
    engine->runAdmin("insert into velm_dbase..item (ident, code) values (40, 'seeded')");
    // The seeded 40 becomes the identity's last value, so the client insert after it gets 41.
    run("insert into velm_dbase..item (code) values ('next')");
    EXPECT_EQ(query("select ident, code from velm_dbase..item"), (QStringList{"40|seeded", "41|next"}));
}

TEST_F(TsqlAdmin, TablesMadeInARolledBackTransactionAreForgotten)
{
    engine->runAdmin("begin tran create table velm_dbase..fleeting (a int) rollback tran");
    EXPECT_EQ(error("select a from velm_dbase..fleeting"), "Invalid object name 'velm_dbase..fleeting'.");
    // The table created in the first batch is undone when the later batch's division by zero fails
    // the script.
    EXPECT_THROW(engine->runAdmin("begin tran\ncreate table velm_dbase..fleeting (a int)\nGO\nselect 1 / 0"), BatchError);
    EXPECT_EQ(error("select a from velm_dbase..fleeting"), "Invalid object name 'velm_dbase..fleeting'.");
    // Recreating the name with a different column succeeds, and the column list shows that neither
    // earlier definition was kept.
    engine->runAdmin("begin tran create table velm_dbase..fleeting (b varchar(2)) commit tran");
    EXPECT_EQ(run("select b from velm_dbase..fleeting").columns, QStringList{"b"});
}

TEST_F(TsqlAdmin, CreateTableChecksItsDefinition)
{
    const struct {
        const char *ddl;
        const char *error;
    } cases[] = {
        {"create table velm_dbase..item (a int)", "There is already an object named 'item' in the database."},
        {"create table velm_dbase..t (a int, A int)", "Column names in each table must be unique. Column name 'A' in table 't' is specified more than once."},
        {"create table velm_dbase..t (a money)", "Column, parameter, or variable #1: Cannot find data type money."},
        {"create table velm_dbase..t (a int identity, b int identity)", "Multiple identity columns specified for table 't'. Only one identity column per table is allowed."},
        {"create table nowhere..t (a int)", "Database 'nowhere' does not exist. Make sure that the name is entered correctly."},
    };
    // Each definition must be refused with exactly its text. The item table already exists in the
    // fixture's store, and column names compare without regard to case, so 'a' and 'A' clash.
    for (const auto &c : cases) {
        try {
            engine->runAdmin(QString::fromUtf8(c.ddl));
            ADD_FAILURE() << "accepted: " << c.ddl;
        } catch (const BatchError &e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.error)) << c.ddl;
        }
    }
    engine->runAdmin("create table velm_dbase..pair (a int not null, b varchar(3) not null, c int null, primary key (a, b))\n"
                     "create unique index ix_pair_c on velm_dbase..pair (c)");
    run("insert into velm_dbase..pair (a, b, c) values (1, 'x', 1)");
    // 'X ' duplicates 'x' in the key, so key comparison ignores both case and trailing spaces.
    EXPECT_EQ(error("insert into velm_dbase..pair (a, b) values (1, 'X ')"),
              "Violation of PRIMARY KEY constraint 'PK_pair'. Cannot insert duplicate key in object 'dbo.pair'.");
    EXPECT_EQ(error("insert into velm_dbase..pair (a, b, c) values (2, 'y', 1)"),
              "Cannot insert duplicate key row in object 'dbo.pair' with unique index 'ix_pair_c'.");
    // An index on a column the table lacks is refused.
    EXPECT_THROW(engine->runAdmin("create index ix_pair_b on velm_dbase..pair (nope)"), BatchError);
    try {
        // Index names clash regardless of case, and the message quotes the name as the new
        // statement gives it.
        engine->runAdmin("create index IX_PAIR_C on velm_dbase..pair (a)");
        ADD_FAILURE() << "a second index of the name was made";
    } catch (const BatchError &e) {
        EXPECT_EQ(e.text(), "The operation failed because an index or statistics with name 'IX_PAIR_C' already exists on table 'dbo.pair'.");
    }
}

} // namespace
