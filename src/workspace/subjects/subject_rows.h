#pragma once
#include <QString>
#include <QtGlobal>

class ClientDataSet;

// The statements that add a program subject, shared by the subject editor's
// 確定, the subject picker and the copies made for the classes that use a
// college's basic program. Every value is checked and quoted here.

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

// The values of a new subject row.
struct NewSubject {
    QString subject_id;
    QString name;
    QString engname;
    double credit = 0;
    QString eptype;
    bool with_eptype = true; // a subject taken over from a class of kind M or P has none
};

// The rows of the program in the unit, as a condition on rule_program_relation.
QString program_rows_condition(const ProgramOfUnit &program);

// The order value of a new row: the program's largest subject_seq in the
// unit plus 10, or 10 when it has none. Read on the data set.
qint64 next_subject_seq(ClientDataSet &data_set, const ProgramOfUnit &program);

// One program-subject row; subject_sysno is a statement value (a checked
// number, or the batch variable @pkey).
QString relation_insert(const ProgramOfUnit &program, const QString &subject_sysno, const SubjectPlace &place,
                        qint64 subject_seq);

// The key batch: a new subject number from the key procedure, the subject
// row and its program-subject row in one transaction that rolls back when
// either insert fails or touches other than one row, and the new number as
// the result column pkey (no row when it rolled back).
QString new_subject_batch(const ProgramOfUnit &program, const NewSubject &subject, const SubjectPlace &place,
                          qint64 subject_seq);

// Opens the key batch on the data set; the new subject number, or empty when
// the batch rolled back and returned no key.
QString run_new_subject_batch(ClientDataSet &data_set, const ProgramOfUnit &program, const NewSubject &subject,
                              const SubjectPlace &place, qint64 subject_seq);

// The key batch rolled back: neither the subject nor its program row was written.
inline const QString msg_new_subject_failed = QStringLiteral("新增失敗，科目資料未寫入，請重新操作!!");

// The test after each statement of a transaction batch.
extern const QString batch_row_check;
