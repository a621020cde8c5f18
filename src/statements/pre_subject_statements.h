#pragma once
#include "statements/unit_statements.h"

#include <QString>

// The statements of the prerequisite tab.

// The subjects of the unit's programs that can be listed, their names
// containing the text when it is not empty.
QString pre_subject_candidates_statement(const UnitOfYear &unit, const QString &name_part);

// One prerequisite ("*") or background ("#") row of a subject of a program
// of a unit; the program and the two subject numbers are checked as whole numbers.
struct PreSubjectRow {
    UnitOfYear unit;
    QString program_id;
    QString subject_sysno;
    QString pre_type;
    QString pre_subject_sysno;
};
QString pre_subject_row_statement(const PreSubjectRow &row);
QString pre_subject_delete_statement(const PreSubjectRow &row);
QString pre_subject_insert_statement(const PreSubjectRow &row);
