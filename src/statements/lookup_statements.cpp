/*
 * Builds the text of the read-only look-up queries. Each function fills one fixed statement with
 * the caller's values through QString::arg. Rule years pass through sql_rule_year and the other
 * values through sql_text before they reach the text. The multi-argument form of arg fills every
 * placeholder in one pass, so a % inside a value is never read as a placeholder. The functions
 * keep no state and can be called in any order.
 */
#include "statements/lookup_statements.h"
#include "statements/sql_literal.h"
#include "statements/unit_statements.h"

// The f subquery copies each row p of rule_subject_previous to every unit u of the same year and
// program. The units come from rule_subject_previous itself and, by class_id, from
// rule_college_use, and the union drops repeated units. The join to s keeps only prerequisites
// whose own subject has a row. The where test on f.pre_subject_name leaves out subjects with no
// prerequisite, so that left join acts as an inner one. The unit program set fills %6 and must
// carry the alias a that the joins name. Rows are ordered by pre_type, so rows of one type come
// together.
QString pre_subjects_statement(const QString &rule_year, const QString &dep_id, const QString &depyr_code,
                               const QString &program_id, const QString &subject_sysno)
{
    // f pairs every stored prerequisite row with every unit that stores rows
    // for the program or uses it, so a class sees its college's prerequisites.
    return QStringLiteral(
               "select a.program_id, b.program_name, c.subject_sysno, d.subject_name, e.short_name, "
               "f.pre_seq, f.pre_type, f.pre_subject_sysno, f.pre_subject_name "
               "from %6 "
               "left join velm_dbase..rule_program_basic b on a.program_id = b.program_id "
               "and a.rule_year = b.rule_year and a.dep_id = b.dep_id and a.depyr_code = b.depyr_code "
               "left join velm_dbase..rule_program_relation c on a.program_id = c.program_id "
               "and a.dep_id = c.dep_id and a.rule_year = c.rule_year and a.depyr_code = c.depyr_code "
               "left join velm_dbase..rule_subject d on c.rule_year = d.rule_year "
               "and c.subject_sysno = d.subject_sysno "
               "left join velm_dbase..sub_class e on a.dep_id = e.class_id "
               "left join (select p.ident as pre_seq, u.rule_year, u.dep_id, u.depyr_code, u.program_id, "
               "p.subject_sysno, p.pre_type, p.pre_subject_sysno, s.subject_name as pre_subject_name "
               "from velm_dbase..rule_subject_previous p "
               "inner join (select rule_year, dep_id, depyr_code, program_id "
               "from velm_dbase..rule_subject_previous "
               "union select rule_year, class_id, depyr_code, program_id "
               "from velm_dbase..rule_college_use) u "
               "on p.rule_year = u.rule_year and p.program_id = u.program_id "
               "inner join velm_dbase..rule_subject s on p.rule_year = s.rule_year "
               "and p.pre_subject_sysno = s.subject_sysno) f "
               "on c.rule_year = f.rule_year and c.dep_id = f.dep_id and c.depyr_code = f.depyr_code "
               "and c.program_id = f.program_id and c.subject_sysno = f.subject_sysno "
               "where f.pre_subject_name is not null and a.rule_year = %1 and a.dep_id = %2 "
               "and a.depyr_code = %3 and a.program_id = %4 and c.subject_sysno = %5 "
               "order by f.pre_type")
        .arg(sql_rule_year(rule_year), sql_text(dep_id), sql_text(depyr_code), sql_text(program_id),
             sql_text(subject_sysno), unit_program_set());
}

QString subject_use_statement(const QString &rule_year, const QString &college_id, const QString &college_depyr_code,
                              const QString &program_id, const QString &subject_sysno)
{
    // Every join is inner, so a use row is left out when its program, subject, using class year or
    // using class has no matching row. Rows come grouped by program, then by using class, then by
    // class year.
    return QStringLiteral(
               "select a.*, e.short_name, d.dep_name "
               "from velm_dbase..rule_program_subject_use a "
               "inner join velm_dbase..rule_program_basic b on a.program_id = b.program_id "
               "inner join velm_dbase..rule_subject c on a.subject_sysno = c.subject_sysno "
               "inner join ACADEMIC..tbZT_DEPYEAR d on a.use_depyr_code = d.depyr_code "
               "inner join velm_dbase..sub_class e on a.use_dep_id = e.class_id "
               "where a.rule_year = %1 and a.college_id = %2 and a.college_depyr_code = %3 "
               "and a.program_id = %4 and a.subject_sysno = %5 "
               "order by a.program_id, a.use_dep_id, a.use_depyr_code")
        .arg(sql_rule_year(rule_year), sql_text(college_id), sql_text(college_depyr_code), sql_text(program_id),
             sql_text(subject_sysno));
}

QString subject_groups_statement(const QString &rule_year, const QString &dep_id, const QString &depyr_code,
                                 const QString &program_id, const QString &subject_sysno)
{
    // The inner joins drop group rows whose program, subject or group has no row. Each group name
    // comes from rule_subject_group by subject_group_id.
    return QStringLiteral(
               "select a.*, g.subject_group_name "
               "from velm_dbase..rule_program_subject_group a "
               "inner join velm_dbase..rule_program_basic b on a.program_id = b.program_id "
               "inner join velm_dbase..rule_subject c on a.subject_sysno = c.subject_sysno "
               "inner join velm_dbase..rule_subject_group g on a.subject_group_id = g.subject_group_id "
               "where a.rule_year = %1 and a.dep_id = %2 and a.depyr_code = %3 "
               "and a.program_id = %4 and a.subject_sysno = %5 "
               "order by a.program_id, a.subject_sysno, a.subject_group_id")
        .arg(sql_rule_year(rule_year), sql_text(dep_id), sql_text(depyr_code), sql_text(program_id),
             sql_text(subject_sysno));
}

QString program_type_statement(const QString &program_type_id)
{
    // Matches the whole type id. An id with no row gives an empty result, not an error.
    return QStringLiteral("select * from velm_dbase..rule_program_type where program_type_id = %1")
        .arg(sql_text(program_type_id));
}

QString sub_class_statement(const QString &class_id)
{
    return QStringLiteral("select * from velm_dbase..sub_class where class_id = %1").arg(sql_text(class_id));
}

QString degree_statement(const QString &rule_year, const QString &depyr_code)
{
    // Row b is the class year of the code, limited to d_type 'B'. Row a is each of b's children of
    // the rule year, linked by a.depyr_id = b.parent. Both rows come from tbZT_DEPYEAR, so their
    // columns are renamed in the select list to keep the degree and the department apart.
    return QStringLiteral("select a.year, b.dep_name as degree_name, b.depyr_code as depyr_code1, "
                          "a.dep_name as department_name, a.depyr_code as depyr_code2, a.d_type "
                          "from ACADEMIC..tbZT_DEPYEAR a (nolock) "
                          "inner join ACADEMIC..tbZT_DEPYEAR b (nolock) on a.depyr_id = b.parent "
                          "where b.d_type = 'B' and a.year = %1 and b.depyr_code = %2 order by a.year")
        .arg(sql_rule_year(rule_year), sql_text(depyr_code));
}
