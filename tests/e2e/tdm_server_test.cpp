/*
 * End-to-end tests of TDM's log-in and requests against a real server process. TdmWithServer
 * starts that process once for the suite with two accounts, and SetUp points each fresh TDM at it.
 * ConnectionRelay sits between client and server when a test must count TCP connections. wait_for
 * pumps the event loop so that asynchronous closes and server messages can arrive before a check.
 * The last test starts and stops a process of its own to see what requests raise once the server
 * is gone.
 */
#include "core/tdm.h"
#include "middleware/client_errors.h"
#include "tests/support/server_process.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Relays loopback connections to the server and counts those still open,
// so a test can see the client close a connection.
class ConnectionRelay : public QObject {
public:
    // The listener takes any free loopback port, read back through port(). The handler drains
    // every pending socket because several connections can queue before the signal is handled.
    explicit ConnectionRelay(quint16 serverPort) : m_serverPort(serverPort)
    {
        m_listener.listen(QHostAddress::LocalHost);
        connect(&m_listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_listener.nextPendingConnection())
                relay(client);
        });
    }
    quint16 port() const { return m_listener.serverPort(); }
    int open() const { return m_open; }
    int accepted() const { return m_accepted; }

private:
    // m_open falls only when the client side disconnects, so it counts client connections not yet
    // closed; m_accepted only grows. The outbound socket is a Qt child of the client socket, so
    // deleting the client removes it too.
    void relay(QTcpSocket *client)
    {
        ++m_open;
        ++m_accepted;
        auto *server = new QTcpSocket(client);
        server->connectToHost(QHostAddress::LocalHost, m_serverPort);
        // Bytes are forwarded in each direction as they arrive, with no framing.
        connect(client, &QTcpSocket::readyRead, server, [client, server] { server->write(client->readAll()); });
        connect(server, &QTcpSocket::readyRead, client, [client, server] { client->write(server->readAll()); });
        // A close from the server end is passed on to the client, whose disconnected signal then
        // runs the counting lambda below.
        connect(server, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        connect(client, &QTcpSocket::disconnected, this, [this, client, server] {
            --m_open;
            server->disconnectFromHost();
            client->deleteLater();
        });
    }

    QTcpServer m_listener;
    quint16 m_serverPort;
    int m_open = 0;
    int m_accepted = 0;
};

// Processes events until done returns true or 5 seconds pass; returns false on timeout.
bool wait_for(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 5000);
}

class TdmWithServer : public ::testing::Test {
protected:
    // One process serves the whole suite, and init and both accounts must be in place before
    // start.
    static void SetUpTestSuite()
    {
        server = std::make_unique<ServerProcess>();
        server->init();
        server->addAccount(QStringLiteral("curric01"), QStringLiteral("first pass"));
        server->addAccount(QStringLiteral("dept02"), QStringLiteral("second pass"));
        server->start();
    }
    static void TearDownTestSuite() { server.reset(); }

    // Each test's TDM is pointed at the shared server directly; a test that needs the relay points
    // it again.
    void SetUp() override { dm.set_server(server->address(), server->port()); }

    static std::unique_ptr<ServerProcess> server;
    TDM dm;
};

// The static member's out-of-class definition. It holds a server only between the suite's set-up
// and tear-down.
std::unique_ptr<ServerProcess> TdmWithServer::server;

TEST_F(TdmWithServer, AcceptedLogInOpensTheConnectionAndKeepsTheServerMessage)
{
    ASSERT_TRUE(dm.connect_server(QStringLiteral("curric01"), QStringLiteral("first pass")));
    EXPECT_TRUE(dm.dcom1->Active());
    EXPECT_TRUE(dm.login_ok_for_test());
    // The server greets every accepted log-in with coded message 5000.
    EXPECT_TRUE(wait_for([&] { return !dm.server_msg_for_test().isEmpty(); }));

    dm.q_tmp.Close();
    dm.q_tmp.SetSQL(QStringLiteral("select 1 as a"));
    dm.q_tmp.Open();
    ASSERT_EQ(dm.q_tmp.RecordCount(), 1);
    EXPECT_EQ(dm.q_tmp.FieldByName(QStringLiteral("a")).AsInteger(), 1);
}

// Both refusals must end in under 2 seconds and leave the connection inactive. This shows
// connect_server returns on the server's answer rather than waiting out its deadline.
TEST_F(TdmWithServer, RefusedLogInEndsTheWaitAtTheVerdict)
{
    const struct {
        const char *name;
        const char *user;
        const char *password;
    } refusals[] = {
        {"wrong password", "curric01", "second pass"},
        {"unknown account", "nobody", "first pass"},
    };
    for (const auto &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(dm.connect_server(QString::fromUtf8(refusal.user), QString::fromUtf8(refusal.password)));
        EXPECT_FALSE(dm.login_ok_for_test()); // ended by the verdict, not by the deadline
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_FALSE(dm.dcom1->Active());
    }
}

TEST_F(TdmWithServer, WrongApplicationVersionIsRefused)
{
    dm.dcom1->SetApplicationVersion(QStringLiteral("1.0.6.14"));
    EXPECT_FALSE(dm.connect_server(QStringLiteral("curric01"), QStringLiteral("first pass")));
    EXPECT_FALSE(dm.login_ok_for_test());
}

TEST_F(TdmWithServer, SecondConnectClosesTheFirstAndUsesTheNewAccount)
{
    // The relay forwards to the shared server, so log-ins work as usual while its counters show
    // each TCP connection.
    ConnectionRelay relay(server->port());
    dm.set_server(server->address(), relay.port());

    ASSERT_TRUE(dm.connect_server(QStringLiteral("curric01"), QStringLiteral("first pass")));
    ASSERT_TRUE(wait_for([&] { return relay.open() == 1; }));

    ASSERT_TRUE(dm.connect_server(QStringLiteral("dept02"), QStringLiteral("second pass")));
    // Two accepted with one open shows a second connection was made and the first was closed.
    EXPECT_TRUE(wait_for([&] { return relay.accepted() == 2 && relay.open() == 1; }));

    // The new account's password alone decides: the old log-in does not linger.
    EXPECT_FALSE(dm.connect_server(QStringLiteral("dept02"), QStringLiteral("first pass")));
    // The refused log-in also closes its connection, leaving none open.
    EXPECT_TRUE(wait_for([&] { return relay.open() == 0; }));
    EXPECT_FALSE(dm.dcom1->Active());
}

TEST_F(TdmWithServer, FailingRequestRaisesTheServerTextAfterTheMarker)
{
    ASSERT_TRUE(dm.connect_server(QStringLiteral("curric01"), QStringLiteral("first pass")));
    // The same batch is first run directly on the server to get the exact error text the client
    // must carry.
    const QString batch = QStringLiteral("select * from velm_dbase..no_such_table");
    const QString serverText = server->sql(batch).err.trimmed();
    ASSERT_FALSE(serverText.isEmpty());

    dm.q_tmp.Close();
    dm.q_tmp.SetSQL(batch);
    try {
        dm.q_tmp.Open();
        FAIL() << "the request did not raise";
    } catch (const ServerError &e) {
        // The message is the fixed marker followed by the server's trimmed error text, with
        // nothing between them.
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("[ASTA SERVER ERROR]") + serverText);
    }
    // The connection stays usable after a server error.
    dm.q_tmp.SetSQL(QStringLiteral("select 1 as a"));
    EXPECT_NO_THROW(dm.q_tmp.Open());
}

TEST(TdmServerGone, RequestAfterTheServerWentAwayRaises)
{
    // A process of its own, so stopping it leaves the suite's shared server running.
    ServerProcess going;
    going.addAccount(QStringLiteral("curric01"), QStringLiteral("first pass"));
    going.start();
    TDM dm;
    dm.set_server(going.address(), going.port());
    ASSERT_TRUE(dm.connect_server(QStringLiteral("curric01"), QStringLiteral("first pass")));

    going.stop();
    // The client notices the loss asynchronously, so the test waits for Active() to turn false
    // before sending requests.
    EXPECT_TRUE(wait_for([&] { return !dm.dcom1->Active(); }));
    // Both a query (Open) and a command (ExecSQL), on two different data sets, must raise
    // ConnectionError.
    for (ClientDataSet *data : {&dm.q_tmp, &dm.q_program}) {
        SCOPED_TRACE(data->Name().toStdString());
        data->Close();
        data->SetSQL(QStringLiteral("select 1 as a"));
        EXPECT_THROW(data->Open(), ConnectionError);
        EXPECT_THROW(data->ExecSQL(), ConnectionError);
    }
}

} // namespace
