#include "middleware/client_dataset.h"
#include "middleware/client_errors.h"
#include "middleware/client_socket.h"
#include "server_fixture.h"
#include "tests/support/server_process.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

// The binary itself: admin commands, serve, and a log-in over the real wire.
TEST(ServerProcess, ServesLogInsForAccountsAddedThroughTheCommand)
{
    ServerProcess server;
    server.addAccount("alice", QString::fromUtf8("pässwörd 學"));
    EXPECT_EQ(server.run({"account", "list"}).out, "alice\n");
    EXPECT_EQ(QFileInfo(server.dataDir() + "/accounts.json").permissions() & (QFile::ReadGroup | QFile::ReadOther),
              QFileDevice::Permissions());
    EXPECT_NE(server.run({"account", "add", "alice"}, "again\n").exitCode, 0);
    server.start();
    ASSERT_NE(server.port(), 0);

    ClientSocket socket;
    socket.SetAddress(server.address());
    socket.SetPort(server.port());
    socket.SetUserName("alice");
    socket.SetPassword(QString::fromUtf8("pässwörd 學"));
    socket.SetApplicationName("Pelmora_asta");
    socket.SetApplicationVersion("1.0.6.15");
    QSignalSpy coded(&socket, &ClientSocket::OnCodedMessage);
    socket.SetActive(true);
    ASSERT_TRUE(wait_until([&] { return socket.Active(); })) << server.serverLog().toStdString();
    EXPECT_TRUE(wait_until([&] { return !coded.isEmpty(); }));
    EXPECT_EQ(coded.value(0).value(0).toInt(), 5000);

    server.stop();
    EXPECT_TRUE(wait_until([&] { return !socket.Active(); }));
    ClientDataSet data(&socket, "q_tmp");
    data.SetSQL("select 1");
    EXPECT_THROW(data.Open(), ConnectionError);
    const QString log = server.serverLog();
    EXPECT_TRUE(log.contains("log-in accepted for account 'alice'")) << log.toStdString();
    EXPECT_FALSE(log.contains(QString::fromUtf8("pässwörd")));
}

TEST(ServerProcess, RunsBatchesOfTheInterpreterOverTheWireAndThroughSql)
{
    ServerProcess server;
    server.init();
    server.addAccount("alice", "pw");
    server.start();

    ClientSocket socket;
    socket.SetAddress(server.address());
    socket.SetPort(server.port());
    socket.SetUserName("alice");
    socket.SetPassword("pw");
    socket.SetApplicationName("Pelmora_asta");
    socket.SetApplicationVersion("1.0.6.15");
    socket.SetActive(true);
    ASSERT_TRUE(wait_until([&] { return socket.Active(); })) << server.serverLog().toStdString();

    ClientDataSet data(&socket, "q_tmp");
    data.SetSQL(QString::fromUtf8("select 1 as x, '學程' as y, null as z"));
    data.Open();
    ASSERT_EQ(data.RecordCount(), 1);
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
    EXPECT_EQ(rows.out, QString::fromUtf8("x\ty\tz\n1\t學程\tNULL\n"));
    const ServerProcess::Outcome error = server.sql("select * from nowhere");
    EXPECT_EQ(error.exitCode, 1);
    EXPECT_EQ(error.err.trimmed(), "Invalid object name 'nowhere'.");
}

TEST(ServerProcess, RefusesBadCommandLines)
{
    ServerProcess server;
    const QList<QStringList> bad = {
        {"serve", "--listen", "nowhere:1"},
        {"serve", "--listen", "127.0.0.1:70000"},
        {"serve"},
        {"account", "add"},
        {"account", "rename", "x"},
        {"account", "list", "--password", "x"},
        {"no-such-command"},
    };
    for (const QStringList &arguments : bad)
        EXPECT_EQ(server.run(arguments).exitCode, 2) << arguments.join(' ').toStdString();
    EXPECT_NE(server.run({"account", "remove", "nobody"}).exitCode, 0);
}
