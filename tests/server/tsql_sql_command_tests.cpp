#include "tests/support/server_process.h"

#include <gtest/gtest.h>

namespace {

// kestrova-server sql --data DIR: one batch from stdin as an open request.
TEST(SqlCommand, PrintsTheResultSetOrTheServerError)
{
    ServerProcess server;
    server.init();
    server.runChecked({QStringLiteral("sql")},
                      "insert into velm_dbase..sub_class (class_id, short_name, college, dep_level) "
                      "values ('MA__', '數學系', NULL, 11)\n"
                      "insert into velm_dbase..sub_class (class_id, short_name, college, dep_level) "
                      "values ('PH__', 'tab\there', 'line\nbreak', 12)");

    const ServerProcess::Outcome rows = server.sql(QStringLiteral(
        "select class_id, short_name, college, dep_level from velm_dbase..sub_class order by dep_level"));
    EXPECT_EQ(rows.exitCode, 0);
    EXPECT_EQ(rows.out, QStringLiteral("class_id\tshort_name\tcollege\tdep_level\n"
                                       "MA__\t數學系\tNULL\t11\n"
                                       "PH__\ttab\\there\tline\\nbreak\t12\n"));
    EXPECT_EQ(rows.err, QString());

    const ServerProcess::Outcome empty = server.sql(QStringLiteral("select class_id from velm_dbase..sub_class where 1 = 0"));
    EXPECT_EQ(empty.out, QStringLiteral("class_id\n"));

    const ServerProcess::Outcome none = server.sql(QStringLiteral("update velm_dbase..sub_class set dep_level = 1 where 1 = 0"));
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, QString());

    const ServerProcess::Outcome failed = server.sql(QStringLiteral("select * from velm_dbase..nothing"));
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.out, QString());
    EXPECT_EQ(failed.err, QStringLiteral("Invalid object name 'velm_dbase..nothing'.\n"));
}

} // namespace
