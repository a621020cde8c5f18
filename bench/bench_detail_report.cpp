// bench-libraries: kestrova_workspace kestrova_testsupport
// The detail report of a program with 80 subjects, end to end: the print
// date, the detail rows and the program row from a real kestrova-server
// process, two look-ups per row, the layout into pages; and its PDF export.
#include "core/tdm.h"
#include "reports/detail_report.h"
#include "reports/pdf_export.h"
#include "tests/support/program_seed.h"
#include "tests/support/seeded_server.h"
#include "workspace/print/print_page.h"
#include "workspace/shell/f_kestrova.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace {

constexpr int subject_count = 80;

// The unit passed to print() with the chosen program; Setup copies only its rule_year into the
// window's unit, and the other fields reach the report through this argument alone.
const DetailReportUnit mathematics{QStringLiteral("114"), QStringLiteral("MA__"), QStringLiteral("2100114B0001"),
                                   QStringLiteral("系"), QString(), QStringLiteral("理工學院"),
                                   QStringLiteral("數學系"), QStringLiteral("學士班"), QStringLiteral("B")};
const QString chosen = QString::number(long_program_id) + QStringLiteral(":長篇數學學程");

// The steps run in a set order: the rows are seeded, the data module connects, the window is built
// on it, and then the unit is set. A refused log-in throws, so the run never starts.
struct Setup {
    SeededServer server;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<Tf_kestrova> window;

    Setup()
    {
        // The seeding goes straight to the server before any client connects, so the first
        // prepare() already finds the long program's rows.
        server.query(long_program_batch(subject_count));
        dm = std::make_unique<TDM>();
        dm->set_server(server.address(), server.port());
        if (!dm->connect_server(QStringLiteral("office"), SeededServer::demoPassword()))
            throw std::runtime_error("the log-in to the benchmark server failed");
        // The window holds the data module by reference; members are destroyed in reverse order,
        // so the window goes before dm, and both go before the server.
        window = std::make_unique<Tf_kestrova>(*dm);
        WorkContext::Unit unit;
        unit.rule_year = mathematics.rule_year;
        window->set_unit(unit);
    }

    report::PageModel prepare() { return *window->print_page->detail_report.print(chosen, mathematics); }
};

// Shared by the setup and teardown hooks and the benchmark bodies; each benchmark run builds a
// fresh server and drops it afterwards.
std::unique_ptr<Setup> setup;

void start_server(const benchmark::State &)
{
    setup = std::make_unique<Setup>();
}

void stop_server(const benchmark::State &)
{
    setup.reset();
}

void BM_PrepareDetailReport80(benchmark::State &state)
{
    size_t pages = 0;
    for (auto _ : state)
        pages = setup->prepare().pages.size();
    // Checked once after the timed loop. Any other count of detail rows marks the run with an
    // error instead of letting its time stand.
    if (setup->dm->q_det_prt.RecordCount() != subject_count)
        state.SkipWithError("the report does not hold the 80 subjects");
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_PrepareDetailReport80)->Setup(start_server)->Teardown(stop_server)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ExportDetailReport80Pdf(benchmark::State &state)
{
    // The model is prepared once, outside the loop, so only the export is timed. Each iteration
    // writes over the same file, which the temporary directory removes when the benchmark returns.
    const report::PageModel model = setup->prepare();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("detail.pdf"));
    for (auto _ : state)
        report::export_pdf(model, path);
    state.counters["pages"] = static_cast<double>(model.pages.size());
}
BENCHMARK(BM_ExportDetailReport80Pdf)->Setup(start_server)->Teardown(stop_server)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
