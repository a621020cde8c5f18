#pragma once
#include <QString>

class WorkContext;

// Statement pieces that name a unit, shared by the pages' queries.

// A unit of a rule year as a condition on the columns of one table alias
// ("a." or "" for the table itself).
QString unit_condition(int rule_year, const QString &dep_id, const QString &depyr_code, const QString &alias);

// The current unit.
QString unit_condition(const WorkContext &context, const QString &alias);

// The unit program set as the derived table a: the programs a unit owns
// united with those it uses from another unit.
QString unit_program_set();

// The program N-choose-M rule of a unit and year (at most one row).
QString program_rule_statement(int rule_year, const QString &dep_id, const QString &depyr_code);
