#pragma once
#include <QString>

#include <optional>

// The statements that look for a subject across the units of a rule year:
// the subject picker's lists, the year curriculum browser and the
// same-subject overlap check. The rule year is checked as a whole number.

// The picker's list of the program rows of a subject of classes of type B
// (or G under a B): by its code, or without one by name and credits; only
// those of the class when one is given. The credits are checked as a number
// only when they are written.
QString picker_rows_statement(const QString &rule_year, const QString &subject_id, const QString &name,
                              const QString &credit, const std::optional<QString> &depyr_code);
// The picker's list of the program rows of a subject by its number.
QString picker_rows_by_sysno_statement(const QString &rule_year, const QString &subject_sysno);

// The year curriculum browser: the colleges with classes and the
// departments with units; the classes of one of them; the programs of a
// class; the subjects of a class, of one of its programs when one is
// given, whose names contain the text when it is not empty.
QString year_departments_statement(const QString &rule_year);
QString year_classes_statement(const QString &rule_year, const QString &department_code);
QString class_programs_statement(const QString &rule_year, const QString &class_code);
QString class_subjects_statement(const QString &rule_year, const QString &class_code,
                                 const std::optional<QString> &program_id, const QString &name_part);

// Every program row of a class (B, or G under a B) that holds a subject of
// this name and credits, whoever maintains the subject.
QString same_subject_statement(const QString &rule_year, const QString &name, double credit);
