/*
 * Measures a running server under load from oversized statements. A separate client logs in first,
 * is warmed with five small round trips, and the server's idle resident size is taken. Then one
 * thread per session queues all its padded requests before reading any reply. While any sender
 * runs, the main thread times small round trips and samples resident memory. After joining the
 * threads it fills a PaddedStatementsRun with growth, timings and failures.
 */
#include "tests/support/padded_statements.h"
#include "tests/support/blocking_wire_client.h"
#include "tests/support/process_memory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

PaddedStatementsRun run_padded_statements(quint16 port, qint64 serverPid, const QString &account, const QString &password,
                                          int sessions, int each, const QString &smallStatement)
{
    PaddedStatementsRun run;
    BlockingWireClient good(port);
    if (!good.logIn(account, password)) {
        run.failures << QStringLiteral("the small statement's log-in was refused");
        return run;
    }
    const QByteArray small = wire::encode_message(wire::OpenRequest{smallStatement}, 1);
    // The warm-up trips come before the idle reading, so memory the server spends on a first
    // session and statement is counted as idle, not growth.
    for (int warm = 0; warm < 5; ++warm)
        good.roundTrip(small);
    const qint64 idle = resident_kib(serverPid);
    reset_resident_peak(serverPid);

    // The statement stays a trivial select: 60 * 1024 * 1024 'x' characters follow the comment
    // marker.
    const QString padded = QStringLiteral("select 1 as n -- ") + QString(60 * 1024 * 1024, u'x');
    const QByteArray request = wire::encode_message(wire::OpenRequest{padded}, 1);
    // The thread lambdas capture these by reference; all of them live until every thread is joined
    // below. run.failures is shared, so every append takes failuresLock.
    std::atomic<int> running{sessions};
    std::atomic<int> answered{0};
    std::mutex failuresLock;
    std::vector<std::thread> senders;
    const auto start = Clock::now();
    for (int s = 0; s < sessions; ++s) {
        senders.emplace_back([&] {
            try {
                BlockingWireClient client(port);
                if (!client.logIn(account, password))
                    throw std::runtime_error("log-in refused");
                for (int i = 0; i < each; ++i)
                    client.send(request);
                for (int i = 0; i < each; ++i) {
                    client.awaitReply();
                    ++answered;
                }
            } catch (const std::exception &e) {
                std::lock_guard guard(failuresLock);
                run.failures << QString::fromUtf8(e.what());
            }
            // Decremented after success and failure alike; otherwise the sampling loop below would
            // never end.
            --running;
        });
    }
    std::vector<double> smallMs;
    qint64 sampled = idle;
    try {
        while (running > 0) {
            const auto sent = Clock::now();
            good.roundTrip(small);
            smallMs.push_back(ms_since(sent));
            sampled = std::max(sampled, resident_kib(serverPid));
        }
    } catch (const std::exception &e) {
        std::lock_guard guard(failuresLock);
        run.failures << QStringLiteral("the small statement: %1").arg(QString::fromUtf8(e.what()));
    }
    for (std::thread &sender : senders)
        sender.join();
    run.allMs = ms_since(start);
    // The higher reading counts: the kernel's peak catches spikes between samples, and the samples
    // cover a peak that could not be reset.
    run.growthKib = std::max(sampled, resident_peak_kib(serverPid)) - idle;
    run.answered = answered;
    std::sort(smallMs.begin(), smallMs.end());
    if (!smallMs.empty()) {
        run.smallMostMs = smallMs.back();
        // For an even count this is the upper middle: with 4 sorted trips it takes index 2. Both
        // figures stay 0 when the senders finish before the first small trip.
        run.smallMedianMs = smallMs[smallMs.size() / 2];
    }
    return run;
}
