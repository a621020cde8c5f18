#pragma once
#include <QString>

class ClientDataSet;

// The one statement convention every handler follows: close the data set,
// replace its text, then open it (queries, key batches) or execute it.
void open_query(ClientDataSet &data_set, const QString &statement);
void exec_statement(ClientDataSet &data_set, const QString &statement);

// A field of the current row as text; a null reads as "".
QString field_text(const ClientDataSet &data_set, const char *name);
