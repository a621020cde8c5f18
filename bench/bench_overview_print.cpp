// bench-libraries: kestrova_workspace kestrova_testsupport
// The program overview of a department with 40 programs, end to end: the
// composition's statements, the store with its read-back as one batch to a
// real kestrova-server process, and the layout into pages.
#include "bench/workspace_bench.h"
#include "workspace/print/overview_print.h"
#include "workspace/programs/rule_definition_page.h"
#include "workspace/shell/f_kestrova.h"

#include <benchmark/benchmark.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>

namespace {

constexpr int program_count = 40;

// 40 more programs of 數學系學士班: half required, half elective.
QString forty_programs()
{
    // One INSERT per line. n = 1 gives program_id 1140006001, type 2, '必' and seq 110; n = 2 gives
    // 1140006002, type 3, '選' and seq 120. Odd and even numbers alternate this way, and the
    // program id doubles as program_dna.
    QString batch;
    for (int n = 1; n <= program_count; ++n)
        batch += QStringLiteral(
                     "INSERT INTO velm_dbase..rule_program_basic (program_id, rule_year, dep_id, depyr_code, "
                     "program_type_id, program_must_sele, program_credit, program_name, program_engname, "
                     "program_memo, program_engmemo, program_note, unit_level, program_dep_id, program_seq, "
                     "program_dna, create_date, update_date) VALUES (%1, 114, 'MA__', '2100114B0001', %2, '%3', 12, "
                     "'數學學程%4', 'Program %4', '', '', '備註%4', '系', '', %5, %1, getdate(), getdate())\n")
                     .arg(1140006000 + n)
                     .arg(n % 2 ? 2 : 3)
                     .arg(n % 2 ? QStringLiteral("必") : QStringLiteral("選"))
                     .arg(n)
                     .arg(100 + n * 10);
    return batch;
}

struct Setup : WorkspaceBench {
    std::unique_ptr<OverviewPrint> print;

    // The forty INSERTs go to the workspace base together with the department and its class code,
    // and it builds the window and data module this constructor goes on to use.
    Setup()
        : WorkspaceBench(forty_programs(), QStringLiteral("MA__"), QStringLiteral("2100114B0001"),
                         unit_kind::department)
    {
        // The unit is copied from the context, filled in and set back whole, so the fields the
        // base already set stay as they were.
        WorkContext::Unit unit = window->context().unit();
        unit.d_type = QStringLiteral("B");
        unit.college_name = QStringLiteral("理工學院");
        unit.department_name = QStringLiteral("數學系");
        unit.class_name = QStringLiteral("學士班");
        window->set_unit(unit);
        RuleDefinitionPage &rules = *window->rule_definition_page;
        rules.e_graduate_credit->setText(QStringLiteral("128"));
        rules.e_bs_must_credit->setText(QStringLiteral("60"));
        rules.e_bs_general_credit->setText(QStringLiteral("28"));
        // A 400-character Chinese memo gives the layout a long text to wrap.
        rules.e_rule_memo->setPlainText(QString(400, u'學'));
        rules.e_rule_engmemo->setPlainText(QStringLiteral("Students must complete the programs listed above."));
        print = std::make_unique<OverviewPrint>(window->context(), *dm);
        // The lambda keeps a reference to the window's rule page. print is destroyed before the
        // base's members, so the reference outlives every call made through it.
        print->rule_definition = [&rules] { return rules.shown_definition(); };
    }
};

std::unique_ptr<Setup> setup;

void start_server(const benchmark::State &)
{
    setup = std::make_unique<Setup>();
}

void stop_server(const benchmark::State &)
{
    setup.reset();
}

void BM_PrintOverview40(benchmark::State &state)
{
    size_t pages = 0;
    for (auto _ : state)
        pages = setup->print->prepare().pages.size();
    // At least, not exactly: the demo may already hold programs of this class besides the forty.
    // The lines counter reports the real count.
    if (setup->dm->q_prt.RecordCount() < program_count)
        state.SkipWithError("the overview does not hold the 40 programs");
    state.counters["lines"] = setup->dm->q_prt.RecordCount();
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_PrintOverview40)->Setup(start_server)->Teardown(stop_server)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
