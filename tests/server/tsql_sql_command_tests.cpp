/*
 * Runs the server's sql command as a separate process against an initialised data directory and
 * checks what it prints. A result set is a tab-separated heading followed by its rows on stdout,
 * with NULL for null values. The server's error goes to stderr, and exit code 1 follows a failed
 * statement or an unwritable stdout. Each test builds its own ServerProcess and calls init before
 * it sends any batch.
 */
#include "tests/support/server_process.h"

#include <gtest/gtest.h>

namespace {

// kestrova-server sql --data DIR: one batch from stdin as an open request.
TEST(SqlCommand, PrintsTheResultSetOrTheServerError)
{
    ServerProcess server;
    server.init();
    // Both inserts go in one stdin batch through runChecked. The second row holds a real tab and a
    // real newline in its values, so the printout below can show them escaped.
    server.runChecked({QStringLiteral("sql")},
                      "insert into velm_dbase..sub_class (class_id, short_name, college, dep_level) "
                      "values ('MA__', '數學系', NULL, 11)\n"
                      "insert into velm_dbase..sub_class (class_id, short_name, college, dep_level) "
                      "values ('PH__', 'tab\there', 'line\nbreak', 12)");

    const ServerProcess::Outcome rows = server.sql(QStringLiteral(
        "select class_id, short_name, college, dep_level from velm_dbase..sub_class order by dep_level"));
    EXPECT_EQ(rows.exitCode, 0);
    // Rows come ordered by dep_level, 11 then 12. The expected C++ text uses \\t and \\n, so the
    // output must hold a backslash and a letter rather than a tab or line break, which keeps one
    // line per row.
    EXPECT_EQ(rows.out, QStringLiteral("class_id\tshort_name\tcollege\tdep_level\n"
                                       "MA__\t數學系\tNULL\t11\n"
                                       "PH__\ttab\\there\tline\\nbreak\t12\n"));
    EXPECT_EQ(rows.err, QString());

    const ServerProcess::Outcome empty = server.sql(QStringLiteral("select class_id from velm_dbase..sub_class where 1 = 0"));
    EXPECT_EQ(empty.out, QStringLiteral("class_id\n"));

    // An update yields no result set, so nothing is printed, not even a heading. The exit code
    // stays 0 although no row was touched.
    const ServerProcess::Outcome none = server.sql(QStringLiteral("update velm_dbase..sub_class set dep_level = 1 where 1 = 0"));
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, QString());

    const ServerProcess::Outcome failed = server.sql(QStringLiteral("select * from velm_dbase..nothing"));
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.out, QString());
    EXPECT_EQ(failed.err, QStringLiteral("Invalid object name 'velm_dbase..nothing'.\n"));
}

// Every result set of the batch, procedures' included, each with its
// heading and a blank line between two; what came before a failed
// statement stays printed.
TEST(SqlCommand, PrintsEveryResultSetAndFailsWithAFailedStatement)
{
    ServerProcess server;
    server.init();
    const struct {
        const char *batch;
        const char *out;
        const char *err;
        int exitCode;
    } cases[] = {
        {"select 1 as a\nselect 2 as b\n", "a\n1\n\nb\n2\n", "", 0},
        {"select class_id from velm_dbase..sub_class where 1 = 0\n"
         "update velm_dbase..sub_class set dep_level = 1 where 1 = 0\n"
         "exec VELMCC_DB..velm_role_query 0, 1\n"
         "select 'x' as c, NULL as d",
         "class_id\n\nrole_name\n\nc\td\nx\tNULL\n", "", 0},
        {"select 1 as a\nselect 1 / 0 as b\nselect 3 as c", "a\n1\n", "Divide by zero error encountered.\n", 1},
    };
    for (const auto &c : cases) {
        const ServerProcess::Outcome outcome = server.sql(QString::fromUtf8(c.batch));
        EXPECT_EQ(outcome.out.toStdString(), c.out) << c.batch;
        EXPECT_EQ(outcome.err.toStdString(), c.err) << c.batch;
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.batch;
    }
}

// A result that cannot be written is no success.
TEST(SqlCommand, FailsWhenTheResultCannotBeWritten)
{
    ServerProcess server;
    server.init();
    QProcess sql;
    // Opening /dev/full succeeds, but every write to it fails, so the command cannot deliver its
    // result. It must report the failure on stderr and exit with 1, not claim success.
    sql.setStandardOutputFile(QStringLiteral("/dev/full"));
    sql.start(QStringLiteral(KESTROVA_SERVER_BINARY), {QStringLiteral("sql"), QStringLiteral("--data"), server.dataDir()});
    ASSERT_TRUE(sql.waitForStarted());
    sql.write("select 1 as a");
    sql.closeWriteChannel();
    ASSERT_TRUE(sql.waitForFinished(60000));
    EXPECT_EQ(sql.exitCode(), 1);
    EXPECT_EQ(sql.readAllStandardError().toStdString(), "Cannot write the result to stdout.\n");
}

} // namespace
