#pragma once
#include "statements/unit_statements.h"

#include <QString>

// The statements of the N-choose-M pages: the program rule of a unit (its
// row is program_rule_statement) and the subject rules of its programs.
// Keys and program ids are written as the texts the pages hold.

// The unit's own elective programs, and the programs of its rule with the rule's N and M.
QString own_electives_statement(const UnitOfYear &unit);
QString program_rule_members_statement(const UnitOfYear &unit);
// One program of a program rule.
QString program_rule_member_statement(const QString &program_selmas_id, const QString &program_id);
QString program_rule_member_delete_statement(const QString &program_selmas_id, const QString &program_id);
QString program_rule_member_insert_statement(int rule_year, const QString &program_selmas_id,
                                             const QString &program_id);
// N and M of the unit's rule; update_date stays as it was.
QString program_rule_update_statement(const UnitOfYear &unit, int n, int m);
// The key batch of the unit's rule, which selects the new key as pkey.
QString program_rule_insert_batch(const UnitOfYear &unit, int n, int m);

// The unit's subject rules with their programs, the key of its newest, one
// rule, and the subjects of one rule that the program still has in the unit.
QString subject_sets_statement(const UnitOfYear &unit);
QString newest_subject_set_statement(const UnitOfYear &unit);
QString subject_set_statement(const UnitOfYear &unit, const QString &subject_selmas_id);
QString subject_set_members_statement(const UnitOfYear &unit, const QString &subject_selmas_id);
// The subjects of a program of the unit.
QString program_subjects_statement(const UnitOfYear &unit, const QString &program_id);
// The rules of the unit's program that hold a subject, in any class of the unit.
QString subject_in_sets_statement(const UnitOfYear &unit, const QString &program_id, const QString &subject_sysno);
// One subject of a rule, by the rule's year or without it.
QString set_member_statement(const QString &subject_selmas_id, const QString &subject_sysno);
QString set_member_of_year_statement(const QString &subject_selmas_id, int rule_year,
                                     const QString &subject_sysno);
QString set_member_delete_statement(const QString &subject_selmas_id, const QString &subject_sysno);
QString set_member_insert_statement(const QString &subject_selmas_id, int rule_year, const QString &subject_sysno);
// The key batch of a new rule of a program, which selects the new key as pkey.
QString subject_set_insert_batch(const UnitOfYear &unit, const QString &program_id, int n, int m, double credit);
QString subject_set_update_statement(const UnitOfYear &unit, const QString &program_id,
                                     const QString &subject_selmas_id, int n, int m, double credit);
// The rule and all its subjects in one transaction, which rolls back when the
// rule is not there as named.
QString subject_set_delete_batch(const UnitOfYear &unit, const QString &program_id,
                                 const QString &subject_selmas_id);
