/*
 * Builds the statements of the prerequisite tab over velm_dbase..rule_subject_previous. One fixed
 * column list, and one value list built from a PreSubjectRow, serve the select, the delete and the
 * insert alike. As a result a row is read or removed on exactly the seven columns it was inserted
 * with. The candidate list is a separate query over the unit's programs and their subjects.
 */
#include "statements/pre_subject_statements.h"
#include "statements/sql_literal.h"
#include "text/number_text.h"

#include <QStringList>

namespace {

// The columns that name one prerequisite row.
const QStringList pre_subject_columns = {
    QStringLiteral("rule_year"), QStringLiteral("dep_id"), QStringLiteral("depyr_code"), QStringLiteral("program_id"),
    QStringLiteral("subject_sysno"), QStringLiteral("pre_type"), QStringLiteral("pre_subject_sysno"),
};

// Each value sits at the same index as its column in pre_subject_columns. Both the condition and
// the insert depend on that order, so a column added to one list must go in at the same place in
// the other. The program and both subject numbers pass through str_to_int and sql_int.
QStringList pre_subject_values(const PreSubjectRow &row)
{
    return {
        sql_int(row.unit.rule_year),
        sql_text(row.unit.dep_id),
        sql_text(row.unit.depyr_code),
        sql_int(str_to_int(row.program_id)),
        sql_int(str_to_int(row.subject_sysno)),
        sql_text(row.pre_type),
        sql_int(str_to_int(row.pre_subject_sysno)),
    };
}

// Pairs each column with its value by index and joins the terms with and, for example "rule_year =
// <year> and dep_id = <text> and …" across all seven columns. A stored row matches only if every
// one of them is equal.
QString pre_subject_condition(const PreSubjectRow &row)
{
    const QStringList values = pre_subject_values(row);
    QStringList terms;
    for (int i = 0; i < values.size(); ++i)
        terms << pre_subject_columns[i] + QStringLiteral(" = ") + values[i];
    return terms.join(QStringLiteral(" and "));
}

} // namespace

QString pre_subject_candidates_statement(const UnitOfYear &unit, const QString &name_part)
{
    QString condition = unit_condition(unit, QStringLiteral("a."));
    // An empty name_part adds no name filter. Otherwise the text is wrapped in % on both sides, so
    // any subject name containing it matches.
    if (!name_part.isEmpty())
        condition += QStringLiteral(" and d.subject_name like ") + sql_text(u'%' + name_part + u'%');
    // The unit condition uses the a. prefix because the unit program set is named a in this query.
    // The sub_class join adds no selected column.
    return QStringLiteral("select b.program_name, c.subject_sysno, d.subject_name from ") + unit_program_set()
        + QStringLiteral(" left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year "
                         "and a.program_id = b.program_id "
                         "left join velm_dbase..rule_program_relation c on a.dep_id = c.dep_id "
                         "and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
                         "left join velm_dbase..rule_subject d on c.rule_year = d.rule_year "
                         "and c.subject_sysno = d.subject_sysno "
                         "left join velm_dbase..sub_class on a.dep_id = class_id "
                         "where ")
        + condition + QStringLiteral(" order by b.program_id, b.program_seq, c.subject_seq");
}

QString pre_subject_row_statement(const PreSubjectRow &row)
{
    return QStringLiteral("select * from velm_dbase..rule_subject_previous where ") + pre_subject_condition(row);
}

QString pre_subject_delete_statement(const PreSubjectRow &row)
{
    return QStringLiteral("delete from velm_dbase..rule_subject_previous where ") + pre_subject_condition(row);
}

QString pre_subject_insert_statement(const PreSubjectRow &row)
{
    return QStringLiteral("insert into velm_dbase..rule_subject_previous (%1, create_date, update_date) "
                          "values (%2, getdate(), getdate())")
        .arg(pre_subject_columns.join(QStringLiteral(", ")), pre_subject_values(row).join(QStringLiteral(", ")));
}
