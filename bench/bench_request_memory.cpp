// bench-libraries: kestrova_testsupport kestrova_wire
// Eight padded 60 MiB statements (a comment padded out, about 270 KiB each
// on the wire) from one session and from four, on a real kestrova-server
// with the serve defaults, while another client sends a small statement
// after another: a read (the second argument 0) or a write (1). The padded
// statements only read, so neither should wait for them. The goals: the
// small statement answered within 1.5 s at the most, and the server's
// resident memory growing by less than its request memory (256 MiB).
// Counters: the small statement's longest and median round trip (ms), the
// growth (MiB), and the time from the first padded statement sent to the
// last answered (ms).
#include "tests/support/padded_statements.h"
#include "tests/support/server_process.h"

#include <benchmark/benchmark.h>

namespace {

const QString kSmallRead = QStringLiteral("select subject_id from velm_dbase..rule_subject where subject_sysno = 5");
const QString kSmallWrite = QStringLiteral("update velm_dbase..rule_subject set subject_credit = 2 where subject_sysno = 5");

void BM_PaddedStatementsBesideASmallStatement(benchmark::State &state)
{
    const int sessions = int(state.range(0));
    const QString &small = state.range(1) ? kSmallWrite : kSmallRead;
    ServerProcess server;
    server.init();
    server.addAccount(QStringLiteral("bench"), QStringLiteral("bench-password"));
    server.start();
    PaddedStatementsRun run;
    for (auto _ : state)
        run = run_padded_statements(server.port(), server.serverPid(), QStringLiteral("bench"),
                                    QStringLiteral("bench-password"), sessions, 8 / sessions, small);
    if (!run.failures.isEmpty()) {
        state.SkipWithError(run.failures.join(QStringLiteral("; ")).toStdString().c_str());
        return;
    }
    state.counters["small_most_ms"] = run.smallMostMs;
    state.counters["small_median_ms"] = run.smallMedianMs;
    state.counters["growth_mib"] = double(run.growthKib) / 1024;
    state.counters["all_ms"] = run.allMs;
}
BENCHMARK(BM_PaddedStatementsBesideASmallStatement)->ArgNames({"sessions", "write"})->ArgsProduct({{1, 4}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
