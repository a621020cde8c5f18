// bench-libraries: kestrova_tsql kestrova_schema kestrova_statements kestrova_grown_unit
// The interpreter's overhead: the program grid's list query of the demo
// database's department class 數學系學士班, run through the T-SQL
// interpreter and as the same query written by hand for SQLite on the same
// files. The interpreter's figure over the hand-written one is the overhead
// factor (goal: under 2 at demo size, under 1.5 with the unit grown 100
// times, whose time stays within 150 times the demo size's). The argument is
// that growth of the class (tests/support/grown_unit.h), the rest of the
// database as seeded.
#include "bench/grown_store.h"
#include "statements/program_statements.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// As the program page sends it for the unit (114, MA__, 2100114B0001).
QString client_query()
{
    return program_grid_statement({114, QStringLiteral("MA__"), QStringLiteral("2100114B0001")});
}

struct Demo : GrownStore {
    sqlite3_stmt *handWritten = nullptr;

    explicit Demo(int factor) : GrownStore(factor), handWritten(prepare(QString::fromUtf8(kHandWrittenProgramGrid))) {}
    ~Demo() { sqlite3_finalize(handWritten); }
};

std::unique_ptr<Demo> demo;

void setUp(const benchmark::State &state)
{
    demo = std::make_unique<Demo>(state.range(0));
}

void tearDown(const benchmark::State &)
{
    demo.reset();
}

// The grid query as the server runs it for the client: parse, resolve and
// emit (cached by batch text after the first run), run, rows as texts.
void BM_ProgramGridInterpreter(benchmark::State &state)
{
    const QString batch = client_query();
    for (auto _ : state) {
        const BatchResult result = demo->engine->run(batch, true);
        benchmark::DoNotOptimize(result.rows.size());
    }
}
BENCHMARK(BM_ProgramGridInterpreter)->Arg(1)->Arg(10)->Arg(100)->Setup(setUp)->Teardown(tearDown)->Unit(benchmark::kMicrosecond);

// A batch text never seen before, of a known shape: what a unit not shown
// yet costs, whose query differs only in its literals (here a comment
// differs, so the rows stay the same): tokens, shape, bound literals.
void BM_ProgramGridInterpreterNewText(benchmark::State &state)
{
    const QString batch = client_query();
    qint64 n = 0;
    for (auto _ : state) {
        const BatchResult result = demo->engine->run(batch + QStringLiteral(" -- %1").arg(++n), true);
        benchmark::DoNotOptimize(result.rows.size());
    }
}
BENCHMARK(BM_ProgramGridInterpreterNewText)->Arg(1)->Setup(setUp)->Teardown(tearDown)->Unit(benchmark::kMicrosecond);

// A statement shape never seen before (a column alias differs each time):
// parse, resolve and emit in full.
void BM_ProgramGridInterpreterNewShape(benchmark::State &state)
{
    const QString batch = client_query();
    const qsizetype from = batch.indexOf(QLatin1String(" from "));
    qint64 n = 0;
    for (auto _ : state) {
        QString fresh = batch;
        fresh.insert(from, QStringLiteral(" as m%1").arg(++n));
        const BatchResult result = demo->engine->run(fresh, true);
        benchmark::DoNotOptimize(result.rows.size());
    }
}
BENCHMARK(BM_ProgramGridInterpreterNewShape)->Arg(1)->Setup(setUp)->Teardown(tearDown)->Unit(benchmark::kMicrosecond);

// The hand-written statement, prepared once: bind, step, read each value as
// the same texts the interpreter returns.
void BM_ProgramGridHandWrittenSqlite(benchmark::State &state)
{
    sqlite3_stmt *statement = demo->handWritten;
    for (auto _ : state) {
        sqlite3_bind_int(statement, 1, 114);
        sqlite3_bind_text(statement, 2, "MA__", -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 3, "2100114B0001", -1, SQLITE_STATIC);
        benchmark::DoNotOptimize(GrownStore::read(statement).size());
    }
}
BENCHMARK(BM_ProgramGridHandWrittenSqlite)->Arg(1)->Arg(10)->Arg(100)->Setup(setUp)->Teardown(tearDown)->Unit(benchmark::kMicrosecond);

} // namespace
