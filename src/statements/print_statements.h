#pragma once
#include "statements/unit_statements.h"

#include <QString>
#include <QStringList>

// The statements of the two reports: the program detail report and the
// program overview report with its print table.

// The server's date as the reports print it: yy/mm/dd in char(10), as prt_date.
QString print_date_statement();

// The overview's lists: the unit's own programs of one required-or-elective
// status and type; a department's required programs, own and used; its own
// electives, the members of its program rule first.
QString own_programs_statement(const UnitOfYear &unit, const QString &must_sele, int type_id);
QString overview_required_statement(const UnitOfYear &unit);
QString overview_electives_statement(const UnitOfYear &unit);
// The credit range, as min_credit and max_credit, of the classes that use a
// program of a college: in the overview by the college's class alone, in the
// detail report by the college unit and class.
QString overview_credit_range_statement(const QString &rule_year, const QString &college_depyr_code,
                                        const QString &program_id);
QString detail_credit_range_statement(const QString &rule_year, const QString &college_id,
                                      const QString &college_depyr_code, const QString &program_id);
// One batch: the unit's earlier lines of the print table go, the lines come
// in order with a closing empty line, each insert checked, and the table's
// lines of the unit are read back.
QString print_lines_batch(const QString &dep_id, const QString &depyr_code, const QStringList &lines);

// The detail report of a program of a unit: its subjects with their rules
// and required uses, and the program's credits, planning unit and notes.
QString detail_subjects_statement(const QString &rule_year, const QString &dep_id, const QString &depyr_code,
                                  const QString &program_id);
QString detail_program_statement(const QString &rule_year, const QString &dep_id, const QString &depyr_code,
                                 const QString &program_id);
