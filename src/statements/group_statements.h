#pragma once
#include "statements/unit_statements.h"

#include <QString>

// The statements of the subject groups of a unit, the groups of one
// program subject, and the classes that must take a subject of a college's
// basic program.

// The groups of the unit in order, its newest group's key as
// str_subject_group_id, one group, and the largest order value as str_m.
QString groups_statement(const UnitOfYear &unit);
QString newest_group_statement(const UnitOfYear &unit);
QString group_statement(const UnitOfYear &unit, const QString &subject_group_id);
QString largest_group_seq_statement(const UnitOfYear &unit);
// The assignments of a group, of every unit.
QString group_uses_statement(const QString &subject_group_id);
// The key batch of a new group at the order value; the names as written.
QString group_insert_batch(const UnitOfYear &unit, const QString &name, const QString &ename, int group_seq);
// Renaming leaves update_date as it was.
QString group_update_statement(const UnitOfYear &unit, const QString &subject_group_id, const QString &name,
                               const QString &ename);
QString group_delete_statement(const UnitOfYear &unit, const QString &subject_group_id);
// One row of 移動存檔, by the group's key alone; update_date stays.
QString group_order_statement(const QString &subject_group_id, int group_seq);

// The assignment of a subject of a program of the unit to the unit's groups.
struct GroupAssignment {
    UnitOfYear unit;
    QString program_id;
    QString subject_sysno;
    QString subject_group_id;
};
// The unit's groups in the order the server keeps them.
QString unit_groups_statement(const UnitOfYear &unit);
// The groups of a subject of a program of the unit.
QString subject_group_list_statement(const UnitOfYear &unit, const QString &program_id,
                                     const QString &subject_sysno);
QString group_assignment_statement(const GroupAssignment &assignment);
// The rule year as its list row shows it.
QString group_assignment_insert_statement(const QString &rule_year, const GroupAssignment &assignment);
QString group_assignment_delete_statement(const QString &ident);

// A class that must take a subject of a college's basic program.
struct RequiredUse {
    UnitOfYear college;
    QString class_id;
    QString depyr_code;
    QString program_id;
    QString subject_sysno;
};
// The classes that adopt a basic program of the unit (type 1).
QString program_adopters_statement(const UnitOfYear &unit, const QString &program_id);
// The classes that must take a subject of a program of the college.
QString required_use_list_statement(const UnitOfYear &college, const QString &program_id,
                                    const QString &subject_sysno);
// The class's row of the subject and program, of any college.
QString required_use_statement(const RequiredUse &use);
// The rule year as its list row shows it.
QString required_use_insert_statement(const QString &rule_year, const RequiredUse &use);
QString required_use_delete_statement(const QString &ident);
