// bench-libraries: kestrova_testsupport kestrova_wire
// What one statement of small tokens costs a real kestrova-server over the
// demo data: a select list, an IN list, a chain of ANDs and nested
// parentheses (shapes 0 to 3), and a batch of reads whose IN lists hold
// 5000 distinct values (shape 4), of 1, 4 and 16 MiB, sent by one client
// while another writes and reads in a loop. Per shape and size:
//   growth_mib        the server's peak resident memory over what it held idle
//   kept_mib          what it still holds a moment after the answer
//   answer_s          from sending the statement to its answer (rows or refusal)
//   s_per_mib         the same per MiB of statement
//   write_alone_ms    the other client's write, median before the statement
//   write_longest_ms  its longest write while the statement was in flight
// The label says whether the statement was answered or refused, and how.
// Each run starts a server of its own, so growth and kept memory are the
// statement's alone. `--benchmark_filter='/mib:(1|4)$'` leaves out 16 MiB.
#include "tests/support/blocking_wire_client.h"
#include "tests/support/process_memory.h"
#include "tests/support/seeded_server.h"
#include "tests/support/small_token_statements.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const QString kOtherWrite = QString::fromUtf8(
    "update velm_dbase..SUBJSELE_CONFIG set ITEM_VALUE = ITEM_VALUE where ITEM_NAME = '學程課規規劃學年'");
const QString kOtherRead = QString::fromUtf8("select ITEM_VALUE from velm_dbase..SUBJSELE_CONFIG where ITEM_NAME = '學程課規規劃學年'");
constexpr double kMiB = 1024.0 * 1024.0;

std::unique_ptr<SeededServer> server;

void start_server(const benchmark::State &)
{
    server = std::make_unique<SeededServer>();
}

void stop_server(const benchmark::State &)
{
    server.reset();
}

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::unique_ptr<BlockingWireClient> logged_in_client()
{
    auto client = std::make_unique<BlockingWireClient>(server->port());
    if (!client->logIn(QStringLiteral("office"), SeededServer::demoPassword()))
        throw std::runtime_error("log-in refused");
    return client;
}

void BM_StatementOfSmallTokens(benchmark::State &state)
{
    const auto shape = SmallTokenShape(state.range(0));
    const qsizetype bytes = qsizetype(state.range(1)) * 1024 * 1024;
    const QByteArray request = wire::encode_message(wire::OpenRequest{small_token_statement(shape, bytes)}, 1);
    const QByteArray write = wire::encode_message(wire::ExecRequest{kOtherWrite}, 1);
    const QByteArray read = wire::encode_message(wire::OpenRequest{kOtherRead}, 1);
    auto big = logged_in_client();
    auto other = logged_in_client();

    // Both paths warm: small requests, and a large one that is only a comment.
    std::vector<double> alone;
    for (int i = 0; i < 21; ++i) {
        const auto start = Clock::now();
        other->roundTrip(write);
        alone.push_back(ms_since(start));
        other->roundTrip(read);
    }
    std::sort(alone.begin(), alone.end());
    big->roundTrip(wire::encode_message(wire::OpenRequest{QStringLiteral("select 1 as n -- ") + QString(1 << 20, u'x')}, 1));

    const qint64 pid = server->process().serverPid();
    const qint64 idle = resident_kib(pid);
    reset_resident_peak(pid);
    std::atomic<bool> inFlight{true};
    double longestWrite = 0;
    std::thread otherClient([&] {
        while (inFlight) {
            const auto start = Clock::now();
            other->roundTrip(write);
            longestWrite = std::max(longestWrite, ms_since(start));
            other->roundTrip(read);
        }
    });
    double answerMs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        big->send(request);
        try {
            big->awaitReply();
            state.SetLabel(std::string(shape_name(shape)) + ": answered");
        } catch (const std::runtime_error &e) {
            state.SetLabel(std::string(shape_name(shape)) + ": " + std::string(e.what()).substr(0, 70));
        }
        answerMs = ms_since(start);
    }
    inFlight = false;
    otherClient.join();
    const qint64 peak = std::max(resident_peak_kib(pid), resident_kib(pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    state.counters["growth_mib"] = double(peak - idle) * 1024 / kMiB;
    state.counters["kept_mib"] = double(resident_kib(pid) - idle) * 1024 / kMiB;
    state.counters["answer_s"] = answerMs / 1000;
    state.counters["s_per_mib"] = answerMs / 1000 / double(state.range(1));
    state.counters["write_alone_ms"] = alone[alone.size() / 2];
    state.counters["write_longest_ms"] = longestWrite;
}
BENCHMARK(BM_StatementOfSmallTokens)
    ->ArgNames({"shape", "mib"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 4, 16}})
    ->Setup(start_server)
    ->Teardown(stop_server)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
