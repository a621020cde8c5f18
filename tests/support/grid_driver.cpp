/*
 * Reads a StringGrid through Cells(col, row) and drives its QTableWidget with real mouse events.
 * Grid rows count the header as row 0, so the reading helpers start at row 1, and cell_centre maps
 * grid row r to table model row r - 1. The click helpers rely on cell_centre's null point to fail
 * the test when a cell is missing.
 */
#include "tests/support/grid_driver.h"
#include "widgets/string_grid.h"

#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace grid_driver {

int row_of(const StringGrid &grid, int col, const QString &text)
{
    // Starting at 1 keeps a header cell with the same text from matching, which leaves 0 free to
    // mean not found.
    for (int row = 1; row < grid.RowCount(); ++row)
        if (grid.Cells(col, row) == text)
            return row;
    return 0;
}

QStringList column(const StringGrid &grid, int col)
{
    QStringList cells;
    for (int row = 1; row < grid.RowCount(); ++row)
        cells << grid.Cells(col, row);
    return cells;
}

QStringList row_cells(const StringGrid &grid, int row)
{
    QStringList cells;
    for (int col = 0; col < grid.ColCount(); ++col)
        cells << grid.Cells(col, row);
    return cells;
}

QPoint cell_centre(StringGrid &grid, int row, int col)
{
    QTableWidget *table = grid.table();
    // Row 0 becomes model row -1, an invalid index; together with the row < 1 test it yields the
    // null point.
    const QModelIndex cell = table->model()->index(row - 1, col);
    if (row < 1 || !cell.isValid())
        return {};
    // Scrolled first so that visualRect lies inside the viewport where the click is sent.
    table->scrollTo(cell);
    return table->visualRect(cell).center();
}

void click_cell(StringGrid &grid, int row, int col)
{
    const QPoint at = cell_centre(grid, row, col);
    // ASSERT_FALSE returns only from this function, so the calling test carries on after the
    // failure is recorded.
    ASSERT_FALSE(at.isNull()) << "no cell at row " << row << ", column " << col;
    QTest::mouseClick(grid.table()->viewport(), Qt::LeftButton, {}, at);
}

void double_click_cell(StringGrid &grid, int row, int col)
{
    const QPoint at = cell_centre(grid, row, col);
    ASSERT_FALSE(at.isNull()) << "no cell at row " << row << ", column " << col;
    QTest::mouseClick(grid.table()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid.table()->viewport(), Qt::LeftButton, {}, at);
}

} // namespace grid_driver
