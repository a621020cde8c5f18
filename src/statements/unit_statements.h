#pragma once
#include <QString>

// Statement pieces that name a unit, shared by every family's statements.

// A unit (a class of the unit tree) of a rule year.
struct UnitOfYear {
    int rule_year = 0;
    QString dep_id;
    QString depyr_code;

    bool operator==(const UnitOfYear &) const = default;
};

// The unit as a condition on the columns of one table alias ("a." or "" for
// the table itself).
QString unit_condition(const UnitOfYear &unit, const QString &alias);

// The unit program set as the derived table a: the programs a unit owns
// united with those it uses from another unit.
QString unit_program_set();

// The program N-choose-M rule of a unit (at most one row).
QString program_rule_statement(const UnitOfYear &unit);
