// bench-libraries: kestrova_workspace kestrova_testsupport
// Loading the program grid of a unit with 50 programs, end to end: the data
// module and its wire connection to a real kestrova-server process serving a
// seeded database. One load is the list query and one type-name look-up per
// row, as the program page sends them.
#include "bench/workspace_bench.h"
#include "widgets/string_grid.h"
#include "workspace/shell/f_kestrova.h"
#include "workspace/programs/program_page.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int program_count = 50;

// 50 programs of the college class 跨域學士班, which the demo leaves empty.
QString fifty_programs()
{
    QString batch;
    for (int n = 1; n <= program_count; ++n)
        batch += QStringLiteral(
                     "INSERT INTO velm_dbase..rule_program_basic (program_id, rule_year, dep_id, depyr_code, "
                     "program_type_id, program_must_sele, program_credit, program_name, program_engname, "
                     "program_memo, program_engmemo, program_note, unit_level, program_dep_id, program_seq, "
                     "program_dna, create_date, update_date) VALUES (%1, 114, 'CE__', '3000114B0002', %2, '選', 12, "
                     "'跨域學程%3', 'Program %3', '修畢本學程科目12學分以上。', 'At least 12 credits.', '', '院', '', "
                     "%4, %1, getdate(), getdate())\n")
                     .arg(1140005000 + n)
                     .arg(n % 2 ? 3 : 4)
                     .arg(n)
                     .arg(n * 10);
    return batch;
}

// Made before and dropped after each run, while the application still lives.
std::unique_ptr<WorkspaceBench> setup;

void start_server(const benchmark::State &)
{
    setup = std::make_unique<WorkspaceBench>(fifty_programs(), QStringLiteral("CE__"), QStringLiteral("3000114B0002"),
                                             unit_kind::college);
}

void stop_server(const benchmark::State &)
{
    setup.reset();
}

void BM_LoadProgramGrid50(benchmark::State &state)
{
    for (auto _ : state)
        setup->window->load_program_grid();
    const int rows = setup->window->program_page->adg_program->RowCount() - 1;
    if (rows != program_count)
        state.SkipWithError("the grid does not hold the 50 programs");
    state.counters["rows"] = rows;
    state.counters["requests"] = rows + 1;
}
BENCHMARK(BM_LoadProgramGrid50)->Setup(start_server)->Teardown(stop_server)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
