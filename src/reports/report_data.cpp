/*
 * Keeps rows of texts with a lower-cased index of column names, so every lookup by name ignores
 * case.
 */
#include "reports/report_data.h"

namespace report {

ReportData::ReportData(const QStringList &columns)
{
    for (int i = 0; i < columns.size(); ++i)
        if (!m_index.contains(columns[i].toLower())) // the first of duplicate names counts
            m_index.insert(columns[i].toLower(), i);
}

void ReportData::add_row(const QStringList &values)
{
    m_rows.append(values);
}

bool ReportData::has_column(const QString &name) const
{
    return m_index.contains(name.toLower());
}

QString ReportData::field(int row, const QString &name) const
{
    if (row < 0 || row >= row_count())
        return {};
    const int column = m_index.value(name.toLower(), -1);
    const QStringList &values = m_rows[row];
    // An unknown name, a row out of range or a row shorter than the column list reads as an empty
    // string.
    return column >= 0 && column < values.size() ? values[column] : QString();
}

} // namespace report
