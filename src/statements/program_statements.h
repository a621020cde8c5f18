#pragma once
#include "statements/unit_statements.h"

#include <QString>

// The statements of the program pages: the program editor, the applicable
// departments and the yearly rule definition.

// The programs a unit owns or uses, in grid order.
QString program_grid_statement(const UnitOfYear &unit);
// One program of the unit program set.
QString program_statement(const UnitOfYear &unit, const QString &program_id);
// The largest program_id of the unit's own programs as str_program_id.
QString newest_program_statement(const UnitOfYear &unit);
// The largest order value of the unit's own programs as str_m.
QString largest_program_seq_statement(const UnitOfYear &unit);

// The rows of every unit that keep a program from being deleted.
enum class ProgramDependants {
    subjects,      // rule_program_relation
    program_rules, // rule_program_seldet
    prerequisites, // rule_subject_previous
};
QString program_dependants_statement(ProgramDependants dependants, const QString &program_id);
// The prerequisite rows of a program that no longer has subjects.
QString drop_program_prerequisites_statement(const QString &program_id);

// The editor's values as they are written; the memos and names as typed.
struct ProgramFields {
    int type_id = 0;
    QString must_sele;
    double credit = 0;
    QString name;
    QString engname;
    QString note;
    QString memo;
    QString engmemo;
    QString dep_ids; // class codes, each followed by "/"
};

// The key batch that adds a program of the unit, created by a unit of the
// kind, at the order value; the program is its own first lineage.
QString program_insert_batch(const UnitOfYear &unit, const QString &unit_kind, const ProgramFields &program,
                             int program_seq);
// The unit's own row of the program; unit_level, order, lineage and
// create_date keep their values.
QString program_update_statement(const UnitOfYear &unit, const QString &program_id, const ProgramFields &program);
QString program_delete_statement(const UnitOfYear &unit, const QString &program_id);
// One row of 移動存檔: the unit's own row of the program takes the order value.
QString program_order_statement(const UnitOfYear &unit, const QString &program_id, int program_seq);

// The classes of the college of a class, the class itself left out.
QString college_classes_statement(const QString &dep_id);

// The yearly rule definition of the unit, its notes read whole.
QString rule_definition_statement(const UnitOfYear &unit);
struct RuleDefinitionValues {
    double bs_general_credit = 0;
    double graduate_credit = 0;
    double bs_must_credit = 0;
    QString rule_memo;
    QString rule_engmemo;
};
QString rule_definition_update_statement(const UnitOfYear &unit, const RuleDefinitionValues &values);
QString rule_definition_insert_statement(const UnitOfYear &unit, const RuleDefinitionValues &values);
