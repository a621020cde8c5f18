/*
 * Checks the SeededServer fixture: each instance serves its own port over a private copy of the
 * demo-seeded store, reset() brings the demo rows back, and query returns column names and rows as
 * text.
 */
#include "tests/support/seeded_server.h"

#include <gtest/gtest.h>

namespace {

TEST(SeededServerFixture, EachInstanceStartsFromItsOwnCopyOfTheDemoRows)
{
    SeededServer first;
    SeededServer second;
    EXPECT_GT(first.port(), 0);
    // Two live instances must have different ports, each above 0.
    EXPECT_NE(first.port(), second.port());

    first.query("delete from velm_dbase..rule_college_use");
    EXPECT_EQ(first.column("select count(*) from velm_dbase..rule_college_use"), QStringList{"0"});
    // The delete on the first instance leaves the second instance's 2 rows in place, so the stores
    // are separate copies.
    EXPECT_EQ(second.column("select count(*) from velm_dbase..rule_college_use"), QStringList{"2"});

    // After reset the first instance again reads the 2 seeded rows and still has a port above 0.
    first.reset();
    EXPECT_GT(first.port(), 0);
    EXPECT_EQ(first.column("select count(*) from velm_dbase..rule_college_use"), QStringList{"2"});
}

TEST(SeededServerFixture, HoldsTheDemoAccounts)
{
    SeededServer server;
    // The lines of account list, with empty ones dropped, are compared with the demo accounts as
    // sets by sorting both sides.
    QStringList listed = server.process().runChecked({"account", "list"}).out.split('\n', Qt::SkipEmptyParts);
    QStringList expected = SeededServer::demoAccounts();
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
}

TEST(SeededServerFixture, QueryGivesColumnsNullsAndMultiLineTextsUnchanged)
{
    SeededServer server;
    const SeededServer::Rows result = server.query(
        "select rule_year, gc_must_credit, convert(varchar(8000), rule_engmemo) as memo "
        "from velm_dbase..rule_basic_definition");
    EXPECT_EQ(result.columns, (QStringList{"rule_year", "gc_must_credit", "memo"}));
    ASSERT_EQ(result.rows.size(), 1);
    // A NULL comes back as the text "NULL", and the memo keeps its two line breaks. An unknown
    // table makes query throw std::runtime_error.
    EXPECT_EQ(result.rows[0][1], "NULL");
    EXPECT_EQ(result.rows[0][2], "1. Students must complete the Basic Science Program.\n"
                                 "2. Two of the three elective programs.\n"
                                 "3. The department's minimum: 128 credits.");
    EXPECT_THROW(server.query("select * from velm_dbase..no_such_table"), std::runtime_error);
}

} // namespace
