/*
 * Wraps the close, set-text, then open-or-execute sequence on a ClientDataSet, and reads one
 * field, named in Latin-1, as text.
 */
#include "core/statement.h"
#include "middleware/client_dataset.h"

void open_query(ClientDataSet &data_set, const QString &statement)
{
    data_set.Close();
    data_set.SetSQL(statement);
    data_set.Open();
}

void exec_statement(ClientDataSet &data_set, const QString &statement)
{
    data_set.Close();
    data_set.SetSQL(statement);
    data_set.ExecSQL();
}

QString field_text(const ClientDataSet &data_set, const char *name)
{
    return data_set.FieldByName(QString::fromLatin1(name)).AsString();
}
