/*
 * Builds the SQL text of the subject picker, the year curriculum browser and the same-subject
 * check; nothing here runs a query. Each statement reads from the unit program set that
 * unit_program_set supplies under alias a, joins the program, relation and subject tables and the
 * year units, and passes caller values through the sql_* literal helpers. The two picker
 * statements share picker_query and differ only in the where condition handed to it. The other
 * statements stand alone, and class_subjects_statement and picker_rows_statement add their
 * optional clauses only when the caller gives a program, a class or name text.
 */
#include "statements/curriculum_statements.h"
#include "statements/sql_literal.h"
#include "statements/unit_statements.h"
#include "text/number_text.h"

namespace {

// The program rows of the unit program set with their subjects and the
// names of their class and its parent.
QString picker_query(const QString &rule_year, const QString &condition)
{
    // The unit set goes in as %1 and must expose alias a. Here e is the class's year unit and f is
    // its parent, so dep_name is the parent's name followed by the class's name. The left joins
    // keep a program row that has no relation or subject, with those columns null. The condition
    // is inserted unchanged after the year test, so it may use any of the aliases b to f.
    return QStringLiteral(
               "select a.rule_year, a.depyr_code, a.program_id, a.dep_id, f.dep_name + e.dep_name as dep_name, "
               "a.program_credit, b.general_id, b.program_type_id, b.program_name, c.ident, c.subject_sysno, "
               "c.subject_level, c.subject_seme, c.subject_must_sele, c.subject_seq, c.subject_note, "
               "d.dep_id as priv_dep, d.subject_id, d.subject_name, d.subject_engname, d.subject_credit, "
               "b.program_must_sele, b.program_memo, b.program_seq, b.program_note, b.unit_level "
               "from %1 "
               "left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
               "left join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year "
               "and a.program_id = c.program_id and a.dep_id = c.dep_id "
               "left join velm_dbase..rule_subject d on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
               "left join ACADEMIC..tbZT_DEPYEAR e on a.depyr_code = e.depyr_code "
               "left join ACADEMIC..tbZT_DEPYEAR f on e.parent = f.depyr_id "
               "where a.rule_year = %2 and %3 "
               "order by e.dep_level, a.dep_id, b.program_seq, c.subject_seq, c.subject_must_sele")
        .arg(unit_program_set(), sql_rule_year(rule_year), condition);
}

} // namespace

QString picker_rows_statement(const QString &rule_year, const QString &subject_id, const QString &name,
                              const QString &credit, const std::optional<QString> &depyr_code)
{
    // A non-empty subject code is the only test. The name and credits are matched only when the
    // code is empty, and the credits text goes through str_to_float before sql_number writes it.
    const QString subject = subject_id.isEmpty()
        ? QStringLiteral("d.subject_name = %1 and d.subject_credit = %2")
              .arg(sql_text(name), sql_number(str_to_float(credit)))
        : QStringLiteral("d.subject_id = %1").arg(sql_text(subject_id));
    // The class-type test uses e and f, so it depends on the year-unit joins in picker_query.
    QString condition = QStringLiteral("(e.D_TYPE = 'B' or (e.D_TYPE = 'G' and f.D_TYPE = 'B')) and ") + subject;
    // The class is matched on the relation row c, so when a class is given, program rows without a
    // relation row drop out.
    if (depyr_code)
        condition += QStringLiteral(" and c.depyr_code = ") + sql_text(*depyr_code);
    return picker_query(rule_year, condition);
}

QString picker_rows_by_sysno_statement(const QString &rule_year, const QString &subject_sysno)
{
    // The number text goes through str_to_int and sql_int, so the comparison is numeric. Unlike
    // picker_rows_statement, no class-type test is added.
    return picker_query(rule_year, QStringLiteral("c.subject_sysno = ") + sql_int(str_to_int(subject_sysno)));
}

QString year_departments_statement(const QString &rule_year)
{
    // The union gives the year's type C units that are parents of some type B unit, and the year's
    // type D units that are parents of any unit; union also drops a code found twice. Joining back
    // on DEPYR_CODE fetches the name. Both %1 are filled with the same year literal.
    return QStringLiteral(
               "select b.DEPYR_CODE, b.DEP_NAME from "
               "(select a.DEPYR_CODE from ACADEMIC..tbZT_DEPYEAR a (nolock) where a.YEAR = %1 and a.D_TYPE = 'C' "
               "and a.DEPYR_ID in (select c.PARENT from ACADEMIC..tbZT_DEPYEAR c (nolock) where c.D_TYPE = 'B') "
               "union select a.DEPYR_CODE from ACADEMIC..tbZT_DEPYEAR a (nolock) where a.YEAR = %1 and a.D_TYPE = 'D' "
               "and a.DEPYR_ID in (select c.PARENT from ACADEMIC..tbZT_DEPYEAR c (nolock))) u "
               "inner join ACADEMIC..tbZT_DEPYEAR b (nolock) on b.DEPYR_CODE = u.DEPYR_CODE "
               "order by b.DEPYR_ID")
        .arg(sql_rule_year(rule_year));
}

QString year_classes_statement(const QString &rule_year, const QString &department_code)
{
    // The chain unit a, department b, class c; a college offers its classes
    // of type "B", a department all its classes, and a class of type "G" is
    // found under a "B", "M" or "P" unit of the same four-character family.
    const QString chain = QStringLiteral(
        "select c.DEPYR_CODE, c.DEP_NAME, c.D_TYPE from ACADEMIC..tbZT_DEPYEAR a (nolock) "
        "inner join ACADEMIC..tbZT_DEPYEAR b (nolock) on b.PARENT = a.DEPYR_ID "
        "inner join ACADEMIC..tbZT_DEPYEAR c (nolock) on c.PARENT = b.DEPYR_ID "
        "where b.YEAR = %1 and ");
    const QString year = sql_rule_year(rule_year);
    // Each of the three branches repeats the chain with the same year literal. Union removes a
    // class found by more than one branch. For a code shorter than four characters, left(4) keeps
    // the whole code.
    return chain.arg(year)
        + QStringLiteral("b.D_TYPE = 'C' and b.DEPYR_CODE = %1 and c.D_TYPE = 'B' union ").arg(sql_text(department_code))
        + chain.arg(year) + QStringLiteral("b.D_TYPE = 'D' and b.DEPYR_CODE = %1 union ").arg(sql_text(department_code))
        + chain.arg(year)
        + QStringLiteral("b.D_TYPE in ('B', 'M', 'P') and left(b.DEPYR_CODE, 4) = %1 and c.D_TYPE = 'G'")
              .arg(sql_text(department_code.left(4)));
}

QString class_programs_statement(const QString &rule_year, const QString &class_code)
{
    // The program rules are not joined, so a program in several rules is offered once.
    return QStringLiteral("select a.program_id, b.program_name from %1 "
                          "left join velm_dbase..rule_program_basic b (nolock) "
                          "on a.rule_year = b.rule_year and a.program_id = b.program_id "
                          "left join velm_dbase..sub_class d (nolock) on a.dep_id = d.class_id "
                          "where a.rule_year = %2 and a.depyr_code = %3 "
                          "order by d.college, d.dep_level, a.dep_id, b.program_seq")
        .arg(unit_program_set(), sql_rule_year(rule_year), sql_text(class_code));
}

QString class_subjects_statement(const QString &rule_year, const QString &class_code,
                                 const std::optional<QString> &program_id, const QString &name_part)
{
    // The clauses are joined with and, so with no program and empty name text this returns every
    // subject of the class.
    QString conditions =
        QStringLiteral("a.rule_year = %1 and a.depyr_code = %2").arg(sql_rule_year(rule_year), sql_text(class_code));
    if (program_id)
        conditions += QStringLiteral(" and a.program_id = %1").arg(sql_text(*program_id));
    // The typed text keeps its LIKE wildcards: "%" in it matches any run.
    if (!name_part.isEmpty())
        conditions += QStringLiteral(" and d.subject_name like %1").arg(sql_text(u'%' + name_part + u'%'));
    // The relation join also matches depyr_code, so only the class's own relation rows appear. The
    // two ident columns are renamed rel_ident and subj_ident so the relation row and the program
    // row can be told apart.
    return QStringLiteral("select f.DEP_NAME + e.DEP_NAME as holder_name, b.program_name, d.subject_id, "
                          "d.subject_name, d.subject_engname, d.subject_credit, a.depyr_code, a.program_id, "
                          "c.subject_sysno, a.dep_id, a.rule_year, c.subject_note, c.ident as rel_ident, "
                          "b.ident as subj_ident "
                          "from %1 "
                          "left join velm_dbase..rule_program_basic b (nolock) "
                          "on a.rule_year = b.rule_year and a.program_id = b.program_id "
                          "left join velm_dbase..rule_program_relation c (nolock) on a.rule_year = c.rule_year "
                          "and a.dep_id = c.dep_id and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
                          "left join velm_dbase..rule_subject d (nolock) "
                          "on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
                          "left join ACADEMIC..tbZT_DEPYEAR e (nolock) on a.depyr_code = e.DEPYR_CODE "
                          "left join ACADEMIC..tbZT_DEPYEAR f (nolock) on e.PARENT = f.DEPYR_ID "
                          "where %2 "
                          "order by e.dep_level, a.dep_id, b.program_seq, c.subject_seq, c.subject_must_sele")
        .arg(unit_program_set(), conditions);
}

// Here f is an inner join, so a class with no parent unit is left out. The credits must equal the
// literal exactly. The unit set is %4 but is passed last; arg fills placeholders by number, so it
// still lands after from.
QString same_subject_statement(const QString &rule_year, const QString &name, double credit)
{
    return QStringLiteral(
               "select c.subject_sysno, a.dep_id, d.dep_id as priv_dep, b.program_name, d.subject_id, d.subject_name, "
               "d.subject_credit, c.subject_level, c.subject_seme, c.subject_must_sele, a.depyr_code, a.program_id, "
               "a.rule_year, c.ident "
               "from %4 "
               "left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
               "left join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year and a.dep_id = c.dep_id "
               "and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
               "left join velm_dbase..rule_subject d on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
               "left join ACADEMIC..tbZT_DEPYEAR e on e.DEPYR_CODE = a.depyr_code "
               "inner join ACADEMIC..tbZT_DEPYEAR f on e.PARENT = f.DEPYR_ID "
               "where a.rule_year = %1 and (e.D_TYPE = 'B' or (e.D_TYPE = 'G' and f.D_TYPE = 'B')) "
               "and d.subject_name = %2 and d.subject_credit = %3 "
               "order by e.dep_level, a.dep_id, a.depyr_code, b.program_seq, c.subject_seq, c.subject_must_sele")
        .arg(sql_rule_year(rule_year), sql_text(name), sql_number(credit), unit_program_set());
}
