#include "middleware/client_socket.h"
#include "server_fixture.h"
#include "wire/scram.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

void configure(ClientSocket &socket, quint16 port, const QString &account, const QString &password)
{
    socket.SetAddress("127.0.0.1");
    socket.SetPort(port);
    socket.SetUserName(account);
    socket.SetPassword(password);
    socket.SetApplicationName(InProcessServer::kApplication);
    socket.SetApplicationVersion(InProcessServer::kVersion);
}

} // namespace

class ClientSocketTest : public ::testing::Test {
protected:
    InProcessServer server;
    ClientSocket socket;
};

TEST_F(ClientSocketTest, TheVerdictComesBeforeTheConnectionCountsAsOpen)
{
    configure(socket, server.port(), InProcessServer::kAccount, InProcessServer::kPassword);
    QList<std::pair<bool, bool>> verdicts; // (verdict, Active() while it was reported)
    QObject::connect(&socket, &ClientSocket::OnLoginAttempt, [&](bool verdict) { verdicts.append({verdict, socket.Active()}); });
    QSignalSpy coded(&socket, &ClientSocket::OnCodedMessage);

    socket.SetActive(true);
    EXPECT_FALSE(socket.Active()); // connecting returns at once
    ASSERT_TRUE(wait_until([&] { return socket.Active(); }));
    ASSERT_EQ(verdicts.size(), 1);
    EXPECT_TRUE(verdicts[0].first);
    EXPECT_FALSE(verdicts[0].second);

    ASSERT_TRUE(wait_until([&] { return !coded.isEmpty(); }));
    EXPECT_EQ(coded.at(0).at(0).toInt(), 5000);
    EXPECT_FALSE(coded.at(0).at(1).toString().isEmpty());

    socket.SetActive(true); // already open: no second connection
    EXPECT_TRUE(socket.Active());
    socket.SetActive(false);
    EXPECT_FALSE(socket.Active());
    socket.SetActive(false); // no effect when closed
    EXPECT_FALSE(socket.Active());
}

TEST_F(ClientSocketTest, ARefusalIsReportedAndCloses)
{
    const QList<std::pair<QString, QString>> refusals = {
        {InProcessServer::kAccount, "wrong"},
        {"nobody", InProcessServer::kPassword},
        {QString::fromUtf8("a😀"), InProcessServer::kPassword}, // the code page cannot carry the account
    };
    for (const auto &[account, password] : refusals) {
        ClientSocket client;
        configure(client, server.port(), account, password);
        QSignalSpy verdicts(&client, &ClientSocket::OnLoginAttempt);
        client.SetActive(true);
        ASSERT_TRUE(wait_until([&] { return !verdicts.isEmpty(); })) << account.toStdString();
        EXPECT_FALSE(verdicts.at(0).at(0).toBool());
        EXPECT_FALSE(client.Active());
        wait_until([] { return false; }, 50);
        EXPECT_EQ(verdicts.size(), 1);
        EXPECT_FALSE(client.Active());
    }
}

TEST_F(ClientSocketTest, AWrongApplicationVersionIsRefused)
{
    configure(socket, server.port(), InProcessServer::kAccount, InProcessServer::kPassword);
    socket.SetApplicationVersion("1.0.6.16");
    QSignalSpy verdicts(&socket, &ClientSocket::OnLoginAttempt);
    socket.SetActive(true);
    ASSERT_TRUE(wait_until([&] { return !verdicts.isEmpty(); }));
    EXPECT_FALSE(verdicts.at(0).at(0).toBool());
    EXPECT_FALSE(socket.Active());
}

TEST_F(ClientSocketTest, AnUnreachableServerNeverOpens)
{
    QTcpServer placeholder; // take a free port, then release it
    ASSERT_TRUE(placeholder.listen(QHostAddress::LocalHost, 0));
    const quint16 port = placeholder.serverPort();
    placeholder.close();

    configure(socket, port, InProcessServer::kAccount, InProcessServer::kPassword);
    QSignalSpy verdicts(&socket, &ClientSocket::OnLoginAttempt);
    socket.SetActive(true);
    wait_until([] { return false; }, 200);
    EXPECT_FALSE(socket.Active());
    EXPECT_TRUE(verdicts.isEmpty());
    // The next attempt starts afresh.
    configure(socket, server.port(), InProcessServer::kAccount, InProcessServer::kPassword);
    socket.SetActive(true);
    EXPECT_TRUE(wait_until([&] { return socket.Active(); }));
}

// A server that does not know the account's keys but claims acceptance.
TEST(ClientSocketImpostor, AnAcceptanceWithoutTheServerSignatureIsRefused)
{
    QTcpServer impostor;
    ASSERT_TRUE(impostor.listen(QHostAddress::LocalHost, 0));
    QTcpSocket *peer = nullptr;
    wire::FrameReader reader;
    QObject::connect(&impostor, &QTcpServer::newConnection, [&] {
        peer = impostor.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, [&] {
            reader.append(peer->readAll());
            while (const auto frame = reader.next()) {
                if (frame->kind == wire::MessageKind::LoginStart) {
                    const auto start = wire::from_frame<wire::LoginStart>(*frame);
                    peer->write(wire::encode_message(wire::Challenge{"salt", 4096, start.clientNonce + "server"}, 0));
                } else {
                    peer->write(wire::encode_message(wire::Verdict{true, QByteArray(32, 'x')}, 0));
                }
            }
        });
    });

    ClientSocket socket;
    configure(socket, impostor.serverPort(), InProcessServer::kAccount, InProcessServer::kPassword);
    QSignalSpy verdicts(&socket, &ClientSocket::OnLoginAttempt);
    socket.SetActive(true);
    ASSERT_TRUE(wait_until([&] { return !verdicts.isEmpty(); }));
    EXPECT_FALSE(verdicts.at(0).at(0).toBool());
    EXPECT_FALSE(socket.Active());
}
