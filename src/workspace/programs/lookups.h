#pragma once
#include <QString>

// Item forms of the lists that the look-up routines fill and other pages
// read back (the routines themselves are members of Tf_kestrova).

// A prerequisite list item: program name, "=", prerequisite subject number,
// ":", prerequisite subject name. A program the unit only uses has no name
// here, so its items begin with "=".
QString pre_subject_item(const QString &program_name, const QString &pre_subject_sysno,
                         const QString &pre_subject_name);

// A department list item: "[", college, "]:", short name.
QString dep_list_item(const QString &college, const QString &short_name);
