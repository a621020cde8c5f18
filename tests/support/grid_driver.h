#pragma once
#include <QPoint>
#include <QString>
#include <QStringList>

class StringGrid;

// A grid as a test reads and clicks it: row 0 is the header, row 1 the
// first data row.
namespace grid_driver {

// The data row whose column holds the text; 0 when none does.
int row_of(const StringGrid &grid, int col, const QString &text);
// The texts of a column's data rows, and of every column of a row.
QStringList column(const StringGrid &grid, int col);
QStringList row_cells(const StringGrid &grid, int row);
// The centre of a data cell scrolled into view; a null point when the grid
// has no such cell.
QPoint cell_centre(StringGrid &grid, int row, int col);
// A mouse click, and a double click (its first click included), on a data
// cell as the user makes them; a cell that is not there fails the test.
void click_cell(StringGrid &grid, int row, int col);
void double_click_cell(StringGrid &grid, int row, int col);

} // namespace grid_driver
