// bench-libraries: kestrova_workspace kestrova_testsupport
// Loading the subject grid of a program with 60 and 300 subjects, end to end: the
// data module and its wire connection to a real kestrova-server process
// serving a seeded database. One load is the subject query and the three
// look-ups per row (prerequisites, groups, required use), as the subject
// tab sends them. The second argument: the awake waits of server and
// client (1 adaptive, 0 off).
#include "bench/workspace_bench.h"
#include "widgets/string_grid.h"
#include "workspace/shell/f_kestrova.h"
#include "workspace/subjects/subject_page.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString program_id = QStringLiteral("1140000004"); // 應用數學學程, empty in the demo

// `count` subjects of the mathematics class in its applied mathematics
// program, every third with a prerequisite and every fifth in a group.
QString subjects(int count)
{
    QString batch;
    for (int n = 1; n <= count; ++n) {
        const int sysno = 1140005000 + n;
        batch += QStringLiteral(
                     "INSERT INTO velm_dbase..rule_subject (subject_sysno, rule_year, dep_id, depyr_code, subject_id, "
                     "subject_name, subject_engname, subject_credit, subject_eptype, create_date, update_date) "
                     "VALUES (%1, 114, 'MA__', '2100114B0001', 'MA9%2', '應用數學專題%2', 'Applied Topic %2', %3, '', "
                     "getdate(), getdate())\n"
                     "INSERT INTO velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, "
                     "subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq, "
                     "create_date, update_date) VALUES (114, 'MA__', '2100114B0001', %4, %1, '三', '上', '選', '', "
                     "%5, getdate(), getdate())\n")
                     .arg(sysno)
                     .arg(n, 3, 10, QLatin1Char('0'))
                     .arg(n % 2 ? QStringLiteral("3") : QStringLiteral("2.5"))
                     .arg(program_id)
                     .arg(n * 10);
        if (n % 3 == 0)
            batch += QStringLiteral("INSERT INTO velm_dbase..rule_subject_previous (rule_year, dep_id, depyr_code, "
                                    "program_id, subject_sysno, pre_type, pre_subject_sysno, create_date, update_date) "
                                    "VALUES (114, 'MA__', '2100114B0001', %1, %2, '*', %3, getdate(), getdate())\n")
                         .arg(program_id)
                         .arg(sysno)
                         .arg(sysno - 1);
        if (n % 5 == 0)
            batch += QStringLiteral("INSERT INTO velm_dbase..rule_program_subject_group (rule_year, dep_id, depyr_code, "
                                    "program_id, subject_sysno, subject_group_id, create_date, update_date) "
                                    "VALUES (114, 'MA__', '2100114B0001', %1, %2, 1140000401, getdate(), getdate())\n")
                         .arg(program_id)
                         .arg(sysno);
    }
    return batch;
}

// Made before and dropped after each run, while the application still lives.
std::unique_ptr<WorkspaceBench> setup;

void start_server(const benchmark::State &state)
{
    setup = std::make_unique<WorkspaceBench>(subjects(int(state.range(0))), QStringLiteral("MA__"),
                                             QStringLiteral("2100114B0001"), unit_kind::department,
                                             AwakeWaits(state.range(1)));
}

void stop_server(const benchmark::State &)
{
    setup.reset();
}

void BM_LoadSubjectGrid(benchmark::State &state)
{
    for (auto _ : state)
        setup->window->subject_page->load_subject_grid(program_id);
    const int rows = setup->window->subject_page->adg_bs_det->RowCount() - 1;
    if (rows != state.range(0))
        state.SkipWithError("the grid does not hold the program's subjects");
    state.counters["rows"] = rows;
    state.counters["requests"] = 3 * rows + 1;
}
BENCHMARK(BM_LoadSubjectGrid)->ArgNames({"subjects", "waits"})->ArgsProduct({{60, 300}, {0, 1}})->Setup(start_server)->Teardown(stop_server)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
