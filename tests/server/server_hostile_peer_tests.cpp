// Peers that break the protocol's expectations on purpose: each fault is
// cut off while a well-behaved client goes on being served. Loopback only;
// the limit a case is about is short, the others long enough that they
// cannot be what ends a peer, so every case ends within a second or two.
#include "server_fixture.h"
#include "wire/compression.h"

#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

constexpr int kShortMs = 300;
constexpr int kLongMs = 60000;
constexpr int kCloseWaitMs = 3000; // far below kLongMs, far above kShortMs

ConnectionLimits limits(int loginTimeoutMs, int stalledFrameTimeoutMs, int maxAwaitingLogin = 64)
{
    ConnectionLimits limits;
    limits.loginTimeoutMs = loginTimeoutMs;
    limits.stalledFrameTimeoutMs = stalledFrameTimeoutMs;
    limits.maxAwaitingLogin = maxAwaitingLogin;
    return limits;
}

// The 9 bytes before a frame's body: length, kind, request id.
QByteArray frame_header(quint32 length, wire::MessageKind kind)
{
    QByteArray bytes(9, '\0');
    qToBigEndian<quint32>(length, bytes.data());
    bytes[4] = char(kind);
    return bytes;
}

QByteArray raw_frame(wire::MessageKind kind, const QByteArray &body)
{
    return frame_header(quint32(5 + body.size()), kind) + body;
}

// Lets the event loop run for a while, so the server sees what peers did.
void settle(int ms)
{
    wait_until([] { return false; }, ms);
}

class HostilePeer : public ::testing::Test {
protected:
    // The server of a case, with the limits it is about.
    void start(const ConnectionLimits &limits)
    {
        m_server = std::make_unique<InProcessServer>(limits);
        server().executor().reply("select 1", result_of({"n"}, {{QStringLiteral("1")}}));
    }
    InProcessServer &server() { return *m_server; }

    // A logged-in client whose request is answered.
    static void expectServed(RawClient &client, quint32 requestId)
    {
        client.sendMessage(wire::OpenRequest{QStringLiteral("select 1")}, requestId);
        const std::optional<wire::Frame> reply = client.receive();
        ASSERT_TRUE(reply) << "no reply to request " << requestId;
        EXPECT_EQ(reply->kind, wire::MessageKind::Result);
        EXPECT_EQ(reply->requestId, requestId);
        EXPECT_TRUE(client.receive()); // its completion
    }

    std::unique_ptr<RawClient> loggedInClient()
    {
        auto client = std::make_unique<RawClient>(server().port());
        if (!client->logIn(InProcessServer::kAccount, InProcessServer::kPassword))
            ADD_FAILURE() << "log-in refused";
        client->receive(); // the welcome message
        return client;
    }

private:
    std::unique_ptr<InProcessServer> m_server;
};

TEST_F(HostilePeer, PeersThatNeverLogInAreClosedAndIdleLoggedInClientsStay)
{
    start(limits(kShortMs, kShortMs));
    auto good = loggedInClient();
    RawClient silent(server().port());
    RawClient halfway(server().port()); // starts a log-in, never sends its proof
    halfway.sendMessage(wire::LoginStart{InProcessServer::kAccount, InProcessServer::kApplication,
                                         InProcessServer::kVersion, QByteArray(24, 'n')});
    EXPECT_TRUE(halfway.receive()); // the challenge

    EXPECT_TRUE(silent.closedByServer(kCloseWaitMs));
    EXPECT_TRUE(halfway.closedByServer(kCloseWaitMs));
    settle(2 * kShortMs); // idle past the log-in and stall limits
    expectServed(*good, 7);
}

TEST_F(HostilePeer, ConnectionsAwaitingLogInAreCapped)
{
    start(limits(kLongMs, kLongMs, 2));
    auto good = loggedInClient();
    auto first = std::make_unique<RawClient>(server().port());
    auto second = std::make_unique<RawClient>(server().port());
    ASSERT_TRUE(wait_until([&] { return server().sessions() == 3; }));
    RawClient third(server().port());
    EXPECT_TRUE(third.closedByServer(kCloseWaitMs)) << "a third peer awaiting its log-in was kept";
    expectServed(*good, 1);

    first->abort(); // a place frees up
    ASSERT_TRUE(wait_until([&] { return server().sessions() == 2; }));
    auto late = loggedInClient();
    expectServed(*late, 2);
}

TEST_F(HostilePeer, LogInFramesAreSmallAndBombsAreNotExpanded)
{
    start(limits(kLongMs, kLongMs));
    auto good = loggedInClient();
    // A 63 KiB log-in frame: refused on its length, before its body comes.
    RawClient large(server().port());
    large.send(frame_header(63 * 1024, wire::MessageKind::LoginStart));
    // A kind only the server sends: refused on the header too.
    RawClient wrongKind(server().port());
    wrongKind.send(frame_header(100, wire::MessageKind::Result));
    // A few KiB that would expand to 1 MiB.
    RawClient bomb(server().port());
    const QByteArray bombBody = wire::deflate_body(QByteArray(1024 * 1024, '\0'));
    ASSERT_LT(bombBody.size(), 8 * 1024);
    bomb.send(raw_frame(wire::MessageKind::LoginStart, bombBody));

    EXPECT_TRUE(large.closedByServer(kCloseWaitMs));
    EXPECT_TRUE(wrongKind.closedByServer(kCloseWaitMs));
    EXPECT_TRUE(bomb.closedByServer(kCloseWaitMs));
    expectServed(*good, 3);
}

TEST_F(HostilePeer, AFrameLeftHalfwayClosesItsConnection)
{
    start(limits(kLongMs, kShortMs));
    auto good = loggedInClient();
    auto stalling = loggedInClient();
    const QByteArray request = wire::encode_message(wire::OpenRequest{QStringLiteral("select 1")}, 9);
    stalling->send(request.left(request.size() / 2));
    RawClient stallingBeforeLogIn(server().port());
    stallingBeforeLogIn.send(frame_header(100, wire::MessageKind::LoginStart) + "abc");

    EXPECT_TRUE(stalling->closedByServer(kCloseWaitMs));
    EXPECT_TRUE(stallingBeforeLogIn.closedByServer(kCloseWaitMs));
    expectServed(*good, 4);
}

TEST_F(HostilePeer, SessionsTakeTurnsAndADepartedSessionsQueueIsDropped)
{
    start(limits(kLongMs, kLongMs));
    int heavyRuns = 0;
    server().executor().handle("heavy", [&](const QString &, bool) {
        ++heavyRuns;
        QThread::msleep(40);
        return result_of({"n"}, {{QStringLiteral("2")}});
    });
    auto good = loggedInClient();
    auto greedy = loggedInClient();
    constexpr int kQueued = 30;
    QByteArray burst;
    for (quint32 id = 1; id <= kQueued; ++id)
        burst += wire::encode_message(wire::OpenRequest{QStringLiteral("heavy")}, id);
    greedy->send(burst);
    ASSERT_TRUE(wait_until([&] { return heavyRuns > 0; }));

    expectServed(*good, 100);
    // A few turns go by while its request crosses the event loop; the
    // greedy client's queue does not.
    const int heavyBeforeGood = heavyRuns;
    EXPECT_LT(heavyBeforeGood, kQueued / 3) << "the good client waited behind the greedy client's queue";

    greedy->abort();
    settle(1000);
    EXPECT_LE(heavyRuns, heavyBeforeGood + 2) << "the departed client's requests still ran";
    expectServed(*good, 101);
}

} // namespace
