#pragma once
#include <QString>

// Item forms of the lists that the look-up routines fill and other pages
// read back (the routines themselves are members of Tf_kestrova).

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
