/*
 * Builds the T-SQL texts for the N-choose-M rule pages. Program rules live in rule_program_selmas,
 * with their member programs in rule_program_seldet. Subject rules live in rule_subject_selmas,
 * with their member subjects in rule_subject_seldet. Each function only returns a statement or
 * batch as a QString and runs nothing itself. Caller values enter through sql_text, sql_int or
 * sql_number, and unit rows are narrowed by unit_condition. New rules go through rule_key_batch,
 * whose batch hands the new key back as pkey, while member rows are read, written and removed one
 * at a time by their key pair.
 */
#include "statements/rule_statements.h"
#include "statements/key_batch.h"
#include "statements/sql_literal.h"

namespace {

// A set with its key and the name of its program; the hint follows both tables.
QString set_select(const QString &hint)
{
    // The hint is placed after both table aliases, so " (nolock)" yields "rule_subject_selmas a
    // (nolock)" and "rule_program_basic b (nolock)", and an empty hint leaves plain tables. The
    // left join keeps a set whose program has no rule_program_basic row, with a null program_name.
    // The text ends in a space so callers can append their where clause directly.
    return QStringLiteral("select a.subject_selmas_id, a.program_id, a.subject_n, a.subject_m, a.least_credit, "
                          "b.program_name from velm_dbase..rule_subject_selmas a%1 "
                          "left join velm_dbase..rule_program_basic b%1 on a.rule_year = b.rule_year "
                          "and a.dep_id = b.dep_id and a.depyr_code = b.depyr_code and a.program_id = b.program_id ")
        .arg(hint);
}

// Both keys are quoted as text; the select and the delete of a program member both use this text,
// so they match the same rows.
QString program_rule_member_condition(const QString &program_selmas_id, const QString &program_id)
{
    return QStringLiteral("program_selmas_id = %1 and program_id = %2")
        .arg(sql_text(program_selmas_id), sql_text(program_id));
}

// Shared by the select and the delete of a subject member in the same way, so both name the same
// rows of rule_subject_seldet.
QString set_member_condition(const QString &subject_selmas_id, const QString &subject_sysno)
{
    return QStringLiteral("subject_selmas_id = %1 and subject_sysno = %2")
        .arg(sql_text(subject_selmas_id), sql_text(subject_sysno));
}

// A key batch of the rules' series that selects the new key as pkey.
QString rule_key_batch(KeySeries series, int rule_year, const QString &insert)
{
    // The head must come before the insert because the insert refers to @pkey; the closing select,
    // on its own line, returns that same value in a column named pkey.
    return key_batch_head(series, rule_year) + insert + QStringLiteral("\nselect pkey=@pkey");
}

} // namespace

QString own_electives_statement(const UnitOfYear &unit)
{
    // No alias prefix is passed because only one table is read; the program_must_sele value is a
    // fixed literal, quoted through sql_text like any caller text.
    return QStringLiteral("select * from velm_dbase..rule_program_basic where %1 and program_must_sele = %2 "
                          "order by program_id")
        .arg(unit_condition(unit, {}), sql_text(QStringLiteral("選")));
}

QString program_rule_members_statement(const UnitOfYear &unit)
{
    // The unit condition is qualified with a. because all three tables carry rule_year. The inner
    // joins drop a member whose program has no rule_program_basic row in that year. Every row
    // repeats the rule's program_n and program_m, so N and M can be read from any row, and a rule
    // with no members returns no rows at all.
    return QStringLiteral("select b.program_id, c.program_name, a.program_n, a.program_m "
                          "from velm_dbase..rule_program_selmas a "
                          "inner join velm_dbase..rule_program_seldet b "
                          "on a.rule_year = b.rule_year and a.program_selmas_id = b.program_selmas_id "
                          "inner join velm_dbase..rule_program_basic c "
                          "on b.rule_year = c.rule_year and b.program_id = c.program_id "
                          "where %1 order by b.program_id")
        .arg(unit_condition(unit, QStringLiteral("a.")));
}

QString program_rule_member_statement(const QString &program_selmas_id, const QString &program_id)
{
    // One member by its rule key and program id; an empty result means the program is not in the
    // rule.
    return QStringLiteral("select * from velm_dbase..rule_program_seldet where ")
        + program_rule_member_condition(program_selmas_id, program_id);
}

QString program_rule_member_delete_statement(const QString &program_selmas_id, const QString &program_id)
{
    // Removes every seldet row with this key pair, so duplicates, if any, go together; when none
    // match, nothing changes and no error is raised.
    return QStringLiteral("delete from velm_dbase..rule_program_seldet where ")
        + program_rule_member_condition(program_selmas_id, program_id);
}

QString program_rule_member_insert_statement(int rule_year, const QString &program_selmas_id,
                                             const QString &program_id)
{
    // rule_year is written bare and both keys are quoted; create_date and update_date both take
    // the server's getdate() at insert time.
    return QStringLiteral("insert into velm_dbase..rule_program_seldet (rule_year, program_selmas_id, program_id, "
                          "create_date, update_date) values (%1, %2, %3, getdate(), getdate())")
        .arg(sql_int(rule_year), sql_text(program_selmas_id), sql_text(program_id));
}

QString program_rule_update_statement(const UnitOfYear &unit, int n, int m)
{
    // The row is matched by the unit alone, with no rule key, so every program rule row of the
    // unit is set to the same N and M; a unit with no rule row updates nothing.
    return QStringLiteral("update velm_dbase..rule_program_selmas with (rowlock) "
                          "set program_n = %1, program_m = %2 where %3")
        .arg(sql_int(n), sql_int(m), unit_condition(unit, {}));
}

QString program_rule_insert_batch(const UnitOfYear &unit, int n, int m)
{
    // The rule year is used twice: once to choose the key series year in the batch head, and once
    // as the rule_year column value of the new row.
    return rule_key_batch(KeySeries::program_rule, unit.rule_year,
                          QStringLiteral("insert into velm_dbase..rule_program_selmas (program_selmas_id, rule_year, "
                                         "dep_id, depyr_code, program_n, program_m, create_date, update_date) "
                                         "values (@pkey, %1, %2, %3, %4, %5, getdate(), getdate())")
                              .arg(sql_int(unit.rule_year), sql_text(unit.dep_id), sql_text(unit.depyr_code),
                                   sql_int(n), sql_int(m)));
}

QString subject_sets_statement(const UnitOfYear &unit)
{
    // Both tables are read with (nolock). Rows sort by the program's program_seq and then by set
    // key; a set with no program row has a null program_seq, which T-SQL sorts first.
    return set_select(QStringLiteral(" (nolock)"))
        + QStringLiteral("where %1 order by b.program_seq, a.subject_selmas_id")
              .arg(unit_condition(unit, QStringLiteral("a.")));
}

QString newest_subject_set_statement(const UnitOfYear &unit)
{
    // With no aggregate grouping, this always returns one row, whose str_subject_selmas_id is null
    // when the unit has no subject set; max follows the key column's own ordering.
    return QStringLiteral("select max(subject_selmas_id) as str_subject_selmas_id "
                          "from velm_dbase..rule_subject_selmas where %1")
        .arg(unit_condition(unit, {}));
}

QString subject_set_statement(const UnitOfYear &unit, const QString &subject_selmas_id)
{
    // No hint is given, so this read takes normal locks. Both the unit and the set key must match,
    // so a key that belongs to another unit returns no row.
    return set_select({})
        + QStringLiteral("where %1 and a.subject_selmas_id = %2 order by a.program_id, a.subject_selmas_id")
              .arg(unit_condition(unit, QStringLiteral("a.")), sql_text(subject_selmas_id));
}

QString subject_set_members_statement(const UnitOfYear &unit, const QString &subject_selmas_id)
{
    // The query starts from the relation rows a, so a subject listed in the set (c) but no longer
    // related to the program in that unit drops out through the inner joins. The left joins to d
    // and e keep rows with no program or subject row, with null names. Rows sort by department,
    // program order and subject order.
    return QStringLiteral("select e.subject_sysno, e.subject_name, e.subject_id "
                          "from velm_dbase..rule_program_relation a "
                          "inner join velm_dbase..rule_subject_selmas b on a.rule_year = b.rule_year "
                          "and a.dep_id = b.dep_id and a.depyr_code = b.depyr_code "
                          "and a.program_id = b.program_id "
                          "inner join velm_dbase..rule_subject_seldet c on a.subject_sysno = c.subject_sysno "
                          "and b.subject_selmas_id = c.subject_selmas_id "
                          "left join velm_dbase..rule_program_basic d on a.rule_year = d.rule_year "
                          "and a.dep_id = d.dep_id and a.depyr_code = d.depyr_code "
                          "and a.program_id = d.program_id "
                          "left join velm_dbase..rule_subject e on a.rule_year = e.rule_year "
                          "and a.subject_sysno = e.subject_sysno "
                          "where %1 and b.subject_selmas_id = %2 "
                          "order by b.dep_id, d.program_seq, a.subject_seq")
        .arg(unit_condition(unit, QStringLiteral("b.")), sql_text(subject_selmas_id));
}

QString program_subjects_statement(const UnitOfYear &unit, const QString &program_id)
{
    // unit_program_set supplies the rows that the later joins call a. The where clause tests
    // columns of b and c, so rows without a program or relation row are dropped despite the left
    // joins. The sub_class row e is used only for the college and level sort.
    return QStringLiteral("select c.subject_sysno, d.subject_name, d.subject_id from ") + unit_program_set()
        + QStringLiteral(" left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year "
                         "and a.program_id = b.program_id "
                         "left join velm_dbase..rule_program_relation c "
                         "on a.rule_year = c.rule_year and a.dep_id = c.dep_id "
                         "and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
                         "left join velm_dbase..rule_subject d on c.rule_year = d.rule_year "
                         "and c.subject_sysno = d.subject_sysno "
                         "left join velm_dbase..sub_class e on a.dep_id = e.class_id "
                         "where b.rule_year = %1 and c.dep_id = %2 and c.depyr_code = %3 "
                         "and c.program_id = %4 "
                         "order by e.college, e.dep_level, a.dep_id, b.program_seq, c.subject_seq")
              .arg(sql_int(unit.rule_year), sql_text(unit.dep_id), sql_text(unit.depyr_code), sql_text(program_id));
}

QString subject_in_sets_statement(const UnitOfYear &unit, const QString &program_id, const QString &subject_sysno)
{
    // Only rule_year, dep_id and program_id narrow a, so sets of every depyr_code under that
    // dep_id match. The test on b.subject_sysno drops sets that do not list the subject, despite
    // the left join.
    return QStringLiteral("select a.rule_year, a.dep_id, a.program_id, a.subject_selmas_id, b.subject_sysno "
                          "from velm_dbase..rule_subject_selmas a "
                          "left join velm_dbase..rule_subject_seldet b "
                          "on a.subject_selmas_id = b.subject_selmas_id "
                          "where a.rule_year = %1 and a.dep_id = %2 and a.program_id = %3 "
                          "and b.subject_sysno = %4")
        .arg(sql_int(unit.rule_year), sql_text(unit.dep_id), sql_text(program_id), sql_text(subject_sysno));
}

QString set_member_statement(const QString &subject_selmas_id, const QString &subject_sysno)
{
    // Matches on the set key and subject number only, across every rule year the seldet table
    // holds for that key.
    return QStringLiteral("select * from velm_dbase..rule_subject_seldet where ")
        + set_member_condition(subject_selmas_id, subject_sysno);
}

QString set_member_of_year_statement(const QString &subject_selmas_id, int rule_year, const QString &subject_sysno)
{
    // The same lookup as set_member_statement, with rule_year added as a bare number.
    return QStringLiteral("select * from velm_dbase..rule_subject_seldet "
                          "where subject_selmas_id = %1 and rule_year = %2 and subject_sysno = %3")
        .arg(sql_text(subject_selmas_id), sql_int(rule_year), sql_text(subject_sysno));
}

QString set_member_delete_statement(const QString &subject_selmas_id, const QString &subject_sysno)
{
    // Removes the subject from the set; when no row matches, nothing changes and no error is
    // raised.
    return QStringLiteral("delete from velm_dbase..rule_subject_seldet where ")
        + set_member_condition(subject_selmas_id, subject_sysno);
}

QString set_member_insert_statement(const QString &subject_selmas_id, int rule_year, const QString &subject_sysno)
{
    // The set key and subject number are quoted, rule_year is bare, and both dates take getdate().
    return QStringLiteral("insert into velm_dbase..rule_subject_seldet (subject_selmas_id, rule_year, subject_sysno, "
                          "create_date, update_date) values (%1, %2, %3, getdate(), getdate())")
        .arg(sql_text(subject_selmas_id), sql_int(rule_year), sql_text(subject_sysno));
}

QString subject_set_insert_batch(const UnitOfYear &unit, const QString &program_id, int n, int m, double credit)
{
    // sql_number throws std::invalid_argument for a NaN or infinite credit, so no batch text is
    // produced at all in that case.
    return rule_key_batch(KeySeries::subject_rule, unit.rule_year,
                          QStringLiteral("insert into velm_dbase..rule_subject_selmas (subject_selmas_id, rule_year, "
                                         "dep_id, depyr_code, program_id, subject_n, subject_m, least_credit, "
                                         "create_date, update_date) "
                                         "values (@pkey, %1, %2, %3, %4, %5, %6, %7, getdate(), getdate())")
                              .arg(sql_int(unit.rule_year), sql_text(unit.dep_id), sql_text(unit.depyr_code),
                                   sql_text(program_id), sql_int(n), sql_int(m), sql_number(credit)));
}

QString subject_set_update_statement(const UnitOfYear &unit, const QString &program_id,
                                     const QString &subject_selmas_id, int n, int m, double credit)
{
    // Unlike program_rule_update_statement, this one refreshes update_date. The set must match the
    // unit, the program and the set key, so a key from another program updates zero rows.
    return QStringLiteral("update velm_dbase..rule_subject_selmas with (rowlock) "
                          "set subject_n = %1, subject_m = %2, least_credit = %3, update_date = getdate() "
                          "where %4 and program_id = %5 and subject_selmas_id = %6")
        .arg(sql_int(n), sql_int(m), sql_number(credit), unit_condition(unit, {}), sql_text(program_id),
             sql_text(subject_selmas_id));
}

QString subject_set_delete_batch(const UnitOfYear &unit, const QString &program_id, const QString &subject_selmas_id)
{
    // The first IF rolls back and leaves the batch when the set delete raises an error or removes
    // other than exactly one row, so member rows are never deleted without their set. The second
    // delete removes the members by set key and year; a set with no members is fine, since only
    // @@ERROR is tested there. The same quoted key fills both %3 places.
    return QStringLiteral("BEGIN TRANSACTION "
                          "delete from velm_dbase..rule_subject_selmas "
                          "where %1 and program_id = %2 and subject_selmas_id = %3 "
                          "IF (@@ERROR<>0) OR (@@ROWCOUNT<>1) BEGIN ROLLBACK TRANSACTION RETURN END "
                          "delete from velm_dbase..rule_subject_seldet "
                          "where subject_selmas_id = %3 and rule_year = %4 "
                          "IF (@@ERROR<>0) BEGIN ROLLBACK TRANSACTION RETURN END "
                          "COMMIT TRANSACTION")
        .arg(unit_condition(unit, {}), sql_text(program_id), sql_text(subject_selmas_id), sql_int(unit.rule_year));
}
