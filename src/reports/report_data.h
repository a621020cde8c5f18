#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace report {

// The rows a report walks: named columns of texts, read by name without
// regard to case. A name that is no column reads as empty.
class ReportData {
public:
    ReportData() = default;
    explicit ReportData(const QStringList &columns);

    void add_row(const QStringList &values);
    int row_count() const { return static_cast<int>(m_rows.size()); }
    bool has_column(const QString &name) const;
    QString field(int row, const QString &name) const;

private:
    QHash<QString, int> m_index;
    QList<QStringList> m_rows;
};

} // namespace report
