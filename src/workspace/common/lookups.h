#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TDM;

// The look-up routines: the texts the grids, editors and reports show for a
// program subject or a program. Each runs its query on a scratch data set of
// the data module (q_tmp1 or q_tmp) and hands back what it found; none of
// them touches a widget, so a caller's list is never refilled behind it.
namespace lookups {

// The prerequisite ("*") and background ("#") subjects stored for one
// subject of one program of a unit: the items of the two lists and their
// names as one text, "*name/#name" without the last "/".
struct PreSubjects {
    QStringList prerequisites;
    QStringList backgrounds;
    QString names;
};
PreSubjects get_pre_subjects(TDM &dm, const QString &rule_year, const QString &dep_id, const QString &depyr_code,
                             const QString &program_id, const QString &subject_sysno);

// The classes that must take the subject of a college's basic program, "name/name".
QString get_subject_use(TDM &dm, const QString &rule_year, const QString &college_id,
                        const QString &college_depyr_code, const QString &program_id, const QString &subject_sysno);

// The groups the subject belongs to in the program, "name/name".
QString get_subject_groups(TDM &dm, const QString &rule_year, const QString &dep_id, const QString &depyr_code,
                           const QString &program_id, const QString &subject_sysno);

// The name of a program type; empty when there is none.
QString get_program_type_name(TDM &dm, const QString &program_type_id);

// The departments of a program's department text: each class code closed by
// "/" that names a class, with its college and short name.
struct Department {
    QString class_id;
    QString college;
    QString short_name;
};
struct Departments {
    QString names; // the short names, each followed by "/"
    QList<Department> items;
};
Departments get_dep_names(TDM &dm, QString dep_ids);

// The department and degree name of a class of the rule year; nothing when
// the code is empty or names no such class.
std::optional<QString> get_degree_name(TDM &dm, const QString &rule_year, const QString &depyr_code);

} // namespace lookups

// Item forms of the lists that the look-ups fill and pages read back.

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
