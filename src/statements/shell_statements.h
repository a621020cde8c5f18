#pragma once
#include "statements/unit_statements.h"

#include <QString>
#include <QStringList>

// The statements of the log-in and of the choice of a unit.

// One configuration row of SUBJSELE_CONFIG by its item name.
QString config_item_statement(const QString &item_name);
// The staff row of an account.
QString person_statement(const QString &account);
// The roles of a person, in the order they apply; the ident is checked as a whole number.
QString roles_statement(const QString &user_ident);

// The nodes of the unit tree of a rule year; for a user who is not of the
// office only the units assigned to the person for that year.
QString unit_tree_statement(const QString &rule_year, bool office_user, const QString &user_ident);
// The classes of the colleges whose name holds the text.
QString colleges_classes_statement(const QString &college);
// The college, department and class of a class of the rule year.
QString unit_chain_statement(const QString &rule_year, const QString &depyr_code);
// The unit's program N-choose-M rule as the unit load reads it, written
// without spaces around its equal signs; the rule year is checked as a whole number.
QString unit_program_rule_statement(const QString &rule_year, const QString &dep_id, const QString &depyr_code);
// The program types of the ids, in id order.
QString program_types_statement(const QStringList &type_ids);
