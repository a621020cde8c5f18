/*
 * Wraps a QTableWidget in a grid addressed column first, where, with one fixed row, grid row 0 is
 * the table's horizontal header and grid row r is table row r - 1. Cells get items only when
 * written, when they are fixed, or when their looks are reapplied. Each item's colours and flags
 * are recomputed by apply_look from the fixed counts, the grid's colours and a per-cell font
 * colour kept under its own data role, so every setter that changes one of those restyles the
 * cells it touches. Column fitting stores wanted widths in m_fittedWidths; apply_fitted_widths
 * turns them into real widths whenever the viewport is shown or changes width.
 */
#include "widgets/string_grid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace {

// The font colour a handler gave one cell; the grid's colours apply otherwise.
constexpr int own_font_role = Qt::UserRole + 1;

// An item that is null or has no own colour gives an invalid QColor, which callers read as "use
// the grid's colour".
QColor own_font(const QTableWidgetItem *item)
{
    return item ? item->data(own_font_role).value<QColor>() : QColor();
}

// An invalid colour clears the role, so the view falls back to the style's colour instead of
// painting black.
void set_brush(QTableWidgetItem *item, int role, const QColor &color)
{
    if (color.isValid())
        item->setData(role, QBrush(color));
    else
        item->setData(role, QVariant());
}

// The room a cell takes beside its text: the focus frame and the grid line.
int cell_margins(const QTableWidget *table)
{
    // With a focus frame margin of 2 and the grid shown, this is 2 * (2 + 1) + 1 + 1 = 8 pixels.
    return 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) + 1
           + (table->showGrid() ? 1 : 0);
}

// The width a cell needs to show its text whole, line by line.
constexpr qsizetype kMeasuredTexts = 8192; // remembered widths, then forgotten all at once

// For "ab\ncdef" with line widths 12 and 30 and margins 8, the result is max(20, 38) = 38: the
// widest line decides.
int text_width(const QFontMetrics &metrics, const QString &text, int margins)
{
    if (!text.contains(u'\n'))
        return metrics.horizontalAdvance(text) + margins;
    int width = 0;
    for (const QString &line : text.split(u'\n'))
        width = std::max(width, metrics.horizontalAdvance(line) + margins);
    return width;
}

// Shows a cell's whole text as its tooltip when the column is too narrow for it.
class ElidedTextTips : public QStyledItemDelegate {
public:
    // Parented to the table, so the table deletes it; m_table supplies the column width and grid
    // setting used for the comparison.
    explicit ElidedTextTips(QTableWidget *table) : QStyledItemDelegate(table), m_table(table) {}

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        // Returning true marks the tooltip as handled; any other event or a text that fits goes to
        // the base class, which shows the item's own tooltip if it has one.
        if (event && event->type() == QEvent::ToolTip && index.isValid()) {
            const QString text = index.data(Qt::DisplayRole).toString();
            // The margins count the grid line, which the cell's rectangle leaves out.
            if (text_width(option.fontMetrics, text, cell_margins(m_table)) > m_table->columnWidth(index.column())) {
                // Passing the cell's rectangle hides the tooltip once the pointer leaves that
                // cell.
                QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    const QTableWidget *m_table;
};

} // namespace

StringGrid::StringGrid(QWidget *parent) : QWidget(parent), m_table(new QTableWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);

    // Texts change only through SetCells, never by the user typing in a cell.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorting would move items between table rows, so a grid row number would no longer name the
    // cell SetCells wrote.
    m_table->setSortingEnabled(false);
    m_table->setWordWrap(false); // a text too long for its column ends in an ellipsis
    m_table->setItemDelegate(new ElidedTextTips(m_table));
    // The viewport's show and width changes re-cap the fitted columns in eventFilter.
    m_table->viewport()->installEventFilter(this);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionsClickable(true);
    m_table->horizontalHeader()->setSectionsMovable(false);

    // Table rows become grid rows by adding the fixed row count; the signals pass row before
    // column, unlike Cells.
    connect(m_table, &QTableWidget::cellClicked, this,
            [this](int row, int col) { emit ClickCell(row + m_fixedRows, col); });
    connect(m_table, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int col) { emit DblClickCell(row + m_fixedRows, col); });
    // A header click is reported as grid row 0, but only while the header stands for a fixed row.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        if (m_fixedRows > 0)
            emit ClickCell(0, col);
    });
    connect(m_table->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int col) {
        if (m_fixedRows > 0)
            emit DblClickCell(0, col);
    });
    // A column the user widens or narrows keeps the width given to it.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col) {
        // Widths set by apply_fitted_widths run with m_settingWidths raised, so only the user's
        // own resizing unfits a column.
        if (!m_settingWidths && col < m_fittedWidths.size())
            m_fittedWidths[col] = -1;
    });

    // Columns come first so that the header items exist; with the default fixed row, 5 rows means
    // a header plus 4 table rows.
    SetColCount(5);
    SetRowCount(5);
}

int StringGrid::RowCount() const
{
    return m_table->rowCount() + m_fixedRows;
}

void StringGrid::SetRowCount(int rows)
{
    // Example: with one fixed row, SetRowCount(0) throws, while SetRowCount(1) leaves only the
    // header.
    if (rows < m_fixedRows)
        throw std::out_of_range("StringGrid: row count below the fixed rows");
    const int before = m_table->rowCount();
    m_table->setRowCount(rows - m_fixedRows);
    // New rows get items only in fixed columns, so those cells show the fixed colours while still
    // empty; data cells stay itemless until written.
    for (int row = before; row < m_table->rowCount(); ++row)
        for (int col = 0; col < m_fixedCols && col < ColCount(); ++col)
            ensure_item(col, row + m_fixedRows);
}

int StringGrid::ColCount() const
{
    return m_table->columnCount();
}

void StringGrid::SetColCount(int cols)
{
    if (cols < 0)
        throw std::out_of_range("StringGrid: negative column count");
    const int before = m_table->columnCount();
    m_table->setColumnCount(cols);
    // Shrinking drops the fitted widths of removed columns; added columns start unfitted (-1).
    m_fittedWidths.resize(cols, -1);
    // Without items of its own the header would number the columns.
    for (int col = before; col < cols; ++col)
        if (m_fixedRows > 0)
            ensure_item(col, 0);
    // Cells of new columns that fall within the fixed columns need items and looks.
    apply_look_everywhere();
}

void StringGrid::SetFixedRows(int rows)
{
    if (rows != 0 && rows != 1)
        throw std::out_of_range("StringGrid: only none or one fixed (header) row");
    if (rows == m_fixedRows)
        return;
    // Items are moved rather than copied, so texts and own font colours survive the switch;
    // restyling afterwards applies the new fixed or normal look.
    if (rows == 1) {
        // Row 0 of the table becomes the header row.
        for (int col = 0; col < ColCount(); ++col) {
            // takeItem hands ownership to this code, and setHorizontalHeaderItem passes it to the
            // header; an empty table gives an empty header item.
            QTableWidgetItem *first = m_table->rowCount() > 0 ? m_table->takeItem(0, col) : nullptr;
            m_table->setHorizontalHeaderItem(col, first ? first : new QTableWidgetItem);
        }
        if (m_table->rowCount() > 0)
            m_table->removeRow(0);
        m_fixedRows = 1;
        m_table->horizontalHeader()->show();
    } else {
        // The row is inserted first so that the header items have a table row to return to.
        m_table->insertRow(0);
        for (int col = 0; col < ColCount(); ++col) {
            QTableWidgetItem *header = m_table->takeHorizontalHeaderItem(col);
            m_table->setItem(0, col, header ? header : new QTableWidgetItem);
        }
        m_fixedRows = 0;
        m_table->horizontalHeader()->hide();
    }
    apply_look_everywhere();
}

void StringGrid::SetFixedCols(int cols)
{
    if (cols < 0)
        throw std::out_of_range("StringGrid: negative fixed column count");
    m_fixedCols = cols;
    apply_look_everywhere();
}

void StringGrid::check_cell(int col, int row) const
{
    // Bounds use the grid's numbering, so with one fixed row, row 0 is valid even when the table
    // has no rows.
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
        throw std::out_of_range(QStringLiteral("StringGrid: cell (%1,%2) outside a grid of %3 columns and %4 rows")
                                    .arg(col).arg(row).arg(ColCount()).arg(RowCount())
                                    .toStdString());
}

QTableWidgetItem *StringGrid::cell_item(int col, int row) const
{
    // Can return null for a cell never given an item; it does no bounds check, so callers call
    // check_cell first.
    if (row < m_fixedRows)
        return m_table->horizontalHeaderItem(col);
    return m_table->item(row - m_fixedRows, col);
}

QTableWidgetItem *StringGrid::ensure_item(int col, int row)
{
    if (QTableWidgetItem *item = cell_item(col, row))
        return item;
    auto *item = new QTableWidgetItem;
    apply_look(item, col, row); // before the table holds it: no change reported per colour and flag
    if (row < m_fixedRows)
        m_table->setHorizontalHeaderItem(col, item);
    else
        m_table->setItem(row - m_fixedRows, col, item);
    return item;
}

void StringGrid::apply_look(QTableWidgetItem *item, int col, int row)
{
    // A cell is fixed if it is in the header row or in a fixed column; its own font colour still
    // wins over the grid's.
    const bool fixed = row < m_fixedRows || col < m_fixedCols;
    const QColor own = own_font(item);
    if (fixed) {
        set_brush(item, Qt::ForegroundRole, own.isValid() ? own : m_fixedFont);
        // The header row takes the style's look unless the grid has fixed colours.
        const QColor background = m_fixedBackground.isValid() || row < m_fixedRows
            ? m_fixedBackground
            : palette().color(QPalette::Button);
        set_brush(item, Qt::BackgroundRole, background);
        // Fixed cells are enabled but not selectable, so row selection skips them.
        item->setFlags(Qt::ItemIsEnabled);
    } else {
        set_brush(item, Qt::ForegroundRole, own.isValid() ? own : m_normalFont);
        set_brush(item, Qt::BackgroundRole, QColor());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
}

void StringGrid::apply_look_everywhere()
{
    // Touches every cell, RowCount times ColCount; fixed cells are created so they show their
    // colours, and existing data cells are only restyled.
    for (int row = 0; row < RowCount(); ++row)
        for (int col = 0; col < ColCount(); ++col) {
            if (col < m_fixedCols || row < m_fixedRows)
                ensure_item(col, row);
            if (QTableWidgetItem *item = cell_item(col, row))
                apply_look(item, col, row);
        }
}

QString StringGrid::Cells(int col, int row) const
{
    check_cell(col, row);
    const QTableWidgetItem *item = cell_item(col, row);
    // A cell that was never written reads as an empty string.
    return item ? item->text() : QString();
}

void StringGrid::SetCells(int col, int row, const QString &text)
{
    check_cell(col, row);
    ensure_item(col, row)->setText(text);
}

QColor StringGrid::FontColor(int col, int row) const
{
    check_cell(col, row);
    return own_font(cell_item(col, row));
}

void StringGrid::SetFontColor(int col, int row, const QColor &color)
{
    check_cell(col, row);
    QTableWidgetItem *item = ensure_item(col, row);
    // The colour is kept apart from the foreground role, so later changes to the grid's colours
    // cannot overwrite it.
    item->setData(own_font_role, color.isValid() ? QVariant(color) : QVariant());
    apply_look(item, col, row);
}

void StringGrid::SetFixedColors(const QColor &font, const QColor &background)
{
    m_fixedFont = font;
    m_fixedBackground = background;
    apply_look_everywhere();
}

void StringGrid::SetNormalFontColor(const QColor &font)
{
    m_normalFont = font;
    apply_look_everywhere();
}

int StringGrid::Row() const
{
    const int current = m_table->currentRow();
    // With no current cell this gives the first data row: 1 with a header row, 0 without.
    return current < 0 ? m_fixedRows : current + m_fixedRows;
}

void StringGrid::SetRow(int row)
{
    if (row < m_fixedRows || row >= RowCount())
        throw std::out_of_range("StringGrid: the current row must be a data row");
    // Keeps the current column, but moves past the fixed columns and clamps to the last column;
    // with 2 fixed columns of 5 and column 0 current, column 2 becomes current.
    const int col = std::max(Col(), m_fixedCols);
    m_table->setCurrentCell(row - m_fixedRows, std::min(col, std::max(ColCount() - 1, 0)));
}

int StringGrid::Col() const
{
    const int current = m_table->currentColumn();
    // With no current cell this gives the first non-fixed column.
    return current < 0 ? m_fixedCols : current;
}

void StringGrid::AutoSizeColumns()
{
    // Measured from the texts: asking the item delegate for every cell's size
    // hint costs about a millisecond per hundred cells, too slow for the
    // grids reloaded after every change.
    m_table->ensurePolished(); // the style's item view font, also before the grid was first shown
    const QFontMetrics metrics(m_table->font());
    // Cached widths hold for one font only, so a font change drops all of them.
    if (m_table->font() != m_measuredFont) {
        m_measuredWidths.clear();
        m_measuredFont = m_table->font();
    }
    const int margins = cell_margins(m_table);
    QHeaderView *header = m_table->horizontalHeader();
    for (int col = 0; col < m_table->columnCount(); ++col) {
        // A shown header's own size hint is the starting width, so a column is never narrower than
        // its header.
        int width = header->isHidden() ? 0 : header->sectionSizeHint(col);
        for (int row = 0; row < m_table->rowCount(); ++row)
            if (const QTableWidgetItem *item = m_table->item(row, col))
                width = std::max(width, fitted_text_width(metrics, item->text(), margins));
        m_fittedWidths[col] = width;
    }
    apply_fitted_widths();
}

int StringGrid::fitted_text_width(const QFontMetrics &metrics, const QString &text, int margins)
{
    // An empty text needs only the margins, and it is never cached.
    if (text.isEmpty())
        return margins;
    if (const auto known = m_measuredWidths.constFind(text); known != m_measuredWidths.cend())
        return *known + margins;
    if (m_measuredWidths.size() >= kMeasuredTexts)
        m_measuredWidths.clear();
    const int width = text_width(metrics, text, 0);
    m_measuredWidths.insert(text, width);
    return width + margins;
}

// A grid not shown has no width of its own yet: its columns take their whole
// widths until it is shown and laid out.
void StringGrid::apply_fitted_widths()
{
    const int room = m_table->viewport()->width();
    int total = 0;
    for (int col = 0; col < m_table->columnCount(); ++col)
        total += m_fittedWidths[col] >= 0 ? m_fittedWidths[col] : m_table->columnWidth(col);
    // Example: room 600 and total 900 give a cap of 200, so a fitted 350 becomes 200 and a fitted
    // 120 stays 120.
    const int cap = m_table->isVisible() && total > room ? room / 3 : INT_MAX;
    const QScopedValueRollback setting(m_settingWidths, true);
    for (int col = 0; col < m_table->columnCount(); ++col)
        if (m_fittedWidths[col] >= 0)
            m_table->setColumnWidth(col, std::min(m_fittedWidths[col], cap));
}

bool StringGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table->viewport()) {
        // Only width changes matter; a change in height alone leaves the widths as they are.
        const bool wider_or_narrower = event->type() == QEvent::Resize
                                       && static_cast<QResizeEvent *>(event)->oldSize().width()
                                              != static_cast<QResizeEvent *>(event)->size().width();
        if (wider_or_narrower || event->type() == QEvent::Show)
            apply_fitted_widths();
    }
    // The event is never consumed, so the viewport still handles it.
    return QWidget::eventFilter(watched, event);
}

int StringGrid::ColWidth(int col) const
{
    return m_table->columnWidth(col);
}

void StringGrid::SetColWidth(int col, int width)
{
    // Marking the column unfitted keeps a later resize or fit from overriding this width.
    if (col >= 0 && col < m_fittedWidths.size())
        m_fittedWidths[col] = -1;
    m_table->setColumnWidth(col, width);
}

void StringGrid::SwapRows(int rowA, int rowB, int fromCol, int toCol)
{
    // These two checks cover the rows and both end columns, so a bad argument throws before any
    // cell changes; fromCol past toCol swaps nothing.
    check_cell(fromCol, rowA);
    check_cell(toCol, rowB);
    for (int col = fromCol; col <= toCol; ++col) {
        const QString text = Cells(col, rowA);
        const QColor font = FontColor(col, rowA);
        // Going through the public setters creates missing items and restyles both cells, header
        // row included.
        SetCells(col, rowA, Cells(col, rowB));
        SetFontColor(col, rowA, FontColor(col, rowB));
        SetCells(col, rowB, text);
        SetFontColor(col, rowB, font);
    }
}

void StringGrid::Clear()
{
    // Only existing items are emptied and restyled; no item is created or removed, so the grid
    // keeps its size.
    for (int row = 0; row < RowCount(); ++row)
        for (int col = 0; col < ColCount(); ++col)
            if (QTableWidgetItem *item = cell_item(col, row)) {
                item->setText(QString());
                item->setData(own_font_role, QVariant());
                apply_look(item, col, row);
            }
}
