#include "workspace/common/unit_sql.h"
#include "core/number_text.h"
#include "core/sql_literal.h"
#include "workspace/common/work_context.h"

QString unit_condition(int rule_year, const QString &dep_id, const QString &depyr_code, const QString &alias)
{
    return QStringLiteral("%1rule_year = %2 and %1dep_id = %3 and %1depyr_code = %4")
        .arg(alias, sql_int(rule_year), sql_text(dep_id), sql_text(depyr_code));
}

QString unit_condition(const WorkContext &context, const QString &alias)
{
    return unit_condition(str_to_int(context.cur_rule_year()), context.cur_dep_id(), context.cur_depyr_code(), alias);
}

QString program_rule_statement(int rule_year, const QString &dep_id, const QString &depyr_code)
{
    return QStringLiteral("select * from velm_dbase..rule_program_selmas where ")
        + unit_condition(rule_year, dep_id, depyr_code, {});
}

QString unit_program_set()
{
    return QStringLiteral("(select rule_year, program_id, dep_id, depyr_code, program_credit "
                          "from velm_dbase..rule_program_basic "
                          "union select rule_year, program_id, class_id, depyr_code, program_credit "
                          "from velm_dbase..rule_college_use) a");
}
