/*
 * Builds the statements of the program pages. These cover reading the unit's programs, adding,
 * editing, reordering and deleting a program, finding the rows that refer to a program, listing a
 * college's classes, and reading or writing the yearly rule definition. Program reads go through
 * program_query, which joins the unit program set to the owners' rows and to the unit's program
 * rules. Writes to rule_program_basic are narrowed by unit_condition to the unit's own row.
 * program_insert_batch is the only statement that takes a new key; it prefixes key_batch_head so
 * that the insert can name @pkey.
 */
#include "statements/program_statements.h"
#include "statements/key_batch.h"
#include "statements/sql_literal.h"

#include <QStringList>

namespace {

// The programs a unit owns or uses (a), each with its owner's row (b) and
// its place in the unit's program N-choose-M rule (g); the condition names
// the unit on the columns of a.
QString program_query(const QString &id_column, const QString &sub_class_hint, const QString &condition)
{
    // In one pass, arg fills %1 with the selected id column, %2 with the hint placed after the
    // sub_class alias d, %3 with the where condition and %4 with the unit program set. The g
    // subquery lists each program rule's members, so a program in no rule of the unit gets null
    // program_n and program_m. Rows come grouped by the college and level of the unit's class,
    // then by unit, then by program order.
    return QStringLiteral(
               "select a.rule_year, a.depyr_code, b.program_seq, %1, b.program_type_id, b.program_name, "
               "b.program_engname, a.program_credit, b.program_must_sele, b.program_memo, b.program_engmemo, "
               "b.program_note, b.program_dep_id, b.unit_level, g.program_n, g.program_m "
               "from %4 "
               "left outer join velm_dbase..rule_program_basic b (nolock) "
               "on a.rule_year = b.rule_year and a.program_id = b.program_id "
               "left join velm_dbase..sub_class d%2 on a.dep_id = d.class_id "
               "left join (select e.rule_year, e.dep_id, e.depyr_code, e.program_n, e.program_m, f.program_id "
               "from velm_dbase..rule_program_selmas e (nolock) "
               "left outer join velm_dbase..rule_program_seldet f (nolock) "
               "on e.rule_year = f.rule_year and e.program_selmas_id = f.program_selmas_id) g "
               "on a.rule_year = g.rule_year and a.dep_id = g.dep_id and a.depyr_code = g.depyr_code "
               "and a.program_id = g.program_id "
               "where %3 "
               "order by d.college, d.dep_level, a.dep_id, a.depyr_code, b.program_seq")
        .arg(id_column, sub_class_hint, condition, unit_program_set());
}

// Maps each kind of dependant row to the velm_dbase table searched for the program. The final
// empty return is reached only for a value outside the three enumerators.
QString dependants_table(ProgramDependants dependants)
{
    switch (dependants) {
    case ProgramDependants::subjects:
        return QStringLiteral("rule_program_relation");
    case ProgramDependants::program_rules:
        return QStringLiteral("rule_program_seldet");
    case ProgramDependants::prerequisites:
        return QStringLiteral("rule_subject_previous");
    }
    return {};
}

} // namespace

QString program_grid_statement(const UnitOfYear &unit)
{
    // Selects a.program_id, so each row of the set shows its id even when no owner row b matched.
    // The sub_class join reads with nolock.
    return program_query(QStringLiteral("a.program_id"), QStringLiteral(" (nolock)"),
                         unit_condition(unit, QStringLiteral("a.")));
}

QString program_statement(const UnitOfYear &unit, const QString &program_id)
{
    // Selects b.program_id instead, so a program with no owner row comes back with a null id. The
    // added term narrows the set to one program.
    return program_query(QStringLiteral("b.program_id"), {},
                         unit_condition(unit, QStringLiteral("a."))
                             + QStringLiteral(" and a.program_id = %1").arg(sql_text(program_id)));
}

QString newest_program_statement(const UnitOfYear &unit)
{
    // Max over the unit's own rows. A unit with no programs still yields one row, whose
    // str_program_id is null.
    return QStringLiteral("select max(program_id) as str_program_id from velm_dbase..rule_program_basic where %1")
        .arg(unit_condition(unit, {}));
}

QString largest_program_seq_statement(const UnitOfYear &unit)
{
    // isnull counts a program with no order value as 0, so a unit whose programs all lack one gets
    // 0. A unit with no programs gets null.
    return QStringLiteral("select max(isnull(program_seq,0)) as str_m from velm_dbase..rule_program_basic where %1")
        .arg(unit_condition(unit, {}));
}

QString program_dependants_statement(ProgramDependants dependants, const QString &program_id)
{
    // Matches on program_id alone, so rows stored under any unit count as dependants.
    return QStringLiteral("select * from velm_dbase..%1 where program_id = %2 order by program_id")
        .arg(dependants_table(dependants), sql_text(program_id));
}

QString drop_program_prerequisites_statement(const QString &program_id)
{
    // Matches on program_id alone, so the program's prerequisite rows of every unit are removed.
    return QStringLiteral("delete from velm_dbase..rule_subject_previous where program_id = %1").arg(sql_text(program_id));
}

QString program_insert_batch(const UnitOfYear &unit, const QString &unit_kind, const ProgramFields &program,
                             int program_seq)
{
    // The values follow the insert's column list one for one. @pkey comes first as program_id and
    // last as program_dna, so a new program is its own lineage.
    const QStringList values = {
        QStringLiteral("@pkey"),
        sql_int(unit.rule_year),
        sql_text(unit.dep_id),
        sql_text(unit.depyr_code),
        sql_int(program.type_id),
        sql_text(program.must_sele),
        sql_number(program.credit),
        sql_text(program.name),
        sql_text(program.engname),
        sql_text(program.memo),
        sql_text(escape_sql_text(program.engmemo)),
        sql_text(program.note),
        sql_text(unit_kind),
        sql_text(program.dep_ids),
        sql_int(program_seq),
        QStringLiteral("getdate()"),
        QStringLiteral("getdate()"),
        QStringLiteral("@pkey"),
    };
    // key_batch_head fills @pkey from the program series for the unit's year before the insert
    // uses it. For example, rule year 112 and series number 5 give 112 × 10,000,000 + 5 =
    // 1,120,000,005. From rule year 215 on, the key passes the int limit of 2,147,483,647 and the
    // batch ends with the overflow error.
    return key_batch_head(KeySeries::program, unit.rule_year)
        + QStringLiteral("insert into velm_dbase..rule_program_basic (program_id, rule_year, dep_id, depyr_code, "
                         "program_type_id, program_must_sele, program_credit, program_name, program_engname, "
                         "program_memo, program_engmemo, program_note, unit_level, program_dep_id, program_seq, "
                         "create_date, update_date, program_dna) values (")
        + values.join(QStringLiteral(", ")) + u')';
}

QString program_update_statement(const UnitOfYear &unit, const QString &program_id, const ProgramFields &program)
{
    // unit_level, program_seq, program_dna and create_date are not in the list, so an edit keeps
    // their values. update_date takes the server clock.
    const QStringList assignments = {
        QStringLiteral("program_type_id = ") + sql_int(program.type_id),
        QStringLiteral("program_must_sele = ") + sql_text(program.must_sele),
        QStringLiteral("program_credit = ") + sql_number(program.credit),
        QStringLiteral("program_name = ") + sql_text(program.name),
        QStringLiteral("program_engname = ") + sql_text(escape_sql_text(program.engname)),
        QStringLiteral("program_note = ") + sql_text(program.note),
        QStringLiteral("program_memo = ") + sql_text(program.memo),
        QStringLiteral("program_engmemo = ") + sql_text(escape_sql_text(program.engmemo)),
        QStringLiteral("program_dep_id = ") + sql_text(program.dep_ids),
        QStringLiteral("update_date = getdate()"),
    };
    // The program id and unit_condition together confine the change to the unit's own row of the
    // program.
    return QStringLiteral("update velm_dbase..rule_program_basic with (rowlock) set ")
        + assignments.join(QStringLiteral(", ")) + QStringLiteral(" where program_id = ") + sql_text(program_id)
        + QStringLiteral(" and ") + unit_condition(unit, {});
}

QString program_delete_statement(const UnitOfYear &unit, const QString &program_id)
{
    // Removes only the unit's own row of the program. This statement does not touch rows in the
    // dependant tables.
    return QStringLiteral("delete from velm_dbase..rule_program_basic where program_id = %1 and %2")
        .arg(sql_text(program_id), unit_condition(unit, {}));
}

QString program_order_statement(const UnitOfYear &unit, const QString &program_id, int program_seq)
{
    // Writes a single new program_seq. Saving a whole new order takes one of these statements per
    // program.
    return QStringLiteral("update velm_dbase..rule_program_basic with (rowlock) "
                          "set program_seq = %1 where program_id = %2 and %3")
        .arg(sql_int(program_seq), sql_text(program_id), unit_condition(unit, {}));
}

QString college_classes_statement(const QString &dep_id)
{
    // %1 appears twice and arg fills both places: once to find the class's college and once to
    // leave the class itself out. A class code with no row finds no college, so the query returns
    // no rows.
    return QStringLiteral("select class_id, short_name, college from velm_dbase..sub_class "
                          "where college in (select college from velm_dbase..sub_class where class_id = %1) "
                          "and class_id <> %1 order by dep_level, class_id")
        .arg(sql_text(dep_id));
}

QString rule_definition_statement(const UnitOfYear &unit)
{
    // Reads the one definition row of the unit and year, with its credits and both notes.
    return QStringLiteral("select rule_year, dep_id, bs_must_credit, bs_general_credit, gc_must_credit, gc_sport_credit, "
                          "ep_must_credit, ep_sele_credit, graduate_credit, rule_memo, rule_engmemo, create_date, "
                          "update_date from velm_dbase..rule_basic_definition "
                          "where rule_year = %1 and dep_id = %2 and depyr_code = %3")
        .arg(sql_int(unit.rule_year), sql_text(unit.dep_id), sql_text(unit.depyr_code));
}

QString rule_definition_update_statement(const UnitOfYear &unit, const RuleDefinitionValues &values)
{
    // Changes only bs_general_credit, graduate_credit, bs_must_credit and the two notes, so the
    // other credit columns keep their values. A unit with no definition row matches nothing, and
    // nothing changes.
    return QStringLiteral("update velm_dbase..rule_basic_definition with (rowlock) set bs_general_credit = %1, "
                          "graduate_credit = %2, bs_must_credit = %3, rule_memo = %4, rule_engmemo = %5, "
                          "update_date = getdate() where rule_year = %6 and dep_id = %7 and depyr_code = %8")
        .arg(sql_number(values.bs_general_credit), sql_number(values.graduate_credit),
             sql_number(values.bs_must_credit), sql_text(escape_sql_text(values.rule_memo)),
             sql_text(escape_sql_text(values.rule_engmemo)), sql_int(unit.rule_year), sql_text(unit.dep_id),
             sql_text(unit.depyr_code));
}

QString rule_definition_insert_statement(const UnitOfYear &unit, const RuleDefinitionValues &values)
{
    // Writes the same three credits and two notes as the update. The other credit columns get no
    // value from this statement.
    return QStringLiteral("insert into velm_dbase..rule_basic_definition (rule_year, dep_id, depyr_code, "
                          "bs_general_credit, graduate_credit, bs_must_credit, rule_memo, rule_engmemo, "
                          "create_date, update_date) values (%1, %2, %3, %4, %5, %6, %7, %8, getdate(), getdate())")
        .arg(sql_int(unit.rule_year), sql_text(unit.dep_id), sql_text(unit.depyr_code),
             sql_number(values.bs_general_credit), sql_number(values.graduate_credit),
             sql_number(values.bs_must_credit), sql_text(escape_sql_text(values.rule_memo)),
             sql_text(escape_sql_text(values.rule_engmemo)));
}
