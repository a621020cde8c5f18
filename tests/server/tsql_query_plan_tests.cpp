/*
 * Checks that tsql::fullReads keeps, of a plan's steps, those that read more as the tables grow: a
 * table scan, an automatic index, and a derived table scanned after other loops, reported as read
 * for every row of those loops. Index searches, and derived tables or co-routines scanned first,
 * give nothing.
 */
#include "server/tsql/query_plan.h"

#include <gtest/gtest.h>

namespace {

// Plans as SQLite gives them (two spaces of indent per level) and the steps
// that read more as the tables grow.
TEST(TsqlQueryPlan, FullReadsAreTheStepsThatGrowWithTheTables)
{
    // Each case gives steps indented two spaces per level and the steps fullReads must return, in
    // order.
    const struct {
        const char *name;
        QStringList steps;
        QStringList reads;
    } cases[] = {
        {"a table read whole", {"SCAN t1", "SEARCH t2 USING INDEX ix (id=?)"}, {"SCAN t1"}},
        {"an index built for the statement",
         {"SEARCH t1 USING INDEX ix (id=?)", "SEARCH t2 USING AUTOMATIC COVERING INDEX (id=?)"},
         {"SEARCH t2 USING AUTOMATIC COVERING INDEX (id=?)"}},
        {"a derived table made once and read first",
         {"MATERIALIZE t3", "  SEARCH t1 USING INDEX ix (id=?)", "SCAN t3", "SEARCH t2 USING INDEX ix (id=?)"},
         {}},
        {"a derived table read whole for every row before it",
         {"MATERIALIZE t3", "  SEARCH t1 USING INDEX ix (id=?)", "SEARCH t2 USING INDEX ix (id=?)", "SCAN t3 LEFT-JOIN"},
         {"SCAN t3 LEFT-JOIN (for every row of the loops before it)"}},
        {"the arms of a union, each read first in its own query",
         {"CO-ROUTINE t4", "  CO-ROUTINE (subquery-2)", "    COMPOUND QUERY", "      LEFT-MOST SUBQUERY",
          "        SEARCH t1 USING INDEX ix (id=?)", "      UNION ALL", "        SEARCH t2 USING INDEX ix (id=?)",
          "  SCAN (subquery-2)", "SCAN t4", "SEARCH t5 USING INDEX ix (id=?)"},
         {}},
        {"a derived table read once inside another's making",
         {"MATERIALIZE t3", "  MATERIALIZE t2", "    SEARCH t1 USING INDEX ix (id=?)", "  SCAN t2",
          "SEARCH t4 USING INDEX ix (id=?)", "SCAN t3"},
         {"SCAN t3 (for every row of the loops before it)"}},
    };
    // In the last case SCAN t2 follows only its own MATERIALIZE and is left out, while SCAN t3
    // comes after the search of t4 and is reported.
    for (const auto &c : cases)
        EXPECT_EQ(tsql::fullReads({QString(), c.steps}), c.reads) << c.name;
}

} // namespace
