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
