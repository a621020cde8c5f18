/*
 * Builds the T-SQL texts of the subject grid. It reads a program's subjects together with their
 * rules and required use, and finds candidate subjects to reuse. It also inserts, updates,
 * reorders and deletes rule_subject rows and the rule_program_relation rows that place them in a
 * unit's program. Most numeric keys, such as subject numbers and idents, arrive as texts and are
 * converted before sql_int, while codes and names go through sql_text. Writes that span both
 * tables are transaction batches with batch_row_check after each step, and a new subject takes its
 * key from key_batch_head and links the same @pkey into its relation row.
 */
#include "statements/subject_statements.h"
#include "statements/batch_checks.h"
#include "statements/key_batch.h"
#include "statements/sql_literal.h"
#include "text/number_text.h"

#include <QStringList>

namespace {

// One program subject per row: the unit program set (a) with the owner's
// program row (b), the unit's relation rows (c) and their subjects (d), the
// unit's short name (e), the subject N-choose-M rules each unit sees for the
// program, its own or its college's (h), and the required use of the subject
// for the unit (k). The condition names c, so a program without subjects
// gives no row.
QString subject_query(const QString &condition, const QString &order)
{
    // Only the condition and the order vary between callers. The case expression lets the unit's
    // required-use row k override the relation's own subject_must_sele when k holds the fixed
    // value; otherwise the relation's value is shown. Inside h, the union (which drops duplicate
    // unit rows) lists units with their own sets and classes using a college program. Each of
    // those units is paired with every set of the program in that year, so a subject listed in two
    // sets gives two rows.
    return QStringLiteral(
               "select a.rule_year, a.program_id, a.dep_id, a.depyr_code, e.short_name, a.program_credit, "
               "b.general_id, b.program_type_id, b.program_name, c.ident as rel_ident, c.subject_sysno, "
               "c.subject_level, c.subject_seme, c.subject_agree_count, "
               "case when k.must_sele = '必' then k.must_sele else c.subject_must_sele end as subject_must_sele, "
               "c.subject_seq, c.subject_note, d.subject_eptype, d.subject_id, d.subject_name, d.subject_engname, "
               "d.subject_credit, d.dep_id as subj_dep, d.depyr_code as subj_depyr_code, d.ident as subj_ident, "
               "b.program_must_sele, b.program_memo, b.program_seq, b.program_note, b.unit_level, "
               "h.subject_n, h.subject_m "
               "from %1 "
               "left outer join velm_dbase..rule_program_basic b (nolock) "
               "on a.rule_year = b.rule_year and a.program_id = b.program_id "
               "left outer join velm_dbase..rule_program_relation c (nolock) on a.rule_year = c.rule_year "
               "and a.dep_id = c.dep_id and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
               "left outer join velm_dbase..rule_subject d (nolock) "
               "on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
               "left outer join velm_dbase..sub_class e (nolock) on a.dep_id = e.class_id "
               "left outer join (select u.rule_year, u.dep_id, u.depyr_code, u.program_id, s.subject_selmas_id, "
               "t.subject_sysno, s.subject_n, s.subject_m "
               "from (select rule_year, dep_id, depyr_code, program_id from velm_dbase..rule_subject_selmas "
               "union select rule_year, class_id, depyr_code, program_id from velm_dbase..rule_college_use) u "
               "inner join velm_dbase..rule_subject_selmas s (nolock) "
               "on u.rule_year = s.rule_year and u.program_id = s.program_id "
               "inner join velm_dbase..rule_subject_seldet t (nolock) "
               "on s.rule_year = t.rule_year and s.subject_selmas_id = t.subject_selmas_id) h "
               "on a.rule_year = h.rule_year and a.dep_id = h.dep_id and a.depyr_code = h.depyr_code "
               "and a.program_id = h.program_id and c.subject_sysno = h.subject_sysno "
               "left outer join velm_dbase..rule_program_subject_use k on a.rule_year = k.rule_year "
               "and a.depyr_code = k.use_depyr_code and a.program_id = k.program_id "
               "and d.subject_sysno = k.subject_sysno "
               "where %2 order by %3")
        .arg(unit_program_set(), condition, order);
}

// A subject of the rule year maintained by a class of type B, or G under a B.
QString candidate_query(const QString &rule_year, const QString &condition)
{
    // b is the class that maintains the subject and c is its parent; the inner joins drop subjects
    // whose class or parent row is missing. The caller's condition is appended after "and " and
    // must be a complete predicate.
    return QStringLiteral("select a.* from velm_dbase..rule_subject a "
                          "inner join ACADEMIC..tbZT_DEPYEAR b on a.depyr_code = b.depyr_code "
                          "inner join ACADEMIC..tbZT_DEPYEAR c on b.parent = c.depyr_id "
                          "where a.rule_year = %1 and (b.D_TYPE = 'B' or (b.D_TYPE = 'G' and c.D_TYPE = 'B')) and ")
               .arg(sql_rule_year(rule_year))
        + condition;
}

QString sysno_literal(const QString &subject_sysno)
{
    // The subject number is converted the same way sql_rule_year converts the year, then written
    // unquoted.
    return sql_int(str_to_int(subject_sysno));
}

// The place of a row in its program, and what the editor writes with it.
QStringList place_assignments(const SubjectPlace &place)
{
    // The three place columns are quoted as text; the note is added by callers separately, after
    // any optional column they insert.
    return {
        QStringLiteral("subject_level = ") + sql_text(place.level),
        QStringLiteral("subject_seme = ") + sql_text(place.seme),
        QStringLiteral("subject_must_sele = ") + sql_text(place.must),
    };
}

QString relation_update(const QStringList &assignments)
{
    // The text ends in " where " so the caller appends its row condition directly.
    return QStringLiteral("update velm_dbase..rule_program_relation with (rowlock) set ")
        + assignments.join(QStringLiteral(", ")) + QStringLiteral(" where ");
}

// One program-subject row; the subject number is a statement value: a
// checked number, or the batch variable @pkey.
QString relation_insert_of(const ProgramOfUnit &program, const QString &subject_sysno, const SubjectPlace &place,
                           qint64 subject_seq)
{
    // The values must stay in the same order as the column list below. subject_sysno is inserted
    // as given, so it must already be a statement value. program_id is converted and written as a
    // number.
    const QStringList values = {
        sql_rule_year(program.rule_year),
        sql_text(program.dep_id),
        sql_text(program.depyr_code),
        sql_int(str_to_int(program.program_id)),
        subject_sysno,
        sql_text(place.level),
        sql_text(place.seme),
        sql_text(place.must),
        sql_text(place.note),
        sql_int(subject_seq),
        QStringLiteral("getdate()"),
        QStringLiteral("getdate()"),
    };
    // The trailing newline lets batch text follow directly when this insert is placed inside
    // new_subject_batch.
    return QStringLiteral("insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, "
                          "subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq, "
                          "create_date, update_date) values (")
        + values.join(QStringLiteral(", ")) + QStringLiteral(")\n");
}

} // namespace

QString subject_grid_statement(const UnitOfYear &unit, const QString &program_id)
{
    // The program is tested on c, so only programs with relation rows give rows; each row is one
    // subject placement, possibly repeated once per subject rule in h.
    return subject_query(unit_condition(unit, QStringLiteral("a.")) + QStringLiteral(" and c.program_id = ")
                             + sql_text(program_id),
                         QStringLiteral("e.college, e.dep_level, b.program_id, b.program_seq, c.subject_seq, "
                                        "c.subject_must_sele"));
}

QString program_subject_statement(const UnitOfYear &unit, const QString &rel_ident)
{
    // The relation row is picked by its converted ident. It can still yield several rows when the
    // subject is listed in more than one rule of the program.
    return subject_query(unit_condition(unit, QStringLiteral("a.")) + QStringLiteral(" and c.ident = ")
                             + sql_int(str_to_int(rel_ident)),
                         QStringLiteral("e.college, e.dep_level, b.program_seq, c.subject_seq, c.subject_must_sele"));
}

QString newest_program_subject_statement(const UnitOfYear &unit, const QString &program_id)
{
    // Returns one row holding the largest relation ident of the unit's program, or a null when the
    // program has no relation rows.
    return QStringLiteral("select max(ident) as str_ident from velm_dbase..rule_program_relation "
                          "where rule_year = %1 and program_id = %2 and dep_id = %3 and depyr_code = %4")
        .arg(sql_int(unit.rule_year), sql_text(program_id), sql_text(unit.dep_id), sql_text(unit.depyr_code));
}

QString program_row_statement(const QString &program_id)
{
    // Matches by program_id alone, so a row comes back for each year the program exists.
    return QStringLiteral("select * from velm_dbase..rule_program_basic where program_id = %1").arg(sql_text(program_id));
}

QString subject_categories_statement(const QString &rule_year)
{
    // Reads the program names held under the fixed unit code 'TH__' for the converted year.
    return QStringLiteral("select program_name from velm_dbase..rule_program_basic "
                          "where dep_id = 'TH__' and rule_year = %1")
        .arg(sql_rule_year(rule_year));
}

QString subject_holders_statement(SubjectHolders holders, const UnitOfYear &unit, const QString &program_id,
                                  const QString &subject_sysno)
{
    // Both values are quoted once and reused by every case below.
    const QString sysno = sql_text(subject_sysno);
    const QString program = sql_text(program_id);
    switch (holders) {
    case SubjectHolders::rules:
        // Rules of the program, narrowed to the unit, that list the subject; the test on b drops
        // unmatched sets despite the left join.
        return QStringLiteral("select * from velm_dbase..rule_subject_selmas a "
                              "left join velm_dbase..rule_subject_seldet b "
                              "on a.subject_selmas_id = b.subject_selmas_id where b.subject_sysno = %1 "
                              "and a.program_id = %2 and %3")
            .arg(sysno, program, unit_condition(unit, QStringLiteral("a.")));
    case SubjectHolders::required_use:
        // Not narrowed by unit: required-use rows of any unit for this program and subject match.
        return QStringLiteral("select * from velm_dbase..rule_program_subject_use where subject_sysno = %1 "
                              "and program_id = %2")
            .arg(sysno, program);
    // Likewise matches group rows of any unit for this program and subject.
    case SubjectHolders::groups:
        return QStringLiteral("select * from velm_dbase..rule_program_subject_group where subject_sysno = %1 "
                              "and program_id = %2")
            .arg(sysno, program);
    }
    // Reached only for a value outside the three enumerators; the empty text is returned in that
    // case.
    return {};
}

QString program_rows_condition(const ProgramOfUnit &program)
{
    // The largest-order, membership, copy update and copy delete statements all use this
    // condition, so they name the same program rows; program_id is written as a converted number
    // here.
    return QStringLiteral("rule_year = %1 and program_id = %2 and dep_id = %3 and depyr_code = %4")
        .arg(sql_rule_year(program.rule_year), sql_int(str_to_int(program.program_id)), sql_text(program.dep_id),
             sql_text(program.depyr_code));
}

QString largest_subject_seq_statement(const ProgramOfUnit &program)
{
    // With no subjects in the program, max returns a single null in str_m.
    return QStringLiteral("select max(subject_seq) as str_m from velm_dbase..rule_program_relation where ")
        + program_rows_condition(program);
}

QString relation_insert(const ProgramOfUnit &program, const QString &subject_sysno, const SubjectPlace &place,
                        qint64 subject_seq)
{
    // Converts the subject number first, then shares the row builder with new_subject_batch, which
    // passes @pkey instead.
    return relation_insert_of(program, sysno_literal(subject_sysno), place, subject_seq);
}

QString new_subject_batch(const ProgramOfUnit &program, const SubjectRow &subject, const SubjectPlace &place,
                          qint64 subject_seq)
{
    // columns and values are built in step so their counts always match.
    QStringList columns = {QStringLiteral("subject_sysno"), QStringLiteral("rule_year"), QStringLiteral("dep_id"),
                           QStringLiteral("depyr_code"), QStringLiteral("subject_id"), QStringLiteral("subject_name"),
                           QStringLiteral("subject_engname"), QStringLiteral("subject_credit")};
    QStringList values = {QStringLiteral("@pkey"), sql_rule_year(program.rule_year), sql_text(program.dep_id),
                          sql_text(program.depyr_code), sql_text(subject.subject_id), sql_text(subject.name),
                          sql_text(subject.engname), sql_number(subject.credit)};
    // The eptype is added to both lists only when with_eptype is set; otherwise the column is left
    // out of the insert.
    if (subject.with_eptype) {
        columns << QStringLiteral("subject_eptype");
        values << sql_text(subject.eptype);
    }
    columns << QStringLiteral("create_date") << QStringLiteral("update_date");
    values << QStringLiteral("getdate()") << QStringLiteral("getdate()");

    // Steps run in this order: begin, key head for the subject series and year, subject insert
    // using @pkey, check, relation insert reusing the same @pkey, check, commit. The final select
    // then returns the new key as pkey.
    return QStringLiteral("BEGIN TRANSACTION\n") + key_batch_head(KeySeries::subject, str_to_int(program.rule_year))
        + QStringLiteral("insert into velm_dbase..rule_subject (") + columns.join(QStringLiteral(", "))
        + QStringLiteral(") values (") + values.join(QStringLiteral(", ")) + QStringLiteral(")\n") + batch_row_check
        + relation_insert_of(program, QStringLiteral("@pkey"), place, subject_seq) + batch_row_check
        + QStringLiteral("COMMIT TRANSACTION\nselect @pkey as pkey");
}

QString candidates_by_code_statement(const QString &rule_year, const QString &subject_id)
{
    // Candidates of the year whose subject code equals the given code.
    return candidate_query(rule_year, QStringLiteral("a.subject_id = ") + sql_text(subject_id));
}

QString uncoded_candidates_statement(const QString &rule_year, const QString &name, double credit,
                                     const QString &dep_id)
{
    // isnull maps a null code to '', so rows with a null code, an empty code, or a code containing
    // '@' all count as uncoded. The parentheses keep that or-test inside the appended predicate.
    return candidate_query(rule_year,
                           QStringLiteral("(isnull(a.subject_id, '') = '' or a.subject_id like '%@%') "
                                          "and a.subject_name = %1 and a.subject_credit = %2 and a.dep_id = %3")
                               .arg(sql_text(name), sql_number(credit), sql_text(dep_id)));
}

QString candidates_by_name_statement(const QString &rule_year, const QString &name, double credit)
{
    // Matches name and credit across every maintaining unit, without the code test.
    return candidate_query(rule_year, QStringLiteral("a.subject_name = %1 and a.subject_credit = %2")
                                          .arg(sql_text(name), sql_number(credit)));
}

QString same_subject_in_class_statement(const QString &rule_year, const QString &depyr_code, const QString &name,
                                        double credit)
{
    // Subject numbers already related to the class that match the name and credit, where the
    // program-set unit a belongs to a B class or to a G class under a B; e and f are looked up
    // from a's depyr_code.
    return QStringLiteral("select d.subject_sysno from %1 "
                          "inner join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year "
                          "and a.program_id = c.program_id and a.dep_id = c.dep_id "
                          "inner join velm_dbase..rule_subject d on c.rule_year = d.rule_year "
                          "and c.subject_sysno = d.subject_sysno "
                          "inner join ACADEMIC..tbZT_DEPYEAR e on a.depyr_code = e.depyr_code "
                          "inner join ACADEMIC..tbZT_DEPYEAR f on e.parent = f.depyr_id "
                          "where a.rule_year = %2 and c.depyr_code = %3 and d.subject_name = %4 "
                          "and d.subject_credit = %5 "
                          "and (e.D_TYPE = 'B' or (e.D_TYPE = 'G' and f.D_TYPE = 'B'))")
        .arg(unit_program_set(), sql_rule_year(rule_year), sql_text(depyr_code), sql_text(name), sql_number(credit));
}

QString subject_in_program_statement(const ProgramOfUnit &program, const QString &subject_sysno)
{
    // Any relation row of the program that holds the subject; an empty result means it is not
    // there yet.
    return QStringLiteral("select * from velm_dbase..rule_program_relation where ") + program_rows_condition(program)
        + QStringLiteral(" and subject_sysno = ") + sysno_literal(subject_sysno);
}

QString subject_in_unit_statement(const UnitOfYear &unit, const QString &subject_sysno)
{
    // The subject in any program of the unit, not just one.
    return QStringLiteral("select * from velm_dbase..rule_program_relation where ") + unit_condition(unit, {})
        + QStringLiteral(" and subject_sysno = ") + sysno_literal(subject_sysno);
}

QString using_classes_statement(const UnitOfYear &college, const QString &program_id)
{
    // The college is passed as a UnitOfYear whose dep_id and depyr_code fill the college columns;
    // program_id is converted to a number.
    return QStringLiteral("select * from velm_dbase..rule_college_use where rule_year = %1 "
                          "and college_id = %2 and college_depyr_code = %3 and program_id = %4 "
                          "order by class_id, depyr_code")
        .arg(sql_int(college.rule_year), sql_text(college.dep_id), sql_text(college.depyr_code),
             sql_int(str_to_int(program_id)));
}

QString copies_of_subject_statement(const ProgramOfUnit &copy, const QString &subject_sysno)
{
    // The same rows as subject_in_program_statement, sorted by subject order.
    return subject_in_program_statement(copy, subject_sysno) + QStringLiteral(" order by subject_seq");
}

QString subject_update_statement(const UnitOfYear &unit, bool office, const QString &subject_sysno,
                                 const QString &subj_ident, const SubjectRow &subject)
{
    // Only the office may change the subject code, so the subject_id assignment is added only when
    // office is set.
    QStringList assignments;
    if (office)
        assignments << QStringLiteral("subject_id = ") + sql_text(subject.subject_id);
    assignments << QStringLiteral("subject_name = ") + sql_text(subject.name)
                << QStringLiteral("subject_engname = ") + sql_text(subject.engname)
                << QStringLiteral("subject_credit = ") + sql_number(subject.credit)
                << QStringLiteral("subject_eptype = ") + sql_text(subject.eptype)
                << QStringLiteral("update_date = getdate()");
    // For users other than the office, the unit's dep_id and depyr_code are required too, so a
    // unit only updates the subjects it maintains, and a mismatch updates zero rows.
    QString condition = QStringLiteral("subject_sysno = %1 and rule_year = %2 and ident = %3")
                            .arg(sysno_literal(subject_sysno), sql_int(unit.rule_year),
                                 sql_int(str_to_int(subj_ident)));
    if (!office)
        condition += QStringLiteral(" and dep_id = %1 and depyr_code = %2")
                         .arg(sql_text(unit.dep_id), sql_text(unit.depyr_code));
    return QStringLiteral("update velm_dbase..rule_subject with (rowlock) set ")
        + assignments.join(QStringLiteral(", ")) + QStringLiteral(" where ") + condition;
}

QString relation_update_statement(const ProgramOfUnit &program, const QString &rel_ident, const SubjectPlace &place,
                                  const std::optional<QString> &agree_count, const QString &updater)
{
    QStringList assignments = place_assignments(place);
    // An absent count leaves the column untouched, an empty text writes NULL, and any other text
    // is converted: "" gives NULL, "3" gives 3.
    if (agree_count)
        assignments << QStringLiteral("subject_agree_count = ")
                + (agree_count->isEmpty() ? QStringLiteral("NULL") : sql_int(str_to_int(*agree_count)));
    assignments << QStringLiteral("subject_note = ") + sql_text(place.note)
                << QStringLiteral("update_date = getdate()")
                << QStringLiteral("updater = ") + sql_int(str_to_int(updater));
    // The relation row must match both the program condition and its converted ident.
    return relation_update(assignments) + program_rows_condition(program) + QStringLiteral(" and ident = ")
        + sql_int(str_to_int(rel_ident));
}

QString copy_update_statement(const ProgramOfUnit &copy, const QString &subject_sysno, const SubjectPlace &place)
{
    // The same place and note as the main row, without the agree count or the updater.
    QStringList assignments = place_assignments(place);
    assignments << QStringLiteral("subject_note = ") + sql_text(place.note)
                << QStringLiteral("update_date = getdate()");
    // Matched by subject number rather than ident, so every row of that subject in the copy
    // program is changed.
    return relation_update(assignments) + program_rows_condition(copy) + QStringLiteral(" and subject_sysno = ")
        + sysno_literal(subject_sysno);
}

QString subject_log_statement(const QString &rule_year, const QString &subject_sysno, const QString &account,
                              const SubjectChanges &changes)
{
    // pre_action is the fixed 'upd'; changes.credit is quoted as text, as given.
    return QStringLiteral("insert into velm_dbase..rule_subject_log (rule_year, subject_sysno, pre_user, pre_action, "
                          "pre_subject_id, pre_name, pre_engname, pre_credit, create_date) "
                          "values (%1, %2, %3, 'upd', %4, %5, %6, %7, getdate())")
        .arg(sql_rule_year(rule_year), sysno_literal(subject_sysno), sql_text(account), sql_text(changes.code),
             sql_text(changes.name), sql_text(changes.engname), sql_text(changes.credit));
}

QString subject_users_statement(const QString &subject_sysno)
{
    // Every relation row of the subject in any year and unit, each paired with its owner from
    // rule_subject; the left join keeps relation rows that have no subject row.
    return QStringLiteral("select a.dep_id as rel_dep, a.depyr_code as rel_depyr_code, "
                          "a.subject_sysno as rel_sysno, b.dep_id as subj_dep, "
                          "b.depyr_code as subj_depyr_code, b.subject_sysno as subj_sysno "
                          "from velm_dbase..rule_program_relation a "
                          "left join velm_dbase..rule_subject b on a.rule_year = b.rule_year "
                          "and a.subject_sysno = b.subject_sysno where a.subject_sysno = ")
        + sysno_literal(subject_sysno);
}

QString relation_delete_statement(const ProgramOfUnit &program, const QString &subject_sysno,
                                  const QString &rel_ident)
{
    // Builds on copy_delete_statement, which matches every row of the subject in the program, and
    // narrows it to the single row with this ident.
    return copy_delete_statement(program, subject_sysno) + QStringLiteral(" and ident = ")
        + sql_int(str_to_int(rel_ident));
}

QString subject_delete_batch(const UnitOfYear &unit, const ProgramOfUnit &program, const QString &subject_sysno,
                             const QString &subj_ident, const QString &rel_ident)
{
    // The subject row is removed first, narrowed by the unit so that only the owner's row can
    // match, followed by its relation row; batch_row_check follows each delete before the commit.
    return QStringLiteral("BEGIN TRANSACTION\ndelete from velm_dbase..rule_subject where ") + unit_condition(unit, {})
        + QStringLiteral(" and subject_sysno = ") + sysno_literal(subject_sysno) + QStringLiteral(" and ident = ")
        + sql_int(str_to_int(subj_ident)) + QStringLiteral("\n") + batch_row_check
        + relation_delete_statement(program, subject_sysno, rel_ident) + QStringLiteral("\n") + batch_row_check
        + QStringLiteral("COMMIT TRANSACTION");
}

QString copy_delete_statement(const ProgramOfUnit &copy, const QString &subject_sysno)
{
    // Removes every relation row of the subject in the copy program.
    return QStringLiteral("delete from velm_dbase..rule_program_relation where ") + program_rows_condition(copy)
        + QStringLiteral(" and subject_sysno = ") + sysno_literal(subject_sysno);
}

QString subject_order_statement(const QString &rel_ident, int subject_seq)
{
    // Matched by ident alone; an ident that is not a whole number fails at conversion.
    return QStringLiteral("update velm_dbase..rule_program_relation with (rowlock) set subject_seq = %1 where ident = %2")
        .arg(sql_int(subject_seq), sql_int(str_to_int(rel_ident)));
}

QString copies_order_statement(const QString &rule_year, const QString &program_id, const QString &subject_sysno,
                               int subject_seq)
{
    // Gives the same subject_seq to every relation row of the subject in each class that
    // rule_college_use lists for the program and year.
    return QStringLiteral("update velm_dbase..rule_program_relation with (rowlock) set subject_seq = %1 "
                          "where ident in (select b.ident from velm_dbase..rule_program_relation b "
                          "inner join velm_dbase..rule_college_use a "
                          "on a.program_id = b.program_id and a.depyr_code = b.depyr_code "
                          "where a.rule_year = %2 and a.program_id = %3 and b.subject_sysno = %4)")
        .arg(sql_int(subject_seq), sql_rule_year(rule_year), sql_text(program_id), sql_text(subject_sysno));
}
