/*
 * Builds SQL pieces that name a unit; program_rule_statement reuses unit_condition with no alias.
 */
#include "statements/unit_statements.h"
#include "statements/sql_literal.h"

QString unit_condition(const UnitOfYear &unit, const QString &alias)
{
    // Alias "a." prefixes each column, as in "a.rule_year = …"; the year goes in as a number, both
    // codes as texts.
    return QStringLiteral("%1rule_year = %2 and %1dep_id = %3 and %1depyr_code = %4")
        .arg(alias, sql_int(unit.rule_year), sql_text(unit.dep_id), sql_text(unit.depyr_code));
}

QString unit_program_set()
{
    // The second select fills the dep_id column with class_id.
    return QStringLiteral("(select rule_year, program_id, dep_id, depyr_code, program_credit "
                          "from velm_dbase..rule_program_basic "
                          "union select rule_year, program_id, class_id, depyr_code, program_credit "
                          "from velm_dbase..rule_college_use) a");
}

QString program_rule_statement(const UnitOfYear &unit)
{
    return QStringLiteral("select * from velm_dbase..rule_program_selmas where ") + unit_condition(unit, {});
}
