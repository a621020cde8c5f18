/*
 * Wraps a read-only QTableWidget in a margin-free layout as a single-selection list whose column 0
 * carries each row's check box. Load copies a ClientDataSet row by row into texts and hands them
 * to LoadRows, which rebuilds every row unticked. SetColumns sets headers and widths separately,
 * and the row accessors throw std::out_of_range for rows outside the table.
 */
#include "widgets/check_list_view.h"
#include "middleware/client_dataset.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

CheckListView::CheckListView(QWidget *parent) : QWidget(parent), m_table(new QTableWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);

    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setShowGrid(true);
    m_table->setSortingEnabled(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionsMovable(false);
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->horizontalHeader()->setMinimumSectionSize(0); // width 0 hides a column
}

void CheckListView::Load(ClientDataSet &data_set)
{
    const int columns = int(data_set.FieldNames().size());
    QList<QStringList> rows;
    // The data set is walked from First to Eof, leaving its cursor at the end; each field becomes
    // its AsString text.
    for (data_set.First(); !data_set.Eof(); data_set.Next()) {
        QStringList texts;
        for (int position = 0; position < columns; ++position)
            texts << data_set.Fields(position).AsString();
        rows << texts;
    }
    LoadRows(rows);
}

void CheckListView::LoadRows(const QList<QStringList> &rows)
{
    Clear();
    // The column count only grows: it starts from the current count, so captions set by SetColumns
    // survive a load with fewer texts.
    int columns = m_table->columnCount();
    for (const QStringList &texts : rows)
        columns = std::max(columns, int(texts.size()));
    m_table->setColumnCount(columns);
    m_table->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        for (int position = 0; position < rows[row].size(); ++position)
            m_table->setItem(row, position, new QTableWidgetItem(rows[row][position]));
        QTableWidgetItem *caption = m_table->item(row, 0);
        // A row with no texts has no item at position 0, so one is made to hold the check box that
        // Checked and SetChecked dereference.
        if (!caption) {
            caption = new QTableWidgetItem;
            m_table->setItem(row, 0, caption);
        }
        caption->setFlags(caption->flags() | Qt::ItemIsUserCheckable);
        caption->setCheckState(Qt::Unchecked);
    }
}

void CheckListView::Clear()
{
    m_table->clearContents();
    m_table->setRowCount(0);
}

void CheckListView::SetColumns(const QList<Column> &columns)
{
    // Never shrinks the table, so extra loaded columns stay, and columns past the given list keep
    // their captions.
    if (m_table->columnCount() < columns.size())
        m_table->setColumnCount(int(columns.size()));
    for (int position = 0; position < columns.size(); ++position) {
        m_table->setHorizontalHeaderItem(position, new QTableWidgetItem(columns[position].caption));
        m_table->setColumnWidth(position, columns[position].width);
    }
}

QString CheckListView::Caption(int position) const
{
    const QTableWidgetItem *header = m_table->horizontalHeaderItem(position);
    return header ? header->text() : QString();
}

int CheckListView::ColumnWidth(int position) const
{
    return m_table->columnWidth(position);
}

int CheckListView::Count() const
{
    return m_table->rowCount();
}

void CheckListView::check_row(int row) const
{
    if (row < 0 || row >= m_table->rowCount())
        throw std::out_of_range("CheckListView: no such row");
}

QString CheckListView::Text(int row, int position) const
{
    check_row(row);
    const QTableWidgetItem *item = m_table->item(row, position);
    // A missing item yields an empty string instead of an exception; only the row is checked, not
    // the position.
    return item ? item->text() : QString();
}

bool CheckListView::Checked(int row) const
{
    check_row(row);
    // Every loaded row has an item at 0, since LoadRows always creates one.
    return m_table->item(row, 0)->checkState() == Qt::Checked;
}

void CheckListView::SetChecked(int row, bool checked)
{
    check_row(row);
    m_table->item(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QList<int> CheckListView::CheckedRows() const
{
    QList<int> rows;
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (Checked(row))
            rows << row;
    return rows;
}
