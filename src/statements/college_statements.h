#pragma once
#include "statements/unit_statements.h"

#include <QString>

// The statements of the college and department use of a college's basic
// programs, the subject list of one using class, and the lineage of programs.

// The college's basic programs.
QString basic_programs_statement(const UnitOfYear &college);
// The use rows of the college's basic programs whose class is a unit of the
// year with a department row, all of them or one by its identity; the
// largest identity of the college's rows as str_ident.
QString college_uses_statement(const UnitOfYear &college);
QString college_use_statement(const UnitOfYear &college, const QString &ident);
QString newest_college_use_statement(const UnitOfYear &college);
// The department of a class: a D unit over a B class, or a B unit over a G class.
QString class_department_statement(const QString &rule_year, const QString &class_id, const QString &class_code);
// The college unit over a class of the college, its departments, and the
// classes of a department (its B classes, and the G classes under a B class
// of its family).
QString college_unit_statement(const UnitOfYear &college);
QString college_departments_statement(const UnitOfYear &college, const QString &college_unit_code);
QString department_classes_statement(const QString &rule_year, const QString &department_code);

// One class's use of a basic program of the college.
struct CollegeUse {
    UnitOfYear college;
    QString program_id;
    QString class_id;   // unit code of the department
    QString class_code; // unit-year code of the class
};
// The college's rows of the same use as use_count, leaving out the row of
// the identity unless it is empty.
QString college_use_count_statement(const CollegeUse &use, const QString &except_ident);
// One batch: the use row, written only while the class has none for the
// program, and the copy of the college's subject rows of the program for a
// class that holds none of them yet.
QString college_use_insert_batch(const CollegeUse &use, double credit);
// The class and the credits of the row change; the subject rows stay.
QString college_use_update_statement(const CollegeUse &use, const QString &ident, double credit);
// One batch: the use row, which must be exactly the one named, and every
// subject row of the class for the program.
QString college_use_delete_batch(const CollegeUse &use, const QString &ident);

// The subjects of a program in a class that uses it, and one of them deleted.
QString class_program_subjects_statement(const UnitOfYear &class_unit, const QString &program_id);
QString class_program_subject_delete_statement(const UnitOfYear &class_unit, const QString &program_id,
                                               const QString &rel_ident);

// The programs of the classes traced from a class of the rule year, by name
// and oldest year first, and the correction of a program's lineage.
QString lineage_statement(const QString &rule_year, const QString &depyr_code);
QString lineage_update_statement(const QString &program_dna, const QString &ident);
