// The real server under pressure from one logged-in peer while a
// well-behaved client is served: the peer that never reads, the 60 MiB
// requests, and another session's heavy queries. The bounds are wide (a
// loaded or smaller machine must pass); the server before these bounds
// existed missed each by a multiple.
#include "tests/support/blocking_wire_client.h"
#include "tests/support/padded_statements.h"
#include "tests/support/process_memory.h"
#include "tests/support/server_process.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const QString kSmallRead = QStringLiteral("select subject_id from velm_dbase..rule_subject where subject_sysno = 5");
const QString kBigRead = QStringLiteral("select subject_name, subject_engname from velm_dbase..rule_subject");
constexpr int kSubjects = 1000;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class ServerUnderPressure : public ::testing::Test {
protected:
    // The server with `options`, and 1000 subjects whose names do not
    // compress much: the big read's reply is about 600 KB.
    void start(const QStringList &options)
    {
        m_server.init();
        m_server.addAccount(QStringLiteral("alice"), QStringLiteral("pw"));
        QRandomGenerator random(11);
        auto noise = [&](int length) {
            QString text;
            for (int i = 0; i < length; ++i)
                text += QChar(u'a' + random.bounded(26));
            return text;
        };
        QString batch;
        for (int n = 1; n <= kSubjects; ++n)
            batch += QStringLiteral("insert into velm_dbase..rule_subject (subject_sysno, subject_id, subject_name, "
                                    "subject_engname, subject_credit) values (%1, 'S%1', '%2', '%3', %4)\n")
                         .arg(n)
                         .arg(noise(190), noise(390))
                         .arg(n % 4);
        ASSERT_EQ(m_server.sql(batch).exitCode, 0);
        m_server.start(options);
    }

    std::unique_ptr<BlockingWireClient> client()
    {
        auto c = std::make_unique<BlockingWireClient>(m_server.port());
        if (!c->logIn(QStringLiteral("alice"), QStringLiteral("pw")))
            ADD_FAILURE() << "log-in refused";
        return c;
    }

    // One open request's round trip, in milliseconds.
    static double timed(BlockingWireClient &c, const QString &statement)
    {
        const auto start = Clock::now();
        c.roundTrip(wire::encode_message(wire::OpenRequest{statement}, 1));
        return ms_since(start);
    }

    ServerProcess m_server;
};

TEST_F(ServerUnderPressure, APeerThatNeverReadsLeavesTheServersMemoryBounded)
{
    start({QStringLiteral("--unread-replies"), QStringLiteral("4"), QStringLiteral("--unread-wait"), QStringLiteral("3")});
    auto good = client();
    for (int warm = 0; warm < 3; ++warm)
        timed(*good, kBigRead);
    const qint64 before = resident_kib(m_server.serverPid());

    // 300 big reads, about 180 MB of replies, never read.
    auto hog = std::make_unique<BlockingWireClient>(m_server.port());
    hog->shrinkReceiveBuffer(16 * 1024);
    ASSERT_TRUE(hog->logIn(QStringLiteral("alice"), QStringLiteral("pw")));
    QByteArray requests;
    for (quint32 id = 1; id <= 300; ++id)
        requests += wire::encode_message(wire::OpenRequest{kBigRead}, id);
    hog->send(requests);

    qint64 most = before;
    const auto start = Clock::now();
    while (ms_since(start) < 2500) {
        timed(*good, kSmallRead); // the good client is served all along
        most = std::max(most, resident_kib(m_server.serverPid()));
    }
    // Bound: the unread-reply limit (4 MiB) and a reply or two in the making,
    // far under 64 MiB; the server without the limit held them all.
    RecordProperty("resident_growth_kib", int(most - before));
    EXPECT_LT(most - before, 64 * 1024) << "resident KiB grew from " << before << " to " << most;
    const auto closing = Clock::now();
    while (!m_server.serverLog().contains(QStringLiteral("replies left unread")) && ms_since(closing) < 10000) {
        timed(*good, kSmallRead);
        QCoreApplication::processEvents(); // the log comes through the event loop
    }
    EXPECT_TRUE(m_server.serverLog().contains(QStringLiteral("replies left unread"))) << m_server.serverLog().toStdString();
}

TEST_F(ServerUnderPressure, SixtyMiBRequestsOfOneSessionDoNotHoldAnothersSmallQuery)
{
    start({});
    auto good = client();
    std::vector<double> alone;
    for (int i = 0; i < 10; ++i)
        alone.push_back(timed(*good, kSmallRead));
    std::sort(alone.begin(), alone.end());

    std::atomic<bool> done{false};
    double hogMs = 0;
    std::thread hogThread([&] {
        auto hog = client();
        const QString huge = QStringLiteral("select 1 as n -- ") + QString(60 * 1024 * 1024, u'x');
        const QByteArray request = wire::encode_message(wire::OpenRequest{huge}, 1);
        const auto start = Clock::now();
        for (int i = 0; i < 8; ++i)
            hog->send(request);
        for (int i = 0; i < 8; ++i)
            hog->awaitReply(); // its replies, in order
        hogMs = ms_since(start);
        done = true;
    });
    double most = 0;
    int served = 0;
    while (!done) {
        most = std::max(most, timed(*good, kSmallRead));
        ++served;
    }
    hogThread.join();
    RecordProperty("small_alone_ms", int(alone[5]));
    RecordProperty("small_most_ms", int(most));
    RecordProperty("big_request_ms", int(hogMs / 8));
    // The server that read and expanded the eight in one go held it 2.7-3.0 s,
    // longer than one of them takes to run. A machine loaded enough to slow
    // a 60 MiB request for seconds may hold a small query that long too.
    EXPECT_LT(most, std::max(alone[5] + 1500, hogMs / 8))
        << "alone " << alone[5] << " ms, a 60 MiB request " << hogMs / 8 << " ms, served " << served << " times meanwhile";
}

// Eight 60 MiB statements, from one session or from four at once: a
// comment padded out, 270 KiB each on the wire. The server that expanded
// them as they came and read them into several copies grew by 300 MiB from
// one session, and by 480 MiB from four (each held one waiting, expanded);
// the one that let those of four sessions run side by side without its
// request memory, by 660 MiB. How long the small read waits meanwhile is
// measured by bench_request_memory.
struct PaddedStatements {
    int sessions;
    int each; // statements a session sends at once
};

void PrintTo(const PaddedStatements &p, std::ostream *os)
{
    *os << p.sessions << " sessions, " << p.each << " statements each";
}

class PaddedStatementsFromSessions : public ServerUnderPressure, public ::testing::WithParamInterface<PaddedStatements> {};

TEST_P(PaddedStatementsFromSessions, KeepTheServerWithinItsRequestMemoryAndServeOthers)
{
    constexpr qint64 kRequestMemoryKib = 256 * 1024; // the serve default
    const int sessions = GetParam().sessions;
    const int each = GetParam().each;
    start({});
    const PaddedStatementsRun run = run_padded_statements(m_server.port(), m_server.serverPid(), QStringLiteral("alice"),
                                                          QStringLiteral("pw"), sessions, each, kSmallRead);
    RecordProperty("growth_kib", int(run.growthKib));
    EXPECT_TRUE(run.failures.isEmpty()) << run.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_LT(run.growthKib, kRequestMemoryKib) << "resident KiB grew by " << run.growthKib;
    EXPECT_EQ(run.answered, sessions * each);
    EXPECT_TRUE(m_server.running()) << m_server.serverLog().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EightInAll, PaddedStatementsFromSessions,
                         ::testing::Values(PaddedStatements{1, 8}, PaddedStatements{4, 2}),
                         [](const auto &info) { return std::to_string(info.param.sessions) + "Sessions"; });

TEST_F(ServerUnderPressure, AnotherSessionsHeavyQueriesHoldASmallQueryForOneAtMost)
{
    start({});
    const QString heavy = QStringLiteral("select count(*) as n from velm_dbase..rule_subject a, velm_dbase..rule_subject b "
                                         "where a.subject_credit <= b.subject_credit and a.subject_id <> b.subject_id");
    auto good = client();
    const double heavyAlone = timed(*good, heavy);
    double smallAlone = 1e9;
    for (int i = 0; i < 5; ++i)
        smallAlone = std::min(smallAlone, timed(*good, kSmallRead));

    std::atomic<bool> stop{false};
    std::thread hogThread([&] {
        auto hog = client();
        const QByteArray request = wire::encode_message(wire::OpenRequest{heavy}, 1);
        while (!stop) { // three at a time, as a client that queues them
            hog->send(request + request + request);
            for (int i = 0; i < 3; ++i)
                hog->awaitReply();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    double most = 0;
    for (int i = 0; i < 12; ++i) {
        most = std::max(most, timed(*good, kSmallRead));
        std::this_thread::sleep_for(std::chrono::milliseconds(int(heavyAlone / 3)));
    }
    stop = true;
    hogThread.join();
    RecordProperty("heavy_alone_ms", int(heavyAlone));
    RecordProperty("small_alone_ms", int(smallAlone));
    RecordProperty("small_most_ms", int(most));
    // Taking turns one batch at a time, it waited for three heavy queries.
    EXPECT_LT(most, smallAlone + 1.5 * heavyAlone) << "heavy alone " << heavyAlone << " ms, small alone " << smallAlone << " ms";
}

// A client sending small reads one after another may be served without a
// pass of the event loop between them; a new log-in and another session's
// read still get their turn while its run goes on.
TEST_F(ServerUnderPressure, ARunOfSmallReadsHoldsNeitherANewLogInNorAnotherSession)
{
    start({});
    auto other = client();
    const double smallAlone = timed(*other, kSmallRead);
    std::atomic<bool> stop{false};
    std::atomic<long> served{0};
    std::thread runner([&] {
        auto c = client();
        const QByteArray request = wire::encode_message(wire::OpenRequest{kSmallRead}, 1);
        while (!stop) {
            c->roundTrip(request);
            ++served;
        }
    });
    while (served < 200)
        std::this_thread::yield();
    const auto start = Clock::now();
    auto newcomer = client();
    const double logInMs = ms_since(start);
    const double otherMs = timed(*other, kSmallRead);
    const double newcomerMs = timed(*newcomer, kSmallRead);
    stop = true;
    runner.join();
    RecordProperty("log_in_ms", int(logInMs));
    RecordProperty("other_ms", int(otherMs));
    EXPECT_LT(logInMs, 2000) << "a log-in waited for the run of another session";
    EXPECT_LT(otherMs, smallAlone + 500) << "small alone " << smallAlone << " ms";
    EXPECT_LT(newcomerMs, smallAlone + 500) << "small alone " << smallAlone << " ms";
}

} // namespace
