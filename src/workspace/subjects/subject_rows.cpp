#include "workspace/subjects/subject_rows.h"
#include "core/number_text.h"
#include "core/sql_literal.h"
#include "core/statement.h"
#include "middleware/client_dataset.h"

#include <QStringList>

const QString batch_row_check =
    QStringLiteral("IF (@@ERROR<>0) OR (@@ROWCOUNT<>1)\nBEGIN\nROLLBACK TRANSACTION\nRETURN\nEND\n");

QString program_rows_condition(const ProgramOfUnit &program)
{
    return QStringLiteral("rule_year = %1 and program_id = %2 and dep_id = %3 and depyr_code = %4")
        .arg(sql_rule_year(program.rule_year), sql_int(str_to_int(program.program_id)), sql_text(program.dep_id),
             sql_text(program.depyr_code));
}

qint64 next_subject_seq(ClientDataSet &data_set, const ProgramOfUnit &program)
{
    open_query(data_set, QStringLiteral("select max(subject_seq) as str_m from velm_dbase..rule_program_relation "
                                        "where ")
                             + program_rows_condition(program));
    // Wide enough that a largest value near the top of int reaches the
    // server, which refuses the row instead of the client wrapping around.
    return qint64(data_set.FieldByName(QStringLiteral("str_m")).AsInteger()) + 10;
}

QString relation_insert(const ProgramOfUnit &program, const QString &subject_sysno, const SubjectPlace &place,
                        qint64 subject_seq)
{
    const QStringList values = {
        sql_rule_year(program.rule_year),
        sql_text(program.dep_id),
        sql_text(program.depyr_code),
        sql_int(str_to_int(program.program_id)),
        subject_sysno,
        sql_text(place.level),
        sql_text(place.seme),
        sql_text(place.must),
        sql_text(place.note),
        sql_int(subject_seq),
        QStringLiteral("getdate()"),
        QStringLiteral("getdate()"),
    };
    return QStringLiteral("insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, "
                          "subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq, "
                          "create_date, update_date) values (")
        + values.join(QStringLiteral(", ")) + QStringLiteral(")\n");
}

QString new_subject_batch(const ProgramOfUnit &program, const NewSubject &subject, const SubjectPlace &place,
                          qint64 subject_seq)
{
    QStringList columns = {QStringLiteral("subject_sysno"), QStringLiteral("rule_year"), QStringLiteral("dep_id"),
                           QStringLiteral("depyr_code"), QStringLiteral("subject_id"), QStringLiteral("subject_name"),
                           QStringLiteral("subject_engname"), QStringLiteral("subject_credit")};
    QStringList values = {QStringLiteral("@pkey"), sql_rule_year(program.rule_year), sql_text(program.dep_id),
                          sql_text(program.depyr_code), sql_text(subject.subject_id), sql_text(subject.name),
                          sql_text(subject.engname), sql_number(subject.credit)};
    if (subject.with_eptype) {
        columns << QStringLiteral("subject_eptype");
        values << sql_text(subject.eptype);
    }
    columns << QStringLiteral("create_date") << QStringLiteral("update_date");
    values << QStringLiteral("getdate()") << QStringLiteral("getdate()");

    return QStringLiteral("BEGIN TRANSACTION\n"
                          "declare @pkey int, @s1 int\n"
                          "exec ACADEMIC..pGetUniqueKey 700, 0, 1, @pkey output\n"
                          "set @s1 = %1\n"
                          "set @pkey = @s1 * 10000000 + @pkey\n")
               .arg(sql_rule_year(program.rule_year))
        + QStringLiteral("insert into velm_dbase..rule_subject (") + columns.join(QStringLiteral(", "))
        + QStringLiteral(") values (") + values.join(QStringLiteral(", ")) + QStringLiteral(")\n") + batch_row_check
        + relation_insert(program, QStringLiteral("@pkey"), place, subject_seq) + batch_row_check
        + QStringLiteral("COMMIT TRANSACTION\nselect @pkey as pkey");
}

QString run_new_subject_batch(ClientDataSet &data_set, const ProgramOfUnit &program, const NewSubject &subject,
                              const SubjectPlace &place, qint64 subject_seq)
{
    open_query(data_set, new_subject_batch(program, subject, place, subject_seq));
    if (data_set.RolledBack() || data_set.RecordCount() == 0)
        return {};
    return field_text(data_set, "pkey");
}
