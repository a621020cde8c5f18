/*
 * Builds the SQL condition on the current unit's rule year, unit code and class code, each column
 * prefixed by the alias and each value written as an SQL literal.
 */
#include "workspace/common/unit_condition.h"
#include "core/sql_literal.h"
#include "workspace/shell/f_kestrova.h"

QString unit_condition(const Tf_kestrova &window, const QString &alias)
{
    return QStringLiteral("%1rule_year = %2 and %1dep_id = %3 and %1depyr_code = %4")
        .arg(alias, sql_rule_year(window.cur_rule_year), sql_text(window.cur_dep_id), sql_text(window.cur_depyr_code));
}
