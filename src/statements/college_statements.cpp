/*
 * Composes T-SQL text that reads program, college use and department rows and changes the use,
 * relation and program rows. Each function fills a template with QString::arg after passing its
 * values through the sql_ literal helpers. The multi-argument arg replaces the markers in one
 * pass, so a value holding a marker is not substituted again. college_condition and same_use match
 * a college's rows the same way in reads, counts and changes. The insert and delete batches carry
 * their own transaction and stop early through the batch checks.
 */
#include "statements/college_statements.h"
#include "statements/batch_checks.h"
#include "statements/sql_literal.h"
#include "text/number_text.h"

namespace {

// The college's use rows, on the columns of one table alias.
QString college_condition(const UnitOfYear &college, const QString &alias)
{
    // The alias is put in front of each column, so it must carry its dot: "b." gives b.rule_year,
    // and an empty alias gives the bare names.
    return QStringLiteral("%1rule_year = %2 and %1college_id = %3 and %1college_depyr_code = %4")
        .arg(alias, sql_int(college.rule_year), sql_text(college.dep_id), sql_text(college.depyr_code));
}

// The use rows of the college's basic programs whose class is a unit of the
// year with a department row; `more` narrows them.
QString college_use_query(const UnitOfYear &college, const QString &more)
{
    const QString rule_year = sql_int(college.rule_year);
    // %1 is used twice, for the year of the department subquery and of the programs. more is
    // appended right after the last condition, so it must begin with " and ". The inner join to c
    // drops use rows whose class has no department row for the year or no sub_class row.
    return QStringLiteral(
               "select b.ident, a.program_id, a.program_name, b.class_id, c.depyr_code, c.short_name, c.dep_name, "
               "b.program_credit "
               "from velm_dbase..rule_program_basic a (nolock) "
               "inner join velm_dbase..rule_college_use b (nolock) on b.college_id = a.dep_id "
               "and b.rule_year = a.rule_year and b.college_depyr_code = a.depyr_code and b.program_id = a.program_id "
               "inner join (select u.year, u.dep_code, u.depyr_code, u.dep_name, s.short_name "
               "from ACADEMIC..tbZT_DEPYEAR u (nolock) "
               "inner join velm_dbase..sub_class s (nolock) on u.dep_code = s.class_id where u.year = %1) c "
               "on c.year = b.rule_year and c.depyr_code = b.depyr_code "
               "where a.program_type_id = 1 and a.rule_year = %1 and a.dep_id = %2 and a.depyr_code = %3%4 "
               "order by a.program_id, a.dep_id, b.class_id")
        .arg(rule_year, sql_text(college.dep_id), sql_text(college.depyr_code), more);
}

// The same use: the program and the class, among the college's rows.
QString same_use(const CollegeUse &use)
{
    // Matches on every column of a use: the college, year, program, class and class code.
    return QStringLiteral("%1 and program_id = %2 and class_id = %3 and depyr_code = %4")
        .arg(college_condition(use.college, {}), sql_int(str_to_int(use.program_id)), sql_text(use.class_id),
             sql_text(use.class_code));
}

} // namespace

QString basic_programs_statement(const UnitOfYear &college)
{
    // Takes the rule_program_basic rows with program_type_id 1, narrowed by unit_condition on
    // unaliased columns.
    return QStringLiteral("select program_id, program_name from velm_dbase..rule_program_basic "
                          "where %1 and program_type_id = 1")
        .arg(unit_condition(college, {}));
}

QString college_uses_statement(const UnitOfYear &college)
{
    // With no extra condition, every use row of the college that the joins keep.
    return college_use_query(college, {});
}

QString college_use_statement(const UnitOfYear &college, const QString &ident)
{
    // The ident goes through str_to_int and sql_int, so it is written as a number.
    return college_use_query(college, QStringLiteral(" and b.ident = ") + sql_int(str_to_int(ident)));
}

QString newest_college_use_statement(const UnitOfYear &college)
{
    // max over no rows still yields one row, holding a null, so a college without uses returns a
    // row.
    return QStringLiteral("select max(ident) as str_ident from velm_dbase..rule_college_use where ")
        + college_condition(college, {});
}

QString class_department_statement(const QString &rule_year, const QString &class_id, const QString &class_code)
{
    // a, b and c are three levels linked by parent. The row returned is b, the parent of the class
    // row c, where the pair of D_TYPE values matches one of the two given.
    return QStringLiteral("select b.DEPYR_CODE, b.DEP_NAME from ACADEMIC..tbZT_DEPYEAR a "
                          "inner join ACADEMIC..tbZT_DEPYEAR b on b.parent = a.DEPYR_ID "
                          "inner join ACADEMIC..tbZT_DEPYEAR c on c.parent = b.DEPYR_ID "
                          "where ((c.D_TYPE = 'B' and b.D_TYPE = 'D') or (c.D_TYPE = 'G' and b.D_TYPE = 'B')) "
                          "and b.year = %1 and b.dep_code = %2 and c.depyr_code = %3")
        .arg(sql_rule_year(rule_year), sql_text(class_id), sql_text(class_code));
}

QString college_unit_statement(const UnitOfYear &college)
{
    // Finds the D_TYPE 'C' row that is the parent of the college's own row; a only has to exist as
    // that row's parent.
    return QStringLiteral("select b.DEPYR_CODE from ACADEMIC..tbZT_DEPYEAR a "
                          "inner join ACADEMIC..tbZT_DEPYEAR b on b.parent = a.DEPYR_ID "
                          "inner join ACADEMIC..tbZT_DEPYEAR c on c.parent = b.DEPYR_ID "
                          "where b.D_TYPE = 'C' and b.year = %1 and b.dep_code = %2 "
                          "and c.D_TYPE = 'B' and c.depyr_code = %3")
        .arg(sql_int(college.rule_year), sql_text(college.dep_id), sql_text(college.depyr_code));
}

QString college_departments_statement(const UnitOfYear &college, const QString &college_unit_code)
{
    // Lists the child rows of the unit that college_unit_statement finds, each with its sub_class
    // short name.
    return QStringLiteral("select c.depyr_code, s.short_name from ACADEMIC..tbZT_DEPYEAR p "
                          "inner join ACADEMIC..tbZT_DEPYEAR c on c.parent = p.DEPYR_ID "
                          "inner join velm_dbase..sub_class s on s.class_id = c.dep_code "
                          "where p.year = %1 and p.dep_code = %2 and p.depyr_code = %3")
        .arg(sql_int(college.rule_year), sql_text(college.dep_id), sql_text(college_unit_code));
}

QString department_classes_statement(const QString &rule_year, const QString &department_code)
{
    // The first four characters of the code. A shorter code is used whole, and its length goes
    // into left() so both sides compare the same count. For "ABCD12" the second branch keeps
    // parents whose depyr_code starts with "ABCD".
    const QString family = department_code.left(4);
    // union joins the two branches and drops rows that both return.
    return QStringLiteral("select b.dep_code, c.DEPYR_CODE, c.DEP_NAME from ACADEMIC..tbZT_DEPYEAR c "
                          "inner join ACADEMIC..tbZT_DEPYEAR b on c.parent = b.DEPYR_ID "
                          "where c.D_TYPE = 'B' and b.D_TYPE = 'D' and b.year = %1 "
                          "and b.depyr_code = %2 "
                          "union select b.dep_code, c.DEPYR_CODE, c.DEP_NAME "
                          "from ACADEMIC..tbZT_DEPYEAR c "
                          "inner join ACADEMIC..tbZT_DEPYEAR b on c.parent = b.DEPYR_ID "
                          "where c.D_TYPE = 'G' and b.D_TYPE = 'B' and b.year = %1 "
                          "and left(b.depyr_code, %3) = %4")
        .arg(sql_rule_year(rule_year), sql_text(department_code), sql_int(family.size()), sql_text(family));
}

QString college_use_count_statement(const CollegeUse &use, const QString &except_ident)
{
    QString statement = QStringLiteral("select count(*) as use_count from velm_dbase..rule_college_use where ")
        + same_use(use);
    // An ident leaves that row out, so a row being edited does not count as its own duplicate; an
    // empty ident counts every matching row.
    if (!except_ident.isEmpty())
        statement += QStringLiteral(" and ident <> ") + sql_int(str_to_int(except_ident));
    return statement;
}

QString college_use_insert_batch(const CollegeUse &use, double credit)
{
    // Each value is made a literal once, for use in both statements of the batch.
    const QString rule_year = sql_int(use.college.rule_year);
    const QString program_id = sql_int(str_to_int(use.program_id));
    const QString class_id = sql_text(use.class_id);
    const QString class_code = sql_text(use.class_code);
    const QString college_id = sql_text(use.college.dep_id);
    const QString college_code = sql_text(use.college.depyr_code);
    // The insert adds the use only when no row with the same use exists, so a duplicate inserts
    // nothing and batch_row_check rolls back. The second step copies the college's relation rows
    // for the program to the class, with dep_id and depyr_code set to the class, unless the class
    // already has some for that year. The copies keep their dates. That step is checked for errors
    // only, so copying no rows still commits.
    return QStringLiteral("BEGIN TRANSACTION\n"
                          "insert into velm_dbase..rule_college_use (rule_year, college_id, college_depyr_code, "
                          "program_id, class_id, depyr_code, program_credit, create_date, update_date) "
                          "select %1, %2, %3, %4, %5, %6, %7, getdate(), getdate() "
                          "where not exists (select * from velm_dbase..rule_college_use where %8)\n")
               .arg(rule_year, college_id, college_code, program_id, class_id, class_code, sql_number(credit),
                    same_use(use))
        + batch_row_check
        + QStringLiteral("if not exists (select * from velm_dbase..rule_program_relation where rule_year = %1 "
                         "and dep_id = %2 and depyr_code = %3 and program_id = %4)\n"
                         "insert into velm_dbase..rule_program_relation (rule_year, program_id, subject_sysno, "
                         "subject_must_sele, subject_level, subject_seme, subject_note, subject_seq, create_date, "
                         "update_date, dep_id, depyr_code) "
                         "select rule_year, program_id, subject_sysno, subject_must_sele, subject_level, "
                         "subject_seme, subject_note, subject_seq, create_date, update_date, %2, %3 "
                         "from velm_dbase..rule_program_relation "
                         "where dep_id = %5 and depyr_code = %6 and program_id = %4\n")
              .arg(rule_year, class_id, class_code, program_id, college_id, college_code)
        + batch_error_check + QStringLiteral("COMMIT TRANSACTION");
}

QString college_use_update_statement(const CollegeUse &use, const QString &ident, double credit)
{
    // The ident must also match the program and the college, so an ident of another college or
    // program updates nothing.
    return QStringLiteral("update velm_dbase..rule_college_use with (rowlock) set class_id = %1, "
                          "depyr_code = %2, program_credit = %3, update_date = getdate() "
                          "where ident = %4 and program_id = %5 and %6")
        .arg(sql_text(use.class_id), sql_text(use.class_code), sql_number(credit), sql_int(str_to_int(ident)),
             sql_int(str_to_int(use.program_id)), college_condition(use.college, {}));
}

QString college_use_delete_batch(const CollegeUse &use, const QString &ident)
{
    const QString program_id = sql_int(str_to_int(use.program_id));
    const QString class_id = sql_text(use.class_id);
    const QString class_code = sql_text(use.class_code);
    // The use row must match on its ident and all its use columns, exactly one row, or the batch
    // rolls back. The class's relation rows for the program and year are then removed, and finding
    // none to remove is no error.
    return QStringLiteral("BEGIN TRANSACTION\n"
                          "delete from velm_dbase..rule_college_use where ident = %1 and program_id = %2 and %3 "
                          "and class_id = %4 and depyr_code = %5\n")
               .arg(sql_int(str_to_int(ident)), program_id, college_condition(use.college, {}), class_id, class_code)
        + batch_row_check
        + QStringLiteral("delete from velm_dbase..rule_program_relation where rule_year = %1 and dep_id = %2 "
                         "and depyr_code = %3 and program_id = %4\n")
              .arg(sql_int(use.college.rule_year), class_id, class_code, program_id)
        + batch_error_check + QStringLiteral("COMMIT TRANSACTION");
}

QString class_program_subjects_statement(const UnitOfYear &class_unit, const QString &program_id)
{
    // %1 is the row source from unit_program_set, which the joins refer to as a. The left joins
    // keep a program that has no relation or subject rows, with those columns null.
    return QStringLiteral(
               "select a.rule_year, a.dep_id, a.depyr_code, a.program_id, c.subject_seq, c.subject_sysno, "
               "d.subject_id, d.subject_name, d.subject_engname, d.subject_credit, c.subject_level, c.subject_seme, "
               "c.subject_must_sele, c.subject_note, c.ident as rel_ident, d.ident as subj_ident "
               "from %1 "
               "left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
               "left join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year and a.dep_id = c.dep_id "
               "and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
               "left join velm_dbase..rule_subject d on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
               "left join velm_dbase..sub_class e on a.dep_id = e.class_id "
               "where %2 and a.program_id = %3 "
               "order by e.college, e.dep_level, b.program_seq, c.subject_seq, c.subject_must_sele")
        .arg(unit_program_set(), unit_condition(class_unit, QStringLiteral("a.")), sql_text(program_id));
}

QString class_program_subject_delete_statement(const UnitOfYear &class_unit, const QString &program_id,
                                               const QString &rel_ident)
{
    // Removes one relation row by its ident, only within the given class unit and program.
    return QStringLiteral("delete from velm_dbase..rule_program_relation where ident = %1 and %2 and program_id = %3")
        .arg(sql_int(str_to_int(rel_ident)), unit_condition(class_unit, {}), sql_text(program_id));
}

QString lineage_statement(const QString &rule_year, const QString &depyr_code)
{
    // Keeps the programs whose depyr_code the trace table lists as depyr_codeb for the given year
    // and code. dep_name joins the parent's name from d with the unit's name from c. The left join
    // to b gives the name of the program in program_dna, or null when there is none.
    return QStringLiteral(
               "select a.ident, a.rule_year, a.dep_id, a.depyr_code, d.dep_name + c.dep_name as dep_name, a.program_id, "
               "a.program_name, a.program_credit, a.program_dna, b.program_name as dna_name, a.create_date, "
               "a.update_date "
               "from VELM_DBASE..rule_program_basic a "
               "left outer join VELM_DBASE..rule_program_basic b on a.program_dna = b.program_id "
               "inner join ACADEMIC..tbZT_DEPYEAR c on a.depyr_code = c.depyr_code "
               "inner join ACADEMIC..tbZT_DEPYEAR d on c.parent = d.depyr_id "
               "inner join (select depyr_codeb from academic..tbZT_depyr_year_trace "
               "where yeara = %1 and depyr_codea = %2) e on a.depyr_code = e.depyr_codeb "
               "order by a.program_name, a.rule_year")
        .arg(sql_rule_year(rule_year), sql_text(depyr_code));
}

QString lineage_update_statement(const QString &program_dna, const QString &ident)
{
    // Both values go through str_to_int, so program_dna is written as a number.
    return QStringLiteral("update VELM_DBASE..rule_program_basic with (rowlock) set program_dna = %1 where ident = %2")
        .arg(sql_int(str_to_int(program_dna)), sql_int(str_to_int(ident)));
}
