/*
 * Turns the work context's current unit into a UnitOfYear, with the rule year read as an integer.
 */
#include "workspace/common/unit_sql.h"
#include "text/number_text.h"
#include "workspace/common/work_context.h"

UnitOfYear current_unit(const WorkContext &context)
{
    return {str_to_int(context.cur_rule_year()), context.cur_dep_id(), context.cur_depyr_code()};
}
