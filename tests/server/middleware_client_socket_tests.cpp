/*
 * Tests ClientSocket's log-in against the in-process server and against scripted servers. The
 * in-process tests check that the verdict (OnLoginAttempt) arrives before Active() turns true,
 * that a refusal gives exactly one false verdict and leaves the socket closed, and that an
 * unreachable port never opens. ScriptedServer splits incoming bytes into frames with a
 * FrameReader, answers a LoginStart through onStart and hands any other frame to onProof. With it,
 * the tests check that a handler may run the event loop while the verdict is reported, and that
 * the client refuses servers that cannot prove the keys or send a weak challenge. Each test calls
 * configure before SetActive(true) and waits with wait_until.
 */
#include "middleware/client_socket.h"
#include "server_fixture.h"
#include "wire/scram.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Connects only to loopback, so the tests reach only servers in this process. Application name and
// version come from InProcessServer, so a test that needs a mismatch overrides just one setter
// afterwards.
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

// Members are destroyed in reverse order, so the socket goes before the server it may still be
// connected to.
class ClientSocketTest : public ::testing::Test {
protected:
    InProcessServer server;
    ClientSocket socket;
};

TEST_F(ClientSocketTest, TheVerdictComesBeforeTheConnectionCountsAsOpen)
{
    configure(socket, server.port(), InProcessServer::kAccount, InProcessServer::kPassword);
    // Active() is sampled inside the handler, so the test can tell whether the verdict came before
    // or after the connection counted as open.
    QList<std::pair<bool, bool>> verdicts; // (verdict, Active() while it was reported)
    QObject::connect(&socket, &ClientSocket::OnLoginAttempt, [&](bool verdict) { verdicts.append({verdict, socket.Active()}); });
    QSignalSpy coded(&socket, &ClientSocket::OnCodedMessage);

    socket.SetActive(true);
    EXPECT_FALSE(socket.Active()); // connecting returns at once
    ASSERT_TRUE(wait_until([&] { return socket.Active(); }));
    ASSERT_EQ(verdicts.size(), 1);
    EXPECT_TRUE(verdicts[0].first);
    // The connection counts as open only after the handler has seen the verdict.
    EXPECT_FALSE(verdicts[0].second);

    ASSERT_TRUE(wait_until([&] { return !coded.isEmpty(); }));
    // The first coded message after a successful log-in is expected to carry code 5000 and some
    // text.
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
    // The refusals are a wrong password, an unknown account, and an account the code page cannot
    // encode.
    const QList<std::pair<QString, QString>> refusals = {
        {InProcessServer::kAccount, "wrong"},
        {"nobody", InProcessServer::kPassword},
        {QString::fromUtf8("a😀"), InProcessServer::kPassword}, // the code page cannot carry the account
    };
    for (const auto &[account, password] : refusals) {
        // A fresh client for each case, so each spy sees only that attempt.
        ClientSocket client;
        configure(client, server.port(), account, password);
        QSignalSpy verdicts(&client, &ClientSocket::OnLoginAttempt);
        client.SetActive(true);
        ASSERT_TRUE(wait_until([&] { return !verdicts.isEmpty(); })) << account.toStdString();
        EXPECT_FALSE(verdicts.at(0).at(0).toBool());
        EXPECT_FALSE(client.Active());
        // The predicate never holds, so this only runs the event loop for a while; a late second
        // verdict or a reopening would show up in the checks below.
        wait_until([] { return false; }, 50);
        EXPECT_EQ(verdicts.size(), 1);
        EXPECT_FALSE(client.Active());
    }
}

TEST_F(ClientSocketTest, AWrongApplicationVersionIsRefused)
{
    configure(socket, server.port(), InProcessServer::kAccount, InProcessServer::kPassword);
    // Differs from InProcessServer::kVersion, so the server refuses the log-in even though the
    // credentials are right.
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
    // Once closed, nothing should listen on the port, so connecting fails before any log-in frame
    // is exchanged.
    placeholder.close();

    configure(socket, port, InProcessServer::kAccount, InProcessServer::kPassword);
    QSignalSpy verdicts(&socket, &ClientSocket::OnLoginAttempt);
    socket.SetActive(true);
    wait_until([] { return false; }, 200);
    EXPECT_FALSE(socket.Active());
    // No verdict is reported, because no handshake took place.
    EXPECT_TRUE(verdicts.isEmpty());
    // The next attempt starts afresh.
    configure(socket, server.port(), InProcessServer::kAccount, InProcessServer::kPassword);
    socket.SetActive(true);
    EXPECT_TRUE(wait_until([&] { return socket.Active(); }));
}

// A log-in partner under the test's control: answers the log-in start and
// the proof through the given functions.
class ScriptedServer {
public:
    // onStart's result is encoded and written back at once. onProof is given the peer socket and
    // writes its own answer, so a test can delay it or make it up.
    std::function<wire::Challenge(const wire::LoginStart &)> onStart;
    std::function<void(QTcpSocket *, const wire::Proof &)> onProof;
    // Set for any frame that is not a LoginStart, so a test can tell whether the client got as far
    // as sending its proof.
    bool proofArrived = false;
    // The last accepted connection. It stays nullptr until a client connects, and the tests poll
    // its state to see whether the client hung up.
    QTcpSocket *peer = nullptr;

    ScriptedServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            peer = m_server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [this] {
                // m_reader keeps a partial frame between readyRead calls, so a frame split over
                // two reads is finished on the next one.
                m_reader.append(peer->readAll());
                while (const auto frame = m_reader.next()) {
                    if (frame->kind == wire::MessageKind::LoginStart) {
                        peer->write(wire::encode_message(onStart(wire::from_frame<wire::LoginStart>(*frame)), 0));
                    } else {
                        proofArrived = true;
                        onProof(peer, wire::from_frame<wire::Proof>(*frame));
                    }
                }
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
    wire::FrameReader m_reader;
};

TEST(ClientSocketScripted, AVerdictHandlerMayRunTheEventLoop)
{
    namespace scram = wire::scram;
    // Keys are derived from the real password, so this scripted server can build a server
    // signature the client will accept.
    const scram::StoredCredentials keys = scram::derive_credentials(InProcessServer::kPassword, "salt", 4096);
    ScriptedServer server;
    wire::LoginStart start;
    wire::Challenge challenge;
    server.onStart = [&](const wire::LoginStart &s) {
        start = s;
        // The server nonce extends the client's, as the client requires (see the third case of the
        // next test).
        challenge = wire::Challenge{keys.salt, keys.iterations, s.clientNonce + "server"};
        return challenge;
    };
    server.onProof = [&](QTcpSocket *peer, const wire::Proof &) {
        // The auth message is rebuilt from the values both sides exchanged, so the signature over
        // it proves knowledge of the server key.
        const QByteArray authMessage = scram::auth_message(start.account, start.clientNonce, challenge.nonce, keys.salt, keys.iterations);
        peer->write(wire::encode_message(wire::Verdict{true, scram::server_signature(keys.serverKey, authMessage)}, 0));
        // The welcome arrives while the verdict handler still runs.
        QTimer::singleShot(20, peer, [peer] { peer->write(wire::encode_message(wire::CodedMessage{5000, "hello"}, 0)); });
    };

    ClientSocket socket;
    configure(socket, server.port(), InProcessServer::kAccount, InProcessServer::kPassword);
    QSignalSpy coded(&socket, &ClientSocket::OnCodedMessage);
    // The handler runs a nested event loop until the coded message arrives, so the message reaches
    // the client while it is still reporting the verdict.
    QObject::connect(&socket, &ClientSocket::OnLoginAttempt, [&] { wait_until([&] { return !coded.isEmpty(); }, 1000); });
    socket.SetActive(true);
    ASSERT_TRUE(wait_until([&] { return socket.Active(); }));
    EXPECT_EQ(coded.size(), 1); // taken in turn, not as a break of the protocol
}

// Servers that do not know the account's keys, or ask for a weak proof.
TEST(ClientSocketScripted, NeitherAnUnprovenAcceptanceNorAWeakChallengeLogsIn)
{
    // iterations and prefixNonce shape the challenge. expectProof says whether the client should
    // answer it with a proof at all.
    struct Case {
        const char *name;
        quint32 iterations;
        bool prefixNonce;
        bool expectProof;
    };
    // Only the first case offers an acceptable challenge, so the client sends a proof and then
    // rejects the 32-byte made-up signature. The other two should be refused before any proof is
    // sent.
    const QList<Case> cases = {
        {"acceptance without the server signature", 4096, true, true},
        {"too few iterations", 1, true, false},
        {"nonce not extending the client's", 4096, false, false},
    };
    for (const Case &c : cases) {
        ScriptedServer impostor;
        impostor.onStart = [&](const wire::LoginStart &start) {
            // Without the prefix, the nonce starts with "other" and no longer extends the client
            // nonce.
            const QByteArray nonce = (c.prefixNonce ? start.clientNonce : QByteArray("other")) + "server";
            return wire::Challenge{"salt", c.iterations, nonce};
        };
        impostor.onProof = [](QTcpSocket *peer, const wire::Proof &) {
            // An acceptance whose signature is 32 'x' bytes, not one computed from the keys.
            peer->write(wire::encode_message(wire::Verdict{true, QByteArray(32, 'x')}, 0));
        };

        ClientSocket socket;
        configure(socket, impostor.port(), InProcessServer::kAccount, InProcessServer::kPassword);
        QSignalSpy verdicts(&socket, &ClientSocket::OnLoginAttempt);
        socket.SetActive(true);
        // The client may refuse by hanging up without reporting a verdict, so the wait ends on
        // either event, and the verdict check below runs only if there is one.
        wait_until([&] {
            return !verdicts.isEmpty() || (impostor.peer && impostor.peer->state() == QAbstractSocket::UnconnectedState);
        });
        EXPECT_FALSE(socket.Active()) << c.name;
        EXPECT_EQ(impostor.proofArrived, c.expectProof) << c.name;
        if (!verdicts.isEmpty()) {
            EXPECT_FALSE(verdicts.at(0).at(0).toBool()) << c.name;
        }
    }
}
