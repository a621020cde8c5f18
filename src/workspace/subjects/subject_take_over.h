#pragma once
#include "workspace/common/lookups.h"

#include <QString>

// A subject taken over from the year curriculum browser into the subject
// editor as a new program subject: its texts, its prerequisites as the
// browser found them (the take-over's own copy, stored with the new subject
// unless a row of the picker chose it) and the kind of the class it came from.
struct SubjectTakeOver {
    QString subject_id; // empty when the code held "@"
    QString subject_name;
    QString subject_engname;
    QString subject_credit;
    QString subject_note;
    lookups::PreSubjects pre_subjects;
    QString subject_sysno; // of a class of kind "B"; empty otherwise
    QString class_kind;    // the class's unit type letter: "B", "G", "M", "P", ...
};
