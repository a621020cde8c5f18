#pragma once
#include "statements/subject_statements.h"

#include <QString>
#include <QtGlobal>

class ClientDataSet;

// Adding a program subject, shared by the subject editor's 確定, the subject
// picker and the copies made for the classes that use a college's basic
// program.

// The order value of a new row: the program's largest subject_seq in the
// unit plus 10, or 10 when it has none. Read on the data set.
qint64 next_subject_seq(ClientDataSet &data_set, const ProgramOfUnit &program);

// Opens the key batch on the data set; the new subject number, or empty when
// the batch rolled back and returned no key.
QString run_new_subject_batch(ClientDataSet &data_set, const ProgramOfUnit &program, const SubjectRow &subject,
                              const SubjectPlace &place, qint64 subject_seq);

// The key batch rolled back: neither the subject nor its program row was written.
inline const QString msg_new_subject_failed = QStringLiteral("新增失敗，科目資料未寫入，請重新操作!!");
