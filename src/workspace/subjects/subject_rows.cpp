#include "workspace/subjects/subject_rows.h"
#include "core/statement.h"
#include "middleware/client_dataset.h"

qint64 next_subject_seq(ClientDataSet &data_set, const ProgramOfUnit &program)
{
    open_query(data_set, largest_subject_seq_statement(program));
    // Wide enough that a largest value near the top of int reaches the
    // server, which refuses the row instead of the client wrapping around.
    return qint64(data_set.FieldByName(QStringLiteral("str_m")).AsInteger()) + 10;
}

QString run_new_subject_batch(ClientDataSet &data_set, const ProgramOfUnit &program, const SubjectRow &subject,
                              const SubjectPlace &place, qint64 subject_seq)
{
    open_query(data_set, new_subject_batch(program, subject, place, subject_seq));
    if (data_set.RolledBack() || data_set.RecordCount() == 0)
        return {};
    return field_text(data_set, "pkey");
}
