// Where requests run: reads side by side on the executor's readers, writes
// one at a time, and the bounds on what one session may leave unread.
#include "server_fixture.h"
#include "tests/support/blocking_wire_client.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtEndian>
#include <QThread>
#include <algorithm>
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

// Counts batches inside a handler at once, and the most seen. A batch stays
// for `holdMs`, and then on (two seconds at most) until `awaitInside` are in
// at once, so that those that may overlap surely do.
struct Overlap {
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    FakeExecutor::Handler handler(int holdMs, int awaitInside = 0)
    {
        return [this, holdMs, awaitInside](const QString &, bool) {
            const int now = ++inside;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            QThread::msleep(holdMs);
            for (int waited = 0; most.load() < awaitInside && waited < 2000; waited += 5)
                QThread::msleep(5);
            --inside;
            return result_of({"n"}, {{QStringLiteral("1")}});
        };
    }
};

// A statement past what a session reads at once (256 KiB): it waits
// compressed and is read in its turn.
QString larger_statement(const QString &name)
{
    return name + QStringLiteral(" -- ") + QString(300 * 1024, u'x');
}

// What it counts for in the request memory, by its body (a length, then a
// byte a character).
qsizetype running_bytes(const QString &statement)
{
    return runningBytesFor(4 + statement.size());
}

// The statement opened by three sessions at once, each answered with its rows.
void open_from_three_sessions(InProcessServer &server, const QString &statement, const char *name)
{
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(logged_in(server));
    for (auto &client : clients)
        client->sendMessage(wire::OpenRequest{statement}, 1);
    for (auto &client : clients) {
        const std::optional<wire::Frame> reply = client->receive();
        ASSERT_TRUE(reply) << name;
        EXPECT_EQ(reply->kind, wire::MessageKind::Result) << name;
        client->receive(); // completion
    }
}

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
        open_from_three_sessions(server, QStringLiteral("batch"), c.name);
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

// Larger reads of three sessions at once: as many run side by side as the
// request memory holds, one larger than all of it runs alone, and with no
// readers they take their turns one at a time.
TEST(RequestTurns, LargerReadsRunSideBySideWithinTheRequestMemory)
{
    struct Case {
        const char *name;
        double requestsInMemory; // the request memory, in larger requests
        int readers;
        int expectedMost;
    };
    const QString statement = larger_statement(QStringLiteral("read"));
    for (const Case c : {Case{"two fit", 2.5, 3, 2}, Case{"one fits", 1.5, 3, 1}, Case{"larger than all of it", 0.5, 3, 1},
                         Case{"no readers", 2.5, 0, 1}}) {
        ConnectionLimits limits;
        limits.requestMemoryBytes = qsizetype(c.requestsInMemory * double(running_bytes(statement)));
        InProcessServer server(limits, {}, c.readers);
        Overlap overlap;
        server.executor().handle(statement, overlap.handler(150, c.expectedMost));
        server.executor().readsOnly(statement);
        open_from_three_sessions(server, statement, c.name);
        EXPECT_EQ(overlap.most.load(), c.expectedMost) << c.name;
    }
}

// A larger request waiting for room in the request memory is not passed by
// a later one that would fit beside what runs.
TEST(RequestTurns, ALargerRequestWaitingForRoomIsNotPassedByASmallerOne)
{
    const QString running = larger_statement(QStringLiteral("running"));
    const QString waiting = larger_statement(QStringLiteral("waiting")) + QString(300 * 1024, u'y');
    const QString later = larger_statement(QStringLiteral("later"));
    ConnectionLimits limits;
    limits.requestMemoryBytes = running_bytes(running) + running_bytes(later) + 1024; // not the waiting one beside it
    InProcessServer server(limits, {}, 3);
    std::atomic<bool> release{false};
    server.executor().handle(running, [&](const QString &, bool) {
        for (int waited = 0; !release && waited < 5000; waited += 5)
            QThread::msleep(5);
        return result_of({"n"}, {{QStringLiteral("r")}});
    });
    for (const QString &statement : {running, waiting, later})
        server.executor().readsOnly(statement);
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(logged_in(server));
    clients[0]->sendMessage(wire::OpenRequest{running}, 1);
    ASSERT_TRUE(wait_until([&] { return server.executor().calls.size() == 1; }));
    clients[1]->sendMessage(wire::OpenRequest{waiting}, 1);
    wait_until([] { return false; }, 100); // read, and waiting for room
    clients[2]->sendMessage(wire::OpenRequest{later}, 1);
    wait_until([&] { return server.executor().calls.size() > 1; }, 300);
    release = true;
    for (auto &client : clients) {
        ASSERT_TRUE(client->receive());
        client->receive();
    }
    QStringList order;
    for (const FakeExecutor::Call &call : server.executor().calls)
        order << call.batch.section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(order.join(QLatin1Char(' ')).toStdString(), "running waiting later");
}

// A larger request's access is found once it is read: a larger read lets
// another session's write run beside it, a larger write runs alone in the
// writer lane. Either way its session's next request comes after it.
TEST(RequestTurns, ALargerReadRunsBesideWritesAndALargerWriteAlone)
{
    struct Case {
        const char *name;
        bool reads;
    };
    for (const Case c : {Case{"larger read", true}, Case{"larger write", false}}) {
        InProcessServer server({}, {}, 2);
        const QString larger = larger_statement(QStringLiteral("larger"));
        std::atomic<bool> largerInside{false};
        std::atomic<bool> written{false};
        std::atomic<bool> writtenBeside{false};
        server.executor().handle(larger, [&](const QString &, bool) {
            largerInside = true;
            // Until the other session's write has run (it may not, beside a write).
            for (int waited = 0; !written && waited < (c.reads ? 2000 : 300); waited += 5)
                QThread::msleep(5);
            largerInside = false;
            return result_of({"n"}, {{QStringLiteral("larger")}});
        });
        server.executor().handle("write", [&](const QString &, bool) {
            writtenBeside = largerInside.load();
            written = true;
            return result_of({"n"}, {{QStringLiteral("w")}});
        });
        server.executor().reply("next", result_of({"n"}, {{QStringLiteral("next")}}));
        if (c.reads)
            server.executor().readsOnly(larger);
        auto first = logged_in(server);
        auto second = logged_in(server);
        first->sendMessage(wire::OpenRequest{larger}, 1);
        first->sendMessage(wire::OpenRequest{QStringLiteral("next")}, 2);
        ASSERT_TRUE(wait_until([&] { return largerInside.load(); })) << c.name;
        second->sendMessage(wire::OpenRequest{QStringLiteral("write")}, 1);
        ASSERT_TRUE(second->receive()) << c.name;
        second->receive();
        for (const quint32 id : {1u, 2u}) {
            const std::optional<wire::Frame> reply = first->receive();
            ASSERT_TRUE(reply) << c.name;
            EXPECT_EQ(reply->requestId, id) << c.name;
            first->receive();
        }
        EXPECT_EQ(writtenBeside.load(), c.reads) << c.name;
    }
}

// A larger write read and waiting for the writer lane holds request memory;
// when its session leaves, the write is dropped and the memory is free again
// for another session's larger request.
TEST(RequestTurns, ALargerWriteOfASessionThatLeftGivesItsMemoryBack)
{
    const QString larger = larger_statement(QStringLiteral("larger write"));
    const QString other = larger_statement(QStringLiteral("larger read"));
    ConnectionLimits limits;
    limits.requestMemoryBytes = running_bytes(larger) + running_bytes(other) / 2; // one at a time
    InProcessServer server(limits, {}, 2);
    std::atomic<bool> release{true};
    server.executor().handle("slow write", [&](const QString &, bool) {
        QThread::msleep(20);
        for (int waited = 0; !release && waited < 5000; waited += 5)
            QThread::msleep(5);
        return result_of({"n"}, {{QStringLiteral("w")}});
    });
    server.executor().reply(other, result_of({"n"}, {{QStringLiteral("r")}}));
    server.executor().readsOnly(other);
    auto writer = logged_in(server);
    auto leaving = logged_in(server);
    // Once known to be slow, the write runs on the pool, holding the writer lane.
    writer->sendMessage(wire::OpenRequest{QStringLiteral("slow write")}, 1);
    ASSERT_TRUE(writer->receive());
    writer->receive();
    release = false;
    writer->sendMessage(wire::OpenRequest{QStringLiteral("slow write")}, 2);
    ASSERT_TRUE(wait_until([&] { return server.executor().calls.size() == 2; }));
    leaving->sendMessage(wire::OpenRequest{larger}, 1);
    // Read and found to write: it waits behind the slow write.
    ASSERT_TRUE(wait_until([&] { return server.executor().accessFound(larger); }));
    wait_until([] { return false; }, 100);
    leaving->abort();
    ASSERT_TRUE(wait_until([&] { return server.sessions() == 1; }));
    release = true;
    ASSERT_TRUE(writer->receive());
    writer->receive();

    auto reader = logged_in(server);
    reader->sendMessage(wire::OpenRequest{other}, 1);
    const std::optional<wire::Frame> reply = reader->receive();
    ASSERT_TRUE(reply) << "the larger read waited for memory that a departed session still held";
    EXPECT_EQ(reply->kind, wire::MessageKind::Result);
    const QList<FakeExecutor::Call> &calls = server.executor().calls;
    EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [&](const FakeExecutor::Call &call) { return call.batch == larger; }))
        << "the write of a session that had left ran";
}

// A larger request whose bytes are no code page 950 text closes its
// connection when its turn comes; its reader and its memory are free again.
TEST(RequestTurns, ALargerRequestThatCannotBeReadClosesItsConnectionOnly)
{
    const QString other = larger_statement(QStringLiteral("read"));
    ConnectionLimits limits;
    limits.requestMemoryBytes = running_bytes(other) * 3 / 2; // one at a time
    InProcessServer server(limits, {}, 1);
    server.executor().reply(other, result_of({"n"}, {{QStringLiteral("r")}}));
    server.executor().readsOnly(other);
    QByteArray text = QByteArray(300 * 1024, 'x') + "\x81"; // a lead byte without its trail
    QByteArray payload(4, '\0');
    qToBigEndian<quint32>(quint32(text.size()), payload.data());
    payload += text;

    auto broken = logged_in(server);
    broken->send(wire::encode_frame({wire::MessageKind::Open, 1, payload}));
    EXPECT_TRUE(broken->closedByServer());
    auto reader = logged_in(server);
    reader->sendMessage(wire::OpenRequest{other}, 1);
    const std::optional<wire::Frame> reply = reader->receive();
    ASSERT_TRUE(reply) << "the larger read waited for what the unreadable request held";
    EXPECT_EQ(reply->kind, wire::MessageKind::Result);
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
