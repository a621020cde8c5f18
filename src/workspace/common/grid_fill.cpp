/*
 * Rebuilds a grid from a data set, one row per record, with the headers in row 0 and the widths
 * refitted.
 */
#include "workspace/common/grid_fill.h"
#include "middleware/client_dataset.h"
#include "widgets/string_grid.h"

void fill_grid(StringGrid &grid, const QStringList &headers, ClientDataSet &rows, const GridRowCells &cells)
{
    grid.Clear();
    // Room for every record after the fixed rows; three records with one fixed row give rows 0 to
    // 3, data in 1 to 3.
    grid.SetRowCount(rows.RecordCount() + grid.FixedRows());
    for (int col = 0; col < headers.size(); ++col)
        grid.SetCells(col, 0, headers[col]);
    int row = grid.FixedRows();
    for (rows.First(); !rows.Eof(); rows.Next(), ++row) {
        const QStringList texts = cells(rows, row);
        // A callback that returns fewer texts than there are columns leaves the rest blank,
        // because Clear emptied them.
        for (int col = 0; col < texts.size(); ++col)
            grid.SetCells(col, row, texts[col]);
    }
    grid.AutoSizeColumns();
}
