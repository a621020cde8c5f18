// Where requests run: reads side by side on the executor's readers, writes
// one at a time, and the bounds on what one session may leave unread.
#include "server_fixture.h"
#include "tests/support/blocking_wire_client.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

namespace {

std::unique_ptr<RawClient> logged_in(InProcessServer &server)
{
    auto client = std::make_unique<RawClient>(server.port());
    if (!client->logIn(InProcessServer::kAccount, InProcessServer::kPassword))
        ADD_FAILURE() << "log-in refused";
    client->receive(); // the welcome message
    return client;
}

// Counts batches inside a handler at once, and the most seen.
struct Overlap {
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    FakeExecutor::Handler handler(int holdMs)
    {
        return [this, holdMs](const QString &, bool) {
            const int now = ++inside;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            QThread::msleep(holdMs);
            --inside;
            return result_of({"n"}, {{QStringLiteral("1")}});
        };
    }
};

TEST(RequestTurns, ReadsRunSideBySideAndWritesOneAtATime)
{
    struct Case {
        const char *name;
        bool reads;
        int expectedMost;
    };
    for (const Case c : {Case{"reads", true, 3}, Case{"writes", false, 1}}) {
        InProcessServer server({}, {}, 3);
        Overlap overlap;
        server.executor().handle("batch", overlap.handler(150));
        if (c.reads)
            server.executor().readsOnly("batch");
        std::vector<std::unique_ptr<RawClient>> clients;
        for (int i = 0; i < 3; ++i)
            clients.push_back(logged_in(server));
        for (auto &client : clients)
            client->sendMessage(wire::OpenRequest{QStringLiteral("batch")}, 1);
        for (auto &client : clients) {
            const std::optional<wire::Frame> reply = client->receive();
            ASSERT_TRUE(reply) << c.name;
            EXPECT_EQ(reply->kind, wire::MessageKind::Result) << c.name;
            client->receive(); // completion
        }
        EXPECT_EQ(overlap.most.load(), c.expectedMost) << c.name;
    }
}

TEST(RequestTurns, AWriterRunsBesideReadsAndASessionsRequestsKeepTheirOrder)
{
    InProcessServer server({}, {}, 2);
    Overlap overlap;
    server.executor().handle("read", overlap.handler(300));
    server.executor().readsOnly("read");
    server.executor().reply("write", result_of({"n"}, {{QStringLiteral("w")}}));
    auto reader = logged_in(server);
    auto writer = logged_in(server);
    // Once known to be slow, a batch no longer runs on the thread that reads
    // the sessions, even when nothing else runs.
    reader->sendMessage(wire::OpenRequest{QStringLiteral("read")}, 1);
    ASSERT_TRUE(reader->receive());
    reader->receive();
    reader->sendMessage(wire::OpenRequest{QStringLiteral("read")}, 2);
    ASSERT_TRUE(wait_until([&] { return overlap.inside.load() == 1; }));
    QElapsedTimer clock;
    clock.start();
    writer->sendMessage(wire::OpenRequest{QStringLiteral("write")}, 2);
    writer->sendMessage(wire::OpenRequest{QStringLiteral("read")}, 3);
    const std::optional<wire::Frame> written = writer->receive();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->requestId, 2u);
    EXPECT_LT(clock.elapsed(), 250) << "the write waited for the read of another session";
    writer->receive();
    const std::optional<wire::Frame> read = writer->receive();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->requestId, 3u);
}

TEST(RequestTurns, APeerThatLeavesItsRepliesUnreadIsServedNoFurtherThenClosed)
{
    ConnectionLimits limits;
    limits.unreadReplyBytes = 256 * 1024;
    limits.unreadReplyTimeoutMs = 500;
    InProcessServer server(limits);
    // About 1 MB of reply that does not compress much.
    QRandomGenerator random(7);
    QList<QList<std::optional<QString>>> rows;
    for (int r = 0; r < 2000; ++r) {
        QString value;
        for (int c = 0; c < 500; ++c)
            value += QChar(u'0' + random.bounded(75));
        rows.append({value});
    }
    server.executor().reply("big", result_of({"v"}, rows));
    server.executor().reply("select 1", result_of({"n"}, {{QStringLiteral("1")}}));

    auto good = logged_in(server);
    // The hog speaks on its own thread (its calls block) and never reads.
    std::atomic<bool> sent{false};
    std::atomic<int> hogSocket{-1};
    std::thread hogThread([&] {
        BlockingWireClient hog(server.port());
        hogSocket = hog.descriptor();
        hog.shrinkReceiveBuffer(16 * 1024);
        if (hog.logIn(InProcessServer::kAccount, InProcessServer::kPassword)) {
            QByteArray requests;
            for (quint32 id = 1; id <= 60; ++id)
                requests += wire::encode_message(wire::OpenRequest{QStringLiteral("big")}, id);
            hog.send(requests);
        }
        sent = true;
        pollfd closed{hog.descriptor(), POLLRDHUP, 0};
        ::poll(&closed, 1, 10000); // holds the connection, unread, until the test ends it
    });
    ASSERT_TRUE(wait_until([&] { return sent.load(); }));

    // Meanwhile the good client is served.
    for (quint32 id = 1; id <= 5; ++id) {
        good->sendMessage(wire::OpenRequest{QStringLiteral("select 1")}, id);
        const std::optional<wire::Frame> reply = good->receive();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->requestId, id);
        good->receive();
    }
    EXPECT_TRUE(wait_until([&] { return server.sessions() == 1; }, 5000)) << "the hog was not closed";
    ::shutdown(hogSocket, SHUT_RDWR);
    hogThread.join();
    int bigRuns = 0;
    for (const FakeExecutor::Call &call : server.executor().calls)
        bigRuns += call.batch == "big";
    EXPECT_LT(bigRuns, 15) << "the hog was served on while its replies piled up";
}

// Kept snapshots go at the latest half a second after a batch, and a server
// with nothing to do is not woken for them.
TEST(RequestTurns, SnapshotsGoSoonAfterABatchAndAnIdleServerSleeps)
{
    InProcessServer server;
    server.executor().reply("select 1", result_of({"n"}, {{QStringLiteral("1")}}));
    auto client = logged_in(server);
    const auto idle_for = [](int ms) {
        QElapsedTimer clock;
        clock.start();
        wait_until([&] { return clock.elapsed() >= ms; });
    };
    idle_for(1200);
    EXPECT_EQ(server.executor().releases.load(), 0) << "woken while idle";

    client->sendMessage(wire::OpenRequest{QStringLiteral("select 1")}, 1);
    ASSERT_TRUE(client->receive());
    EXPECT_TRUE(wait_until([&] { return server.executor().releases.load() == 1; }));
    idle_for(1200);
    EXPECT_EQ(server.executor().releases.load(), 1) << "woken again while idle";
}

} // namespace
