#include "workspace/print/overview_print.h"
#include "core/dialogs.h"
#include "core/number_text.h"
#include "core/settings.h"
#include "core/sql_literal.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "reports/overview_lines.h"
#include "reports/overview_report.h"
#include "workspace/common/unit_sql.h"
#include "workspace/common/work_context.h"
#include "workspace/common/work_context.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using report::OverviewList;
using report::OverviewProgram;

namespace {

// The unit's own programs of one required-or-elective status and type.
QString own_programs(const WorkContext &context, const char *must_sele, int type_id)
{
    return QStringLiteral("select * from velm_dbase..rule_program_basic where %1 and program_must_sele = %2 "
                          "and program_type_id = %3 order by program_seq, program_id")
        .arg(unit_condition(context, {}), sql_text(QString::fromUtf8(must_sele)), sql_int(type_id));
}

} // namespace

QString overview_required_statement(int rule_year, const QString &dep_id, const QString &depyr_code)
{
    return QStringLiteral("select a.rule_year, a.dep_id, a.depyr_code, a.program_id, a.program_credit, b.program_name, "
                          "b.program_must_sele, b.program_note from %1 left join velm_dbase..rule_program_basic b "
                          "on a.rule_year = b.rule_year and a.program_id = b.program_id where %2 "
                          "and b.program_must_sele = %3 order by b.unit_level desc, b.program_seq, a.program_id")
        .arg(unit_program_set(), unit_condition(rule_year, dep_id, depyr_code, QStringLiteral("a.")),
             sql_text(QStringLiteral("必")));
}

QString overview_electives_statement(int rule_year, const QString &dep_id, const QString &depyr_code)
{
    return QStringLiteral("select * from velm_dbase..rule_program_basic a (nolock) "
                          "left join velm_dbase..rule_program_selmas b (nolock) on a.rule_year = b.rule_year "
                          "and a.dep_id = b.dep_id and a.depyr_code = b.depyr_code "
                          "left join velm_dbase..rule_program_seldet c (nolock) on b.rule_year = c.rule_year "
                          "and b.program_selmas_id = c.program_selmas_id and a.program_id = c.program_id "
                          "where %1 and a.program_must_sele = %2 order by c.program_selmas_id desc, a.program_seq")
        .arg(unit_condition(rule_year, dep_id, depyr_code, QStringLiteral("a.")), sql_text(QStringLiteral("選")));
}

namespace {

QList<OverviewProgram> read_programs(ClientDataSet &query, const QString &statement)
{
    open_query(query, statement);
    QList<OverviewProgram> programs;
    for (query.First(); !query.Eof(); query.Next())
        programs.append({field_text(query, "program_id"), field_text(query, "program_name"),
                         field_text(query, "program_credit"), field_text(query, "program_note")});
    return programs;
}

const QString msg_not_stored = QStringLiteral("列印資料未存入，請重新列印!!");

} // namespace

OverviewPrint::OverviewPrint(const WorkContext &context, TDM &dm) : context(context), DM(dm) {}

QString OverviewPrint::print_date()
{
    open_query(DM.q_tmp, QStringLiteral("select convert(char(10),getdate(),11) as prt_date"));
    return field_text(DM.q_tmp, "prt_date");
}

report::PageModel OverviewPrint::prepare()
{
    const QString date = print_date();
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

    report::OverviewSource source;
    source.programs = [this](OverviewList list) {
        switch (list) {
        case OverviewList::CollegeBasic:
            return read_programs(DM.q_tmp, own_programs(context, "必", 1));
        case OverviewList::CollegeCrossDomain:
            return read_programs(DM.q_tmp, own_programs(context, "選", 4));
        case OverviewList::CollegeProfessional:
            return read_programs(DM.q_tmp, own_programs(context, "選", 3));
        case OverviewList::Required:
            return read_programs(DM.q_tmp, overview_required_statement(str_to_int(context.cur_rule_year()),
                                                                       context.cur_dep_id(), context.cur_depyr_code()));
        case OverviewList::Elective:
            return read_programs(DM.q_tmp, overview_electives_statement(str_to_int(context.cur_rule_year()),
                                                                        context.cur_dep_id(), context.cur_depyr_code()));
        }
        return QList<OverviewProgram>();
    };
    // By the program's own id: the classes that use this very program.
    source.credit_range = [this](const OverviewProgram &program) {
        open_query(DM.q_tmp2, QStringLiteral("select min(program_credit) as min_credit, max(program_credit) as max_credit "
                                             "from velm_dbase..rule_college_use where rule_year = %1 "
                                             "and college_depyr_code = %2 and program_id = %3")
                                  .arg(sql_rule_year(context.cur_rule_year()), sql_text(context.cur_depyr_code()),
                                       sql_text(program.program_id)));
        return field_text(DM.q_tmp2, "min_credit") + u'~' + field_text(DM.q_tmp2, "max_credit");
    };
    source.program_rule = [this]() -> std::optional<report::ProgramRule> {
        open_query(DM.q_tmp1, program_rule_statement(str_to_int(context.cur_rule_year()), context.cur_dep_id(),
                                                     context.cur_depyr_code()));
        if (DM.q_tmp1.RecordCount() == 0)
            return std::nullopt;
        return report::ProgramRule{DM.q_tmp1.FieldByName(QStringLiteral("program_n")).AsInteger(),
                                   DM.q_tmp1.FieldByName(QStringLiteral("program_m")).AsInteger()};
    };

    const report::OverviewText text =
        report::compose_overview(unit, QString::fromUtf8(settings::org_name), source);
    const QString stored = store_and_read_back(report::stored_overview_lines(text.lines));
    if (!stored.isEmpty()) {
        Dialogs::instance().notice(stored);
        return {};
    }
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
    const QString unit = QStringLiteral("dep_id = %1 and depyr_code = %2")
                             .arg(sql_text(context.cur_dep_id()), sql_text(context.cur_depyr_code()));
    const QString check = QStringLiteral("IF (@@ERROR<>0) OR (@@ROWCOUNT<>1)\nBEGIN\nROLLBACK TRANSACTION\nRETURN\nEND\n");
    QString batch = QStringLiteral("BEGIN TRANSACTION\ndelete from velm_dbase..rule_prt_tmp where %1\n"
                                   "IF (@@ERROR<>0)\nBEGIN\nROLLBACK TRANSACTION\nRETURN\nEND\n")
                        .arg(unit);
    const QString insert = QStringLiteral("insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) "
                                          "values (%1, %2, %3)\n");
    for (const QString &line : lines + QStringList{QString()})
        batch += insert.arg(sql_text(context.cur_dep_id()), sql_text(context.cur_depyr_code()), sql_text(line))
            + check;
    batch += QStringLiteral("COMMIT TRANSACTION\nselect * from velm_dbase..rule_prt_tmp where %1 order by ident").arg(unit);
    open_query(DM.q_prt, batch);
    return DM.q_prt.RecordCount() == lines.size() + 1 ? QString() : msg_not_stored;
}
