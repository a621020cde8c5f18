/*
 * Runs the server binary as a child process through ServerProcess and checks it from outside:
 * account commands on its data directory, log-ins and batches over the wire, the `sql` command,
 * exit codes for bad command lines, and that the server dies with the process that started it.
 * LoggedInServerProcess starts a server with one account and logs a client in before each of its
 * tests, while the other tests build their own ServerProcess. server_of_ended_test_process forks a
 * child that owns the server, so the parent can end that child by a signal and then watch the
 * server's pid disappear.
 */
#include "middleware/client_dataset.h"
#include "middleware/client_errors.h"
#include "middleware/client_socket.h"
#include "server_fixture.h"
#include "tests/support/server_process.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A stand-in for a test process that started a fixture's server, ending by
// `ending` (SIGKILL from outside, or its own abort); returns the server's pid.
qint64 server_of_ended_test_process(int ending)
{
    // The pipe carries the server's pid from the child to the parent; any failure here returns 0,
    // which the caller's ASSERT_GT rejects.
    int channel[2];
    if (::pipe(channel) != 0)
        return 0;
    const pid_t test_process = ::fork();
    if (test_process == 0) {
        ::close(channel[0]);
        // A zero core limit keeps the child's abort from leaving a core dump.
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        ServerProcess server;
        server.start();
        const qint64 pid = server.serverPid();
        // For SIGABRT the child aborts right after sending the pid, and a short write also aborts,
        // so the parent then reads no pid; for SIGKILL it pauses until the parent kills it.
        if (::write(channel[1], &pid, sizeof pid) != sizeof pid || ending == SIGABRT)
            std::abort();
        ::pause();
        ::_exit(0);
    }
    ::close(channel[1]);
    qint64 pid = 0;
    // A failed fork or a short read leaves pid at 0.
    if (test_process < 0 || ::read(channel[0], &pid, sizeof pid) != sizeof pid)
        pid = 0;
    ::close(channel[0]);
    if (ending == SIGKILL)
        ::kill(test_process, SIGKILL);
    int status = 0;
    ::waitpid(test_process, &status, 0);
    // The child must have ended by the chosen signal, not by exiting; the raw status is printed on
    // failure.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == ending) << status;
    return pid;
}

// The client's log-in settings for an account of the server.
void set_up_client(ClientSocket &socket, const ServerProcess &server, const QString &account, const QString &password)
{
    socket.SetAddress(server.address());
    socket.SetPort(server.port());
    socket.SetUserName(account);
    socket.SetPassword(password);
    socket.SetApplicationName("Pelmora_asta");
    socket.SetApplicationVersion("1.0.6.15");
}

// A server process with one account, and a client logged in to it.
class LoggedInServerProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.init();
        server.addAccount("alice", "pw");
        server.start();
        set_up_client(socket, server, "alice", "pw");
        socket.SetActive(true);
        // Active turns true only once the log-in is done; the server's log is printed to show why
        // it did not.
        ASSERT_TRUE(wait_until([&] { return socket.Active(); })) << server.serverLog().toStdString();
    }

    ServerProcess server;
    ClientSocket socket;
};

} // namespace

// The binary itself: admin commands, serve, and a log-in over the real wire.
TEST(ServerProcess, ServesLogInsForAccountsAddedThroughTheCommand)
{
    ServerProcess server;
    server.addAccount("alice", QString::fromUtf8("pässwörd 學"));
    EXPECT_EQ(server.run({"account", "list"}).out, "alice\n");
    // The accounts file must be readable by neither group nor others.
    EXPECT_EQ(QFileInfo(server.dataDir() + "/accounts.json").permissions() & (QFile::ReadGroup | QFile::ReadOther),
              QFileDevice::Permissions());
    // Adding an account that already exists must fail.
    EXPECT_NE(server.run({"account", "add", "alice"}, "again\n").exitCode, 0);
    server.start();
    ASSERT_NE(server.port(), 0);

    ClientSocket socket;
    set_up_client(socket, server, "alice", QString::fromUtf8("pässwörd 學"));
    QSignalSpy coded(&socket, &ClientSocket::OnCodedMessage);
    socket.SetActive(true);
    ASSERT_TRUE(wait_until([&] { return socket.Active(); })) << server.serverLog().toStdString();
    EXPECT_TRUE(wait_until([&] { return !coded.isEmpty(); }));
    // The first argument of the first coded message after log-in is expected to be 5000.
    EXPECT_EQ(coded.value(0).value(0).toInt(), 5000);

    // After the server stops, the socket goes inactive and a new query throws ConnectionError.
    server.stop();
    EXPECT_TRUE(wait_until([&] { return !socket.Active(); }));
    ClientDataSet data(&socket, "q_tmp");
    data.SetSQL("select 1");
    EXPECT_THROW(data.Open(), ConnectionError);
    const QString log = server.serverLog();
    EXPECT_TRUE(log.contains("log-in accepted for account 'alice'")) << log.toStdString();
    EXPECT_FALSE(log.contains(QString::fromUtf8("pässwörd")));
}

TEST_F(LoggedInServerProcess, RunsBatchesOfTheInterpreterOverTheWireAndThroughSql)
{
    ClientDataSet data(&socket, "q_tmp");
    data.SetSQL(QString::fromUtf8("select 1 as x, '學程' as y, null as z"));
    data.Open();
    ASSERT_EQ(data.RecordCount(), 1);
    // "X" finds the field named "x", so lookup by name ignores case.
    EXPECT_EQ(data.FieldByName("X").AsInteger(), 1);
    EXPECT_EQ(data.FieldByName("y").AsString(), QString::fromUtf8("學程"));
    EXPECT_TRUE(data.FieldByName("z").IsNull());
    data.SetSQL("select * from nowhere");
    try {
        data.Open();
        FAIL() << "no error";
    } catch (const ServerError &e) {
        EXPECT_EQ(e.message(), "[ASTA SERVER ERROR]Invalid object name 'nowhere'.");
    }

    const ServerProcess::Outcome rows = server.sql(QString::fromUtf8("select 1 as x, '學程' as y, null as z"));
    EXPECT_EQ(rows.exitCode, 0) << rows.err.toStdString();
    // The sql command prints a tab-separated header and rows, with a null shown as NULL.
    EXPECT_EQ(rows.out, QString::fromUtf8("x\ty\tz\n1\t學程\tNULL\n"));
    const ServerProcess::Outcome error = server.sql("select * from nowhere");
    // A failing statement exits with 1, apart from the 2 that bad command lines get.
    EXPECT_EQ(error.exitCode, 1);
    EXPECT_EQ(error.err.trimmed(), "Invalid object name 'nowhere'.");
}

// A statement the interpreter refuses fails its own request only: the server
// lives and answers the same session's next one.
TEST_F(LoggedInServerProcess, AnswersAfterAUnionOfSelectsOfOtherWidthsInADerivedTable)
{
    ClientDataSet data(&socket, "q_tmp");
    data.SetSQL("select a.dep_id from (select rule_year, dep_id from velm_dbase..rule_program_basic union select 1) a "
                "where a.dep_id = 'P'");
    try {
        data.Open();
        FAIL() << "no error";
    } catch (const ServerError &e) {
        EXPECT_EQ(e.message(), "[ASTA SERVER ERROR]All queries combined using a UNION, INTERSECT or EXCEPT operator "
                               "must have an equal number of expressions in their target lists.");
    }
    // The table exists but is empty, so the count is 0, and the same session still answers after
    // the refused union.
    data.SetSQL("select count(*) as n from velm_dbase..rule_program_basic");
    data.Open();
    ASSERT_EQ(data.RecordCount(), 1);
    EXPECT_EQ(data.FieldByName("n").AsInteger(), 0);
    EXPECT_TRUE(server.running()) << server.serverLog().toStdString();
}

TEST(ServerProcess, RefusesBadCommandLines)
{
    ServerProcess server;
    // Each line is a usage error: a host that does not resolve, a port above 65535, no --listen, a
    // negative reader count, zero unread replies, a pause that is not a number, missing or extra
    // arguments, an unknown command.
    const QList<QStringList> bad = {
        {"serve", "--listen", "nowhere:1"},
        {"serve", "--listen", "127.0.0.1:70000"},
        {"serve"},
        {"serve", "--listen", "127.0.0.1:0", "--readers", "-1"},
        {"serve", "--listen", "127.0.0.1:0", "--unread-replies", "0"},
        {"serve", "--listen", "127.0.0.1:0", "--login-pause", "soon"},
        {"account", "add"},
        {"account", "rename", "x"},
        {"account", "list", "--password", "x"},
        {"no-such-command"},
    };
    for (const QStringList &arguments : bad)
        EXPECT_EQ(server.run(arguments).exitCode, 2) << arguments.join(' ').toStdString();
    // An unknown account is a failure but not a usage error, so only a nonzero code is required.
    EXPECT_NE(server.run({"account", "remove", "nobody"}).exitCode, 0);
}

// A fixture's server never outlives its test process, whichever way that ends.
TEST(ServerProcess, EndsWithATestProcessThatIsKilledOrAborts)
{
    // SIGKILL gives the child no chance to run any cleanup, while an abort ends it from inside.
    for (const int ending : {SIGKILL, SIGABRT}) {
        const qint64 server = server_of_ended_test_process(ending);
        ASSERT_GT(server, 0) << "the stand-in test process started no server";
        EXPECT_TRUE(wait_until([&] { return process_gone(server); })) << "server left running after signal " << ending;
    }
}
