#pragma once
#include <QStringList>

#include <functional>

class ClientDataSet;
class StringGrid;

// The cells of one grid row from the data set's current row; grid_row is
// the row being filled (1 for the first data row).
using GridRowCells = std::function<QStringList(const ClientDataSet &row, int grid_row)>;

// Fills a grid from an opened data set: every cell emptied, the header texts
// in row 0, one grid row per data row from its cells, the column widths
// fitted to the texts.
void fill_grid(StringGrid &grid, const QStringList &headers, ClientDataSet &rows, const GridRowCells &cells);
