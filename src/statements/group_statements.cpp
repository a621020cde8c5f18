/*
 * Builds the SQL text for a unit's subject groups, for the assignment of a program subject to
 * groups, and for the classes tied to a college's basic programs. Unit filters come from
 * unit_condition, with the a. prefix only where the query aliases its table. Caller values go in
 * through the sql_* helpers. The one batch is the group insert: key_batch_head declares and fills
 * @pkey, and the insert then writes it as the new subject_group_id, so both parts must be sent
 * together. The other statements stand alone and share no state.
 */
#include "statements/group_statements.h"
#include "statements/key_batch.h"
#include "statements/sql_literal.h"

#include <QStringList>

QString groups_statement(const UnitOfYear &unit)
{
    // The empty prefix suits queries that name the table without an alias.
    return QStringLiteral("select * from velm_dbase..rule_subject_group where %1 order by group_seq")
        .arg(unit_condition(unit, {}));
}

QString newest_group_statement(const UnitOfYear &unit)
{
    // isnull turns a null key into 0 before max is taken. A unit with no groups still yields null,
    // because max over no rows is null.
    return QStringLiteral("select max(isnull(subject_group_id,0)) as str_subject_group_id "
                          "from velm_dbase..rule_subject_group where %1")
        .arg(unit_condition(unit, {}));
}

QString group_statement(const UnitOfYear &unit, const QString &subject_group_id)
{
    // The unit is tested along with the key, so a key belonging to another unit returns no row.
    return QStringLiteral("select * from velm_dbase..rule_subject_group where %1 "
                          "and subject_group_id = %2 order by group_seq")
        .arg(unit_condition(unit, {}), sql_text(subject_group_id));
}

QString largest_group_seq_statement(const UnitOfYear &unit)
{
    // With no isnull, a unit without groups yields a null str_m.
    return QStringLiteral("select max(group_seq) as str_m from velm_dbase..rule_subject_group where %1")
        .arg(unit_condition(unit, {}));
}

QString group_uses_statement(const QString &subject_group_id)
{
    // Only the group key is tested, so assignments of every unit and program come back.
    return QStringLiteral("select * from velm_dbase..rule_program_subject_group "
                          "where subject_group_id = %1 order by subject_group_id")
        .arg(sql_text(subject_group_id));
}

QString group_insert_batch(const UnitOfYear &unit, const QString &name, const QString &ename, int group_seq)
{
    // The values follow the column list in order: @pkey, filled by the batch head, becomes
    // subject_group_id. group_seq is made text by QString::number (3 becomes "3") before sql_text.
    // Both dates come from the server's getdate().
    const QStringList values = {
        QStringLiteral("@pkey"),
        sql_int(unit.rule_year),
        sql_text(unit.dep_id),
        sql_text(unit.depyr_code),
        sql_text(name),
        sql_text(ename),
        sql_text(QString::number(group_seq)),
        QStringLiteral("getdate()"),
        QStringLiteral("getdate()"),
    };
    // The head must come first, because it declares @pkey and draws it from the subject_group
    // series and the unit's rule year; without the head, the insert names an undeclared variable.
    return key_batch_head(KeySeries::subject_group, unit.rule_year)
        + QStringLiteral("insert into velm_dbase..rule_subject_group (subject_group_id, rule_year, dep_id, "
                         "depyr_code, subject_group_name, subject_group_ename, group_seq, create_date, "
                         "update_date) values (")
        + values.join(QStringLiteral(", ")) + u')';
}

QString group_update_statement(const UnitOfYear &unit, const QString &subject_group_id, const QString &name,
                               const QString &ename)
{
    return QStringLiteral("update velm_dbase..rule_subject_group set subject_group_name = %1, "
                          "subject_group_ename = %2 where %3 and subject_group_id = %4")
        .arg(sql_text(name), sql_text(ename), unit_condition(unit, {}), sql_text(subject_group_id));
}

QString group_delete_statement(const UnitOfYear &unit, const QString &subject_group_id)
{
    // The unit test is part of the delete, so a key from another unit deletes nothing. Rows in
    // rule_program_subject_group that name the group are left as they are.
    return QStringLiteral("delete from velm_dbase..rule_subject_group where subject_group_id = %1 and %2")
        .arg(sql_text(subject_group_id), unit_condition(unit, {}));
}

QString group_order_statement(const QString &subject_group_id, int group_seq)
{
    // group_seq is written as text, the same way group_insert_batch writes it.
    return QStringLiteral("update velm_dbase..rule_subject_group set group_seq = %1 where subject_group_id = %2")
        .arg(sql_text(QString::number(group_seq)), sql_text(subject_group_id));
}

QString unit_groups_statement(const UnitOfYear &unit)
{
    // Unlike groups_statement, this has no order by and returns only four columns. The a. prefix
    // is passed because the table is aliased.
    return QStringLiteral("select a.ident, a.rule_year, a.subject_group_id, a.subject_group_name "
                          "from velm_dbase..rule_subject_group a where %1")
        .arg(unit_condition(unit, QStringLiteral("a.")));
}

QString subject_group_list_statement(const UnitOfYear &unit, const QString &program_id, const QString &subject_sysno)
{
    // The inner joins drop any assignment whose program, subject or group row is missing. The
    // joins match on those keys alone, without the rule year. The ident column is returned twice,
    // the second time as d_ident.
    return QStringLiteral(
               "select a.ident, a.rule_year, a.subject_group_id, d.subject_group_name, a.subject_sysno, c.subject_name, "
               "a.program_id, b.program_name, a.ident as d_ident "
               "from [VELM_DBASE].[dbo].[rule_program_subject_group] a "
               "inner join velm_dbase..rule_program_basic b on a.program_id = b.program_id "
               "inner join velm_dbase..rule_subject c on a.subject_sysno = c.subject_sysno "
               "inner join velm_dbase..rule_subject_group d on a.subject_group_id = d.subject_group_id "
               "where %1 and a.program_id = %2 and a.subject_sysno = %3 "
               "order by a.dep_id, a.depyr_code, a.program_id, a.subject_sysno, a.subject_group_id")
        .arg(unit_condition(unit, QStringLiteral("a.")), sql_text(program_id), sql_text(subject_sysno));
}

QString group_assignment_statement(const GroupAssignment &assignment)
{
    // Returns a row only when the unit and all three keys match.
    return QStringLiteral("select * from velm_dbase..rule_program_subject_group where %1 and %2")
        .arg(unit_condition(assignment.unit, {}),
             QStringLiteral("program_id = %1 and subject_sysno = %2 and subject_group_id = %3")
                 .arg(sql_text(assignment.program_id), sql_text(assignment.subject_sysno),
                      sql_text(assignment.subject_group_id)));
}

QString group_assignment_insert_statement(const QString &rule_year, const GroupAssignment &assignment)
{
    // The rule year is the text argument written through sql_text, not unit.rule_year;
    // group_insert_batch instead writes unit.rule_year through sql_int.
    const QStringList values = {
        sql_text(rule_year),
        sql_text(assignment.unit.dep_id),
        sql_text(assignment.unit.depyr_code),
        sql_text(assignment.program_id),
        sql_text(assignment.subject_sysno),
        sql_text(assignment.subject_group_id),
        QStringLiteral("getdate()"),
        QStringLiteral("getdate()"),
    };
    return QStringLiteral("insert into velm_dbase..rule_program_subject_group (rule_year, dep_id, depyr_code, "
                          "program_id, subject_sysno, subject_group_id, create_date, update_date) values (")
        + values.join(QStringLiteral(", ")) + u')';
}

QString group_assignment_delete_statement(const QString &ident)
{
    // Deletes by ident alone, with no unit test.
    return QStringLiteral("delete from velm_dbase..rule_program_subject_group where ident = %1").arg(sql_text(ident));
}

QString program_adopters_statement(const UnitOfYear &unit, const QString &program_id)
{
    // Links each type 1 program of the unit to its college use rows by college id, year, college
    // code and program. It then joins the units of that year, with the short name taken from
    // sub_class; %1 limits the inner select to that year.
    return QStringLiteral(
               "select b.ident, a.rule_year, c.short_name, c.dep_name, a.program_id, a.program_name, b.class_id, "
               "c.depyr_code "
               "from velm_dbase..rule_program_basic a (nolock) "
               "inner join velm_dbase..rule_college_use b (nolock) on a.dep_id = b.college_id "
               "and a.rule_year = b.rule_year and a.depyr_code = b.college_depyr_code and a.program_id = b.program_id "
               "inner join (select depa.year, depa.dep_code, depa.depyr_code, depa.dep_name, depb.short_name "
               "from academic..tbzt_depyear depa (nolock) "
               "inner join velm_dbase..sub_class depb (nolock) on depa.dep_code = depb.class_id "
               "where depa.year = %1) c on b.rule_year = c.year and b.depyr_code = c.depyr_code "
               "where a.program_type_id = 1 and %2 and a.program_id = %3 "
               "order by a.program_id, a.dep_id, b.class_id")
        .arg(sql_int(unit.rule_year), unit_condition(unit, QStringLiteral("a.")), sql_text(program_id));
}

QString required_use_list_statement(const UnitOfYear &college, const QString &program_id,
                                    const QString &subject_sysno)
{
    // The college is tested through the table's own college_id and college_depyr_code columns
    // rather than unit_condition. must_sele has no alias because only table a has it.
    return QStringLiteral(
               "select a.ident, a.rule_year, e.short_name, d.dep_name, a.subject_sysno, c.subject_name, must_sele, "
               "a.program_id, b.program_name, a.use_dep_id, a.use_depyr_code, a.ident as d_ident "
               "from [VELM_DBASE].[dbo].[rule_program_subject_use] a "
               "inner join velm_dbase..rule_program_basic b on a.program_id = b.program_id "
               "inner join velm_dbase..rule_subject c on a.subject_sysno = c.subject_sysno "
               "inner join academic..tbZT_DEPYEAR d on a.use_depyr_code = d.depyr_code "
               "inner join VELM_DBASE..SUB_CLASS e on a.use_dep_id = e.CLASS_ID "
               "where a.rule_year = %1 and a.college_id = %2 and a.college_depyr_code = %3 "
               "and a.program_id = %4 and a.subject_sysno = %5 "
               "order by a.program_id, a.use_dep_id, a.use_depyr_code")
        .arg(sql_int(college.rule_year), sql_text(college.dep_id), sql_text(college.depyr_code), sql_text(program_id),
             sql_text(subject_sysno));
}

QString required_use_statement(const RequiredUse &use)
{
    // Neither the college nor the rule year is tested; the class code alone identifies the class.
    return QStringLiteral("select * from velm_dbase..rule_program_subject_use "
                          "where subject_sysno = %1 and program_id = %2 and use_depyr_code = %3")
        .arg(sql_text(use.subject_sysno), sql_text(use.program_id), sql_text(use.depyr_code));
}

QString required_use_insert_statement(const QString &rule_year, const RequiredUse &use)
{
    // must_sele always gets the same fixed literal. The class id goes to use_dep_id and the class
    // code to use_depyr_code.
    const QStringList values = {
        sql_text(rule_year),
        sql_text(use.college.dep_id),
        sql_text(use.college.depyr_code),
        sql_text(use.class_id),
        sql_text(use.depyr_code),
        sql_text(use.program_id),
        sql_text(use.subject_sysno),
        sql_text(QStringLiteral("必")),
        QStringLiteral("getdate()"),
        QStringLiteral("getdate()"),
    };
    return QStringLiteral("insert into velm_dbase..rule_program_subject_use (rule_year, college_id, "
                          "college_depyr_code, use_dep_id, use_depyr_code, program_id, subject_sysno, must_sele, "
                          "create_date, update_date) values (")
        + values.join(QStringLiteral(", ")) + u')';
}

QString required_use_delete_statement(const QString &ident)
{
    // Deletes by ident alone, with no college test.
    return QStringLiteral("delete from velm_dbase..rule_program_subject_use where ident = %1").arg(sql_text(ident));
}
