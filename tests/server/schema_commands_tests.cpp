/*
 * Runs the server's command-line program through ServerProcess and checks the init and demo-seed
 * commands by their exit codes and the text they write to stderr. Each test owns one
 * ServerProcess. Row counts are read back with the sql command, so a check sees what a later
 * process sees on the same store.
 */
#include "tests/support/server_process.h"

#include <gtest/gtest.h>

namespace {

// Runs a count(*) through the sql command and returns the output line after the first, which the
// checks take as the count under the n heading. QStringList::value gives an empty string when the
// output has fewer than two lines, so a missing count fails the comparison rather than crashing.
QString count_of(const ServerProcess &server, const char *table)
{
    const ServerProcess::Outcome outcome = server.sql(QStringLiteral("select count(*) as n from %1").arg(table));
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    return outcome.out.split('\n').value(1);
}

TEST(SchemaCommands, InitTwiceKeepsTheRowsOfTheFirst)
{
    ServerProcess server;
    const ServerProcess::Outcome first = server.runChecked({"init"});
    EXPECT_TRUE(first.err.contains("25 tables created")) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains("40 indexes created")) << first.err.toStdString();
    // This row is written before the second init so the test can show that a repeat init leaves
    // existing tables and their rows alone.
    server.runChecked({"sql"}, "insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) "
                               "values ('MA__', '2100114B0001', 'kept')");

    const ServerProcess::Outcome again = server.runChecked({"init"});
    // The second report counts 0 of 25 tables and 0 indexes as new, so a repeat init changes
    // nothing in the schema.
    EXPECT_TRUE(again.err.contains("0 tables created, 25 already in place with their rows, 0 indexes created"))
        << again.err.toStdString();
    EXPECT_EQ(count_of(server, "velm_dbase..rule_prt_tmp"), "1");
}

TEST(SchemaCommands, DemoSeedRefusesASecondLoadAndADirectoryWithoutTables)
{
    ServerProcess server;
    // With no tables in the store, demo-seed exits 1 and tells the user to run init first.
    const ServerProcess::Outcome uninitialised = server.run({"demo-seed"});
    EXPECT_EQ(uninitialised.exitCode, 1);
    EXPECT_TRUE(uninitialised.err.contains("run init")) << uninitialised.err.toStdString();

    server.init();
    server.seedDemo();
    const ServerProcess::Outcome second = server.run({"demo-seed"});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains("The demo seed was not loaded")) << second.err.toStdString();
    // Six user_data rows after the refused second load show that the refusal added nothing.
    EXPECT_EQ(count_of(server, "velmcc_db..user_data"), "6");
}

TEST(SchemaCommands, ExtraWordsAreAUsageError)
{
    ServerProcess server;
    for (const char *command : {"init", "demo-seed"}) {
        // A trailing extra word gives exit code 2 and the usage text, which is distinct from the
        // exit code 1 of a refused command.
        const ServerProcess::Outcome outcome = server.run({command, "now"});
        EXPECT_EQ(outcome.exitCode, 2) << command;
        EXPECT_TRUE(outcome.err.contains("usage:")) << command;
    }
}

} // namespace
