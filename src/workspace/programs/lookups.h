#pragma once
#include <QString>

// Item forms of the lists that the look-up routines fill and other pages
// read back, and the statements of the routines that run one per grid row
// (the routines themselves are members of Tf_kestrova).

// A prerequisite list item: program name, "=", prerequisite subject number,
// ":", prerequisite subject name. A program the unit only uses has no name
// here, so its items begin with "=".
QString pre_subject_item(const QString &program_name, const QString &pre_subject_sysno,
                         const QString &pre_subject_name);

// The parts of a prerequisite list item: the number runs from after the
// first "=" to the next ":", the name is the text after that ":". A program
// name may hold either character, a number holds neither.
QString pre_subject_item_sysno(const QString &item);
QString pre_subject_item_name(const QString &item);

// A department list item: "[", college, "]:", short name.
QString dep_list_item(const QString &college, const QString &short_name);

// The prerequisite rows of a subject in a program of a unit, the classes
// that require it, and its groups; the arguments as the routines take them.
QString pre_subjects_statement(const QString &rule_year, const QString &dep_id, const QString &depyr_code,
                               const QString &program_id, const QString &subject_sysno);
QString subject_use_statement(const QString &rule_year, const QString &college_id, const QString &college_depyr_code,
                              const QString &program_id, const QString &subject_sysno);
QString subject_groups_statement(const QString &rule_year, const QString &dep_id, const QString &depyr_code,
                                 const QString &program_id, const QString &subject_sysno);
