// bench-libraries: kestrova_tsql
// What one statement at its limits (32000 terms; a few shapes) takes in the
// interpreter's own process, split between ours and SQLite's, in bytes a
// term. Every allocation of the process is counted (malloc is wrapped), so
// the figures are exact where a process's resident size is not:
//   ast             the parsed statement, held
//   compile_peak    the most held at once while it is parsed and compiled
//   compiled        the compiled statement (SQL, parameters, values), held
//   prepare_peak    the most SQLite holds at once while it prepares the SQL
//   prepared        what the prepared statement then holds
//   run_peak        the most held at once while the engine runs the statement
//                   as a long batch does: compiled, then prepared beside it
//   run_peak_mib    the same for the whole statement
#include "server/tsql/compiler.h"
#include "server/tsql/parser.h"
#include "server/tsql/store_connection.h"
#include "server/tsql/tsql_engine.h"

#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <functional>
#include <malloc.h>
#include <sqlite3.h>

extern "C" {
void *__libc_malloc(size_t size);
void __libc_free(void *p);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
}

namespace {

std::atomic<qint64> heldBytes{0};
std::atomic<qint64> peakBytes{0};

void *counted(void *p)
{
    if (p) {
        const qint64 now = heldBytes += qint64(malloc_usable_size(p));
        for (qint64 most = peakBytes; now > most && !peakBytes.compare_exchange_weak(most, now);) {
        }
    }
    return p;
}

// What is held from here on, and the most held at once.
struct Mark {
    qint64 start = heldBytes;
    Mark() { peakBytes = start; }
    double held() const { return double(heldBytes - start); }
    double peak() const { return double(peakBytes - start); }
};

} // namespace

extern "C" {
void *malloc(size_t size)
{
    return counted(__libc_malloc(size));
}
void free(void *p)
{
    if (p)
        heldBytes -= qint64(malloc_usable_size(p));
    __libc_free(p);
}
void *calloc(size_t count, size_t size)
{
    return counted(__libc_calloc(count, size));
}
void *realloc(void *p, size_t size)
{
    const qint64 before = p ? qint64(malloc_usable_size(p)) : 0;
    void *moved = __libc_realloc(p, size);
    if (moved || size == 0)
        heldBytes -= before;
    return counted(moved);
}
void *memalign(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}
void *aligned_alloc(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}
int posix_memalign(void **out, size_t alignment, size_t size)
{
    void *p = counted(__libc_memalign(alignment, size));
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
}

namespace {

constexpr int kTerms = 32000;

QString numbers(int from, int to, const QString &format = QStringLiteral("%1"))
{
    QStringList items;
    for (int i = from; i < to; ++i)
        items << format.arg(i);
    return items.join(u',');
}

// Statements of 32000 terms (a few short of it where their shape rounds).
struct Shape {
    const char *name;
    std::function<QString()> statement;
};

const Shape kShapes[] = {
    {"IN lists of numbers",
     [] {
         const int quarter = (kTerms - 14) / 4;
         QStringList lists;
         for (int i = 0; i < 4; ++i)
             lists << "seq in (" + numbers(i * quarter, (i + 1) * quarter) + ")";
         return "select count(*) from velm_dbase..item where " + lists.join(QStringLiteral(" or "));
     }},
    {"IN lists of texts",
     [] {
         const int quarter = (kTerms - 14) / 4;
         QStringList lists;
         for (int i = 0; i < 4; ++i)
             lists << "code in (" + numbers(i * quarter, (i + 1) * quarter, QStringLiteral("'v%1'")) + ")";
         return "select count(*) from velm_dbase..item where " + lists.join(QStringLiteral(" or "));
     }},
    {"select lists of numbers",
     [] {
         QStringList selects;
         for (int i = 0; i < 32; ++i)
             selects << "select " + numbers(i * 1000, (i + 1) * 1000);
         return selects.join(QStringLiteral(" union all "));
     }},
    {"select lists of columns",
     [] {
         const QString columns = QStringList(999, QStringLiteral("t.seq")).join(u',');
         QStringList selects;
         for (int i = 0; i < 32; ++i)
             selects << "select " + columns + " from velm_dbase..item t";
         return selects.join(QStringLiteral(" union all "));
     }},
    {"CASE branches",
     [] {
         QStringList numbered, texted;
         for (int i = 0; i < 10000; ++i)
             numbered << QStringLiteral("when %1 then 'w%1'").arg(i);
         for (int i = 0; i < 5997; ++i)
             texted << QStringLiteral("when 'x%1' then %1").arg(i);
         return "select case seq " + numbered.join(u' ') + " end, case code " + texted.join(u' ')
             + " end from velm_dbase..item";
     }},
};

void BM_StatementAtItsLimits(benchmark::State &state)
{
    const Shape &shape = kShapes[state.range(0)];
    QTemporaryDir dir;
    TsqlEngine engine(dir.path(), 0);
    engine.runAdmin(QStringLiteral("CREATE TABLE velm_dbase..item (ident int IDENTITY(1,1) NOT NULL PRIMARY KEY, "
                                   "code varchar(12) NULL, seq int NULL)"));
    tsql::StoreConnection store(dir.path());
    const QString statement = shape.statement();
    for (auto _ : state) {
        {
            const Mark parsing;
            tsql::StatementReader reader(statement);
            const tsql::StatementPtr parsed = reader.next();
            state.counters["ast"] = parsing.held() / kTerms;
        }
        {
            const Mark compiling;
            const auto compiled = tsql::compileBatch(statement, store.catalog(), false);
            state.counters["compile_peak"] = compiling.peak() / kTerms;
            state.counters["compiled"] = compiling.held() / kTerms;
            const QByteArray sql = compiled->instructions.front().query.sql.toUtf8();
            const Mark preparing;
            sqlite3_stmt *prepared = nullptr;
            if (sqlite3_prepare_v3(store.connection(), sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr)
                != SQLITE_OK)
                state.SkipWithError(sqlite3_errmsg(store.connection()));
            state.counters["prepare_peak"] = preparing.peak() / kTerms;
            state.counters["prepared"] = preparing.held() / kTerms;
            sqlite3_finalize(prepared);
        }
        const Mark running;
        engine.run(statement, true);
        state.counters["run_peak"] = running.peak() / kTerms;
        state.counters["run_peak_mib"] = running.peak() / (1024 * 1024);
    }
    state.SetLabel(shape.name);
}
BENCHMARK(BM_StatementAtItsLimits)->DenseRange(0, std::size(kShapes) - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
