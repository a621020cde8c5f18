/*
 * Builds the program overview report for the current unit and year. prepare gathers the print
 * date, the rule texts from the optional rule_definition callback and the unit's names. It then
 * passes report::compose_overview a source of callbacks that query DM on demand. The composed
 * lines are written and read back in one batch through DM.q_prt. A row count that does not match
 * shows a notice and yields an empty model. Otherwise each q_prt row, with all its columns,
 * becomes a ReportData row for lay_out_overview. The callbacks capture year_unit by reference, so
 * they can be used only while prepare runs.
 */
#include "workspace/print/overview_print.h"
#include "core/dialogs.h"
#include "core/settings.h"
#include "statements/print_statements.h"
#include "statements/sql_literal.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "reports/overview_lines.h"
#include "reports/overview_report.h"
#include "workspace/common/unit_sql.h"
#include "workspace/common/work_context.h"

using report::OverviewList;
using report::OverviewProgram;

namespace {

// Runs the statement and copies four fields per row, in query order. An empty result gives an
// empty list. The data set is reopened on each call, so the caller must not rely on its earlier
// contents.
QList<OverviewProgram> read_programs(ClientDataSet &query, const QString &statement)
{
    open_query(query, statement);
    QList<OverviewProgram> programs;
    for (query.First(); !query.Eof(); query.Next())
        programs.append({field_text(query, "program_id"), field_text(query, "program_name"),
                         field_text(query, "program_credit"), field_text(query, "program_note")});
    return programs;
}

// Shown when the read-back row count differs from what was written.
const QString msg_not_stored = QStringLiteral("列印資料未存入，請重新列印!!");

} // namespace

OverviewPrint::OverviewPrint(const WorkContext &context, TDM &dm) : context(context), DM(dm) {}

QString OverviewPrint::print_date()
{
    open_query(DM.q_tmp, print_date_statement());
    return field_text(DM.q_tmp, "prt_date");
}

report::PageModel OverviewPrint::prepare()
{
    const QString date = print_date();
    // With no callback set, every rule text is left at its default.
    const RuleDefinitionTexts rules = rule_definition ? rule_definition() : RuleDefinitionTexts{};
    const WorkContext::Unit &current = context.unit();
    const report::OverviewUnit unit{
        current.unit_kind,
        current.s1_class,
        current.d_type,
        current.college_name,
        current.department_name,
        current.class_name,
        sql_rule_year(current.rule_year),
        rules.graduate_credit,
        rules.bs_must_credit,
        rules.bs_general_credit,
        rules.rule_memo,
        rules.rule_engmemo,
    };

    const UnitOfYear year_unit = current_unit(context);
    report::OverviewSource source;
    // Each list kind picks its statement. The three college lists share own_programs_statement
    // with different arguments. All of them reuse DM.q_tmp, which is safe because read_programs
    // copies the rows before the next call reopens it.
    source.programs = [this, &year_unit](OverviewList list) {
        const UnitOfYear &unit = year_unit;
        switch (list) {
        case OverviewList::CollegeBasic:
            return read_programs(DM.q_tmp, own_programs_statement(unit, QStringLiteral("必"), 1));
        case OverviewList::CollegeCrossDomain:
            return read_programs(DM.q_tmp, own_programs_statement(unit, QStringLiteral("選"), 4));
        case OverviewList::CollegeProfessional:
            return read_programs(DM.q_tmp, own_programs_statement(unit, QStringLiteral("選"), 3));
        case OverviewList::Required:
            return read_programs(DM.q_tmp, overview_required_statement(unit));
        case OverviewList::Elective:
            return read_programs(DM.q_tmp, overview_electives_statement(unit));
        }
        // Returned only for a list value outside the five cases above.
        return QList<OverviewProgram>();
    };
    // By the program's own id: the classes that use this very program.
    source.credit_range = [this](const OverviewProgram &program) {
        open_query(DM.q_tmp2, overview_credit_range_statement(context.cur_rule_year(), context.cur_depyr_code(),
                                                              program.program_id));
        // Reads only the first row, joining its minimum and maximum with "~". For example,
        // min_credit 2 and max_credit 6 give "2~6".
        return field_text(DM.q_tmp2, "min_credit") + u'~' + field_text(DM.q_tmp2, "max_credit");
    };
    source.program_rule = [this, &year_unit]() -> std::optional<report::ProgramRule> {
        open_query(DM.q_tmp1, program_rule_statement(year_unit));
        // A unit with no program rule row gives no rule, rather than zeros.
        if (DM.q_tmp1.RecordCount() == 0)
            return std::nullopt;
        return report::ProgramRule{DM.q_tmp1.FieldByName(QStringLiteral("program_n")).AsInteger(),
                                   DM.q_tmp1.FieldByName(QStringLiteral("program_m")).AsInteger()};
    };

    const report::OverviewText text =
        report::compose_overview(unit, QString::fromUtf8(settings::org_name), source);
    // An empty string means every line came back. Otherwise it holds the notice and no pages are
    // made.
    const QString stored = store_and_read_back(report::stored_overview_lines(text.lines));
    if (!stored.isEmpty()) {
        Dialogs::instance().notice(stored);
        return {};
    }
    // The report's columns are those of q_prt, and each value is taken as a string in the same
    // column order.
    report::ReportData lines(DM.q_prt.FieldNames());
    for (DM.q_prt.First(); !DM.q_prt.Eof(); DM.q_prt.Next()) {
        QStringList values;
        for (const QString &column : DM.q_prt.FieldNames())
            values << DM.q_prt.FieldByName(column).AsString();
        lines.add_row(values);
    }
    return report::lay_out_overview({text.organisation, text.subtitle, date}, lines);
}

// One batch: the unit's earlier lines go, the new ones (in their stored
// form) come in order with a closing empty line, and the read-back sees
// exactly them. A batch runs alone on the server, so two prints of one unit
// never mix; a failed insert leaves the table as it was. Returns a notice
// when nothing was stored.
QString OverviewPrint::store_and_read_back(const QStringList &lines)
{
    open_query(DM.q_prt, print_lines_batch(context.cur_dep_id(), context.cur_depyr_code(), lines));
    // Expects one row per line plus the closing empty line. For example, 40 lines must read back
    // as 41 rows; any other count reports that nothing was stored.
    return DM.q_prt.RecordCount() == lines.size() + 1 ? QString() : msg_not_stored;
}
