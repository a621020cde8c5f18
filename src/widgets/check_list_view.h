#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class ClientDataSet;
class QTableWidget;

// A list in report style with grid lines and a check box on every row, filled
// from a result set: one row per result row, the first result column as the
// row's caption (position 0) and the other columns after it in order. The
// loader sets the captions and widths of the columns; a column of width 0 is
// not shown but its texts stay readable by position. Handlers read the
// ticked rows' texts by position.
class CheckListView : public QWidget {
    Q_OBJECT
public:
    struct Column {
        QString caption;
        int width;
    };

    explicit CheckListView(QWidget *parent = nullptr);

    // Replaces every row with the rows of the result set, none ticked.
    void Load(ClientDataSet &data_set);
    // The same from texts: each row's texts by position.
    void LoadRows(const QList<QStringList> &rows);
    void Clear(); // no rows

    // Captions and widths of the columns from position 0 on.
    void SetColumns(const QList<Column> &columns);
    QString Caption(int position) const;
    int ColumnWidth(int position) const;

    int Count() const;
    QString Text(int row, int position) const; // "" outside the row's texts
    bool Checked(int row) const;
    void SetChecked(int row, bool checked);
    QList<int> CheckedRows() const; // top to bottom

    QTableWidget *table() const { return m_table; }

private:
    void check_row(int row) const;

    QTableWidget *m_table;
};
