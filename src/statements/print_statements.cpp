/*
 * Builds the statements of the program detail report and the program overview report, and the
 * batch that fills the print table velm_dbase..rule_prt_tmp. The overview queries filter with
 * unit_condition over the unit program set or over rule_program_basic. The detail queries instead
 * use this file's own union of owned and used programs, with detail_unit_filter appended after
 * their joins. print_lines_batch is the only statement here that writes. It replaces a unit's
 * lines inside one transaction and ends by selecting them back, so the caller reads the stored
 * lines from the batch's own result.
 */
#include "statements/print_statements.h"
#include "statements/batch_checks.h"
#include "statements/sql_literal.h"

namespace {

// The unit program set of the detail report: the programs a unit owns and
// those it uses.
const QString detail_unit_programs = QStringLiteral(
    "(select rule_year, program_id, dep_id, depyr_code, program_credit from velm_dbase..rule_program_basic "
    "union select rule_year, program_id, class_id as dep_id, depyr_code, program_credit "
    "from velm_dbase..rule_college_use) a ");

// Returns the where clause of the detail queries on a's columns. It ends in a space, so the caller
// appends its next term beginning with "and".
QString detail_unit_filter(const QString &rule_year, const QString &dep_id, const QString &depyr_code)
{
    return QStringLiteral("where a.rule_year = %1 and a.dep_id = %2 and a.depyr_code = %3 ")
        .arg(sql_rule_year(rule_year), sql_text(dep_id), sql_text(depyr_code));
}

} // namespace

QString print_date_statement()
{
    // Style 11 of convert gives yy/mm/dd in eight characters, and char(10) pads the result with
    // two trailing spaces.
    return QStringLiteral("select convert(char(10),getdate(),11) as prt_date");
}

QString own_programs_statement(const UnitOfYear &unit, const QString &must_sele, int type_id)
{
    // Reads rule_program_basic alone, so unit_condition takes no alias prefix. Rows of the status
    // and type come in program_seq order, with program_id breaking ties.
    return QStringLiteral("select * from velm_dbase..rule_program_basic where %1 and program_must_sele = %2 "
                          "and program_type_id = %3 order by program_seq, program_id")
        .arg(unit_condition(unit, {}), sql_text(must_sele), sql_int(type_id));
}

QString overview_required_statement(const UnitOfYear &unit)
{
    // Starts from the unit program set a, so used programs appear beside owned ones. Each row
    // takes its name and status from the owner's row b and its credit from a.program_credit. The
    // test on b.program_must_sele drops rows with no owner row. Ordering by unit_level desc puts
    // larger unit_level values first.
    return QStringLiteral("select a.rule_year, a.dep_id, a.depyr_code, a.program_id, a.program_credit, b.program_name, "
                          "b.program_must_sele, b.program_note from %1 left join velm_dbase..rule_program_basic b "
                          "on a.rule_year = b.rule_year and a.program_id = b.program_id where %2 "
                          "and b.program_must_sele = %3 order by b.unit_level desc, b.program_seq, a.program_id")
        .arg(unit_program_set(), unit_condition(unit, QStringLiteral("a.")), sql_text(QStringLiteral("必")));
}

QString overview_electives_statement(const UnitOfYear &unit)
{
    // Each own elective is paired with every program rule b of the unit, and with its member row c
    // when it belongs to that rule. Where it is not a member, the c columns are null. On SQL
    // Server a descending sort puts nulls last, so rows that are members of a rule come before the
    // others.
    return QStringLiteral("select * from velm_dbase..rule_program_basic a (nolock) "
                          "left join velm_dbase..rule_program_selmas b (nolock) on a.rule_year = b.rule_year "
                          "and a.dep_id = b.dep_id and a.depyr_code = b.depyr_code "
                          "left join velm_dbase..rule_program_seldet c (nolock) on b.rule_year = c.rule_year "
                          "and b.program_selmas_id = c.program_selmas_id and a.program_id = c.program_id "
                          "where %1 and a.program_must_sele = %2 order by c.program_selmas_id desc, a.program_seq")
        .arg(unit_condition(unit, QStringLiteral("a.")), sql_text(QStringLiteral("選")));
}

QString overview_credit_range_statement(const QString &rule_year, const QString &college_depyr_code,
                                        const QString &program_id)
{
    // Min and max over no matching rows still give one row, with both values null, so a program
    // that no class uses returns nulls rather than nothing.
    return QStringLiteral("select min(program_credit) as min_credit, max(program_credit) as max_credit "
                          "from velm_dbase..rule_college_use where rule_year = %1 "
                          "and college_depyr_code = %2 and program_id = %3")
        .arg(sql_rule_year(rule_year), sql_text(college_depyr_code), sql_text(program_id));
}

QString detail_credit_range_statement(const QString &rule_year, const QString &college_id,
                                      const QString &college_depyr_code, const QString &program_id)
{
    // Gives the same range as the overview query, narrowed to one college unit through college_id.
    return QStringLiteral("select min(program_credit) as min_credit, max(program_credit) as max_credit "
                          "from velm_dbase..rule_college_use where rule_year = %1 and college_id = %2 "
                          "and college_depyr_code = %3 and program_id = %4")
        .arg(sql_rule_year(rule_year), sql_text(college_id), sql_text(college_depyr_code), sql_text(program_id));
}

QString print_lines_batch(const QString &dep_id, const QString &depyr_code, const QStringList &lines)
{
    // The unit match is built once and serves both the delete and the final select, so the batch
    // clears and reads back exactly the same unit's lines.
    const QString unit = QStringLiteral("dep_id = %1 and depyr_code = %2").arg(sql_text(dep_id), sql_text(depyr_code));
    // The delete and every insert run inside one transaction, which is committed after the last
    // insert. batch_error_check follows the delete before any insert is written.
    QString batch = QStringLiteral("BEGIN TRANSACTION\ndelete from velm_dbase..rule_prt_tmp where %1\n").arg(unit)
        + batch_error_check;
    // The template keeps %1 to %3 open. Each call to arg returns a new string, so the template can
    // be filled again for every line.
    const QString insert = QStringLiteral("insert into velm_dbase..rule_prt_tmp (dep_id, depyr_code, prt_memo) "
                                          "values (%1, %2, %3)\n");
    // Appending an empty QString adds the closing empty line. For example, three lines give four
    // inserts, each followed by batch_row_check, and an empty list still writes that one empty
    // line.
    for (const QString &line : lines + QStringList{QString()})
        batch += insert.arg(sql_text(dep_id), sql_text(depyr_code), sql_text(line)) + batch_row_check;
    // The select follows COMMIT, so the batch returns the unit's stored lines ordered by ident.
    return batch
        + QStringLiteral("COMMIT TRANSACTION\nselect * from velm_dbase..rule_prt_tmp where %1 order by ident").arg(unit);
}

QString detail_subjects_statement(const QString &rule_year, const QString &dep_id, const QString &depyr_code,
                                  const QString &program_id)
{
    // Each subject of the program in the unit's owned or used set comes with its program row b,
    // relation row c, subject row d and class row e. The h subquery spreads every subject
    // N-choose-M rule stored for a program to each unit that stores rules or uses the program,
    // then keeps the member subjects. Through k, a subject shows as 必 when a use row of the unit's
    // class marks it so. The memos are joined with a blank line (two CR LF pairs) and the names
    // with one CR LF. Because of the filter on c.program_id, rows without a relation row drop out
    // even though c is a left join.
    return QStringLiteral(
               "select a.rule_year, a.program_id, a.dep_id, a.depyr_code, e.short_name, a.program_credit, b.general_id, "
               "b.program_type_id, b.program_name, b.program_engname, b.program_must_sele, b.program_seq, b.program_note, "
               "b.unit_level, b.program_memo + char(13) + char(10) + char(13) + char(10) + b.program_engmemo as program_memo, "
               "c.ident as rel_ident, c.subject_sysno, c.subject_level, c.subject_seme, c.subject_seq, c.subject_note, "
               "case when k.must_sele = '必' then '必' else c.subject_must_sele end as subject_must_sele, d.subject_id, "
               "d.subject_credit, d.subject_name + char(13) + char(10) + d.subject_engname as subject_name, "
               "d.dep_id as subj_dep, d.ident as subj_ident, h.subject_selmas_id, h.subject_n, h.subject_m, "
               "h.least_credit, h.seq from ")
        + detail_unit_programs
        + QStringLiteral(
            "left join velm_dbase..rule_program_basic b (nolock) on a.rule_year = b.rule_year "
            "and a.program_id = b.program_id "
            "left join velm_dbase..rule_program_relation c (nolock) on a.rule_year = c.rule_year "
            "and a.dep_id = c.dep_id and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
            "left join velm_dbase..rule_subject d (nolock) on c.rule_year = d.rule_year "
            "and c.subject_sysno = d.subject_sysno "
            "left join velm_dbase..sub_class e (nolock) on a.dep_id = e.class_id "
            "left join (select u.rule_year, u.dep_id, u.depyr_code, u.program_id, s.subject_selmas_id, "
            "t.subject_sysno, s.subject_n, s.subject_m, s.least_credit, s.seq "
            "from (select rule_year, dep_id, depyr_code, program_id from velm_dbase..rule_subject_selmas "
            "union select rule_year, class_id, depyr_code, program_id from velm_dbase..rule_college_use) u "
            "inner join velm_dbase..rule_subject_selmas s (nolock) on u.rule_year = s.rule_year "
            "and u.program_id = s.program_id "
            "inner join velm_dbase..rule_subject_seldet t (nolock) on s.rule_year = t.rule_year "
            "and s.subject_selmas_id = t.subject_selmas_id) h "
            "on a.rule_year = h.rule_year and a.dep_id = h.dep_id and a.depyr_code = h.depyr_code "
            "and a.program_id = h.program_id and c.subject_sysno = h.subject_sysno "
            "left join velm_dbase..rule_program_subject_use k on a.rule_year = k.rule_year "
            "and a.depyr_code = k.use_depyr_code and a.program_id = k.program_id "
            "and d.subject_sysno = k.subject_sysno ")
        + detail_unit_filter(rule_year, dep_id, depyr_code)
        + QStringLiteral("and c.program_id = %1 ").arg(sql_text(program_id))
        + QStringLiteral("order by e.college, e.dep_level, h.seq, h.subject_selmas_id, c.subject_seq, "
                         "c.subject_must_sele");
}

QString detail_program_statement(const QString &rule_year, const QString &dep_id, const QString &depyr_code,
                                 const QString &program_id)
{
    // Takes a.program_credit from the unit's own or used set, so a used program shows the credit
    // held for this unit. unit_level and the joined memos come from the owner's row b.
    return QStringLiteral("select a.program_credit, b.unit_level, b.program_memo + char(13) + char(10) + char(13) "
                          "+ char(10) + b.program_engmemo as program_memo from ")
        + detail_unit_programs
        + QStringLiteral("left join velm_dbase..rule_program_basic b (nolock) on a.rule_year = b.rule_year "
                         "and a.program_id = b.program_id ")
        + detail_unit_filter(rule_year, dep_id, depyr_code) + QStringLiteral("and a.program_id = %1").arg(sql_text(program_id));
}
