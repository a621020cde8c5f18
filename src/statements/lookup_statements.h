#pragma once
#include <QString>

// The statements of the look-up routines, the arguments as the routines
// take them from a grid row or the current unit. The rule year is checked as
// a whole number.

// The prerequisite rows of a subject in a program of a unit.
QString pre_subjects_statement(const QString &rule_year, const QString &dep_id, const QString &depyr_code,
                               const QString &program_id, const QString &subject_sysno);
// The classes that require a subject of a college's basic program.
QString subject_use_statement(const QString &rule_year, const QString &college_id, const QString &college_depyr_code,
                              const QString &program_id, const QString &subject_sysno);
// The groups of a subject in a program of a unit.
QString subject_groups_statement(const QString &rule_year, const QString &dep_id, const QString &depyr_code,
                                 const QString &program_id, const QString &subject_sysno);
// The type of a program.
QString program_type_statement(const QString &program_type_id);
// One class by its code.
QString sub_class_statement(const QString &class_id);
// The department and degree of a class of the rule year.
QString degree_statement(const QString &rule_year, const QString &depyr_code);
