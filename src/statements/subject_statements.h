#pragma once
#include "statements/unit_statements.h"

#include <QString>

#include <optional>

// The statements of the program subject editor: its grid and row, adding a
// subject (shared with the subject picker), updating, deleting and
// reordering, each repeated on the copies of the classes that use a
// college's basic program. Numbers given as texts are checked as whole
// numbers where they are written.

// The unit and program a program-subject row belongs to.
struct ProgramOfUnit {
    QString rule_year;
    QString dep_id;
    QString depyr_code;
    QString program_id;
};

// The values of a program-subject row that the editor gives; the agree count
// and the updater are not written when a row is added.
struct SubjectPlace {
    QString level;
    QString seme;
    QString must;
    QString note; // as stored: colons already full-width
};

// The values of a subject row as they are written.
struct SubjectRow {
    QString subject_id;
    QString name;
    QString engname; // as stored: colons already full-width
    double credit = 0;
    QString eptype;
    bool with_eptype = true; // a subject taken over from a class of kind M or P has none
};

// The subjects of one program of a unit, in grid order.
QString subject_grid_statement(const UnitOfYear &unit, const QString &program_id);
// One program subject of the unit by the identity of its program row.
QString program_subject_statement(const UnitOfYear &unit, const QString &rel_ident);
// The largest identity of the program's rows in the unit as str_ident.
QString newest_program_subject_statement(const UnitOfYear &unit, const QString &program_id);
// The owner's row of a program.
QString program_row_statement(const QString &program_id);
// The subject categories of a rule year (the program names of the unit TH__).
QString subject_categories_statement(const QString &rule_year);

// The rows that keep a program subject from being deleted.
enum class SubjectHolders {
    rules,        // a subject rule of the unit
    required_use, // a required use, of any unit
    groups,       // a group assignment, of any unit
};
QString subject_holders_statement(SubjectHolders holders, const UnitOfYear &unit, const QString &program_id,
                                  const QString &subject_sysno);

// The rows of the program in the unit, as a condition on rule_program_relation.
QString program_rows_condition(const ProgramOfUnit &program);
// The largest order value of the program's rows in the unit as str_m.
QString largest_subject_seq_statement(const ProgramOfUnit &program);
// One program-subject row of a stored subject.
QString relation_insert(const ProgramOfUnit &program, const QString &subject_sysno, const SubjectPlace &place,
                        qint64 subject_seq);
// The key batch: a new subject number from the key procedure, the subject
// row and its program-subject row in one transaction that rolls back when
// either insert fails or touches other than one row, and the new number as
// the result column pkey (no row when it rolled back).
QString new_subject_batch(const ProgramOfUnit &program, const SubjectRow &subject, const SubjectPlace &place,
                          qint64 subject_seq);

// Subjects of the rule year kept by a class of type B (or G under a B) that
// an added subject may be: by its code; without a code (or with "@" in it)
// by name and credits in the unit; by name and credits anywhere.
QString candidates_by_code_statement(const QString &rule_year, const QString &subject_id);
QString uncoded_candidates_statement(const QString &rule_year, const QString &name, double credit,
                                     const QString &dep_id);
QString candidates_by_name_statement(const QString &rule_year, const QString &name, double credit);
// A subject of the name and credits that the class already holds.
QString same_subject_in_class_statement(const QString &rule_year, const QString &depyr_code, const QString &name,
                                        double credit);
// The rows of a subject in the program, and in any program of the unit.
QString subject_in_program_statement(const ProgramOfUnit &program, const QString &subject_sysno);
QString subject_in_unit_statement(const UnitOfYear &unit, const QString &subject_sysno);
// The classes that use a college's program, and a class's rows of a subject in it.
QString using_classes_statement(const UnitOfYear &college, const QString &program_id);
QString copies_of_subject_statement(const ProgramOfUnit &copy, const QString &subject_sysno);

// Updating: the subject row (the code only by the office; the maintaining
// unit's row only, unless the office writes), the unit's program row (the
// agree count only by the office, none chosen written as NULL), a copy's row.
QString subject_update_statement(const UnitOfYear &unit, bool office, const QString &subject_sysno,
                                 const QString &subj_ident, const SubjectRow &subject);
QString relation_update_statement(const ProgramOfUnit &program, const QString &rel_ident, const SubjectPlace &place,
                                  const std::optional<QString> &agree_count, const QString &updater);
QString copy_update_statement(const ProgramOfUnit &copy, const QString &subject_sysno, const SubjectPlace &place);
// The changes of an update, each "" or "was->now", for the subject log.
struct SubjectChanges {
    QString code;
    QString name;
    QString engname;
    QString credit;
};
QString subject_log_statement(const QString &rule_year, const QString &subject_sysno, const QString &account,
                              const SubjectChanges &changes);

// Deleting: every program row of the subject with its subject row; the
// program row alone; the subject row with its program row in one
// transaction; a copy's row.
QString subject_users_statement(const QString &subject_sysno);
QString relation_delete_statement(const ProgramOfUnit &program, const QString &subject_sysno,
                                  const QString &rel_ident);
QString subject_delete_batch(const UnitOfYear &unit, const ProgramOfUnit &program, const QString &subject_sysno,
                             const QString &subj_ident, const QString &rel_ident);
QString copy_delete_statement(const ProgramOfUnit &copy, const QString &subject_sysno);

// 移動儲存: a program row by its identity, and the copies of the classes that
// use the college's program.
QString subject_order_statement(const QString &rel_ident, int subject_seq);
QString copies_order_statement(const QString &rule_year, const QString &program_id, const QString &subject_sysno,
                               int subject_seq);
