#include "widgets/string_grid.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A grid filled the way the loaders fill one: header row, then data rows.
class FilledGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.SetColCount(3);
        grid.SetRowCount(4);
        for (int col = 0; col < 3; ++col) {
            grid.SetCells(col, 0, QStringLiteral("H%1").arg(col));
            for (int row = 1; row < 4; ++row)
                grid.SetCells(col, row, QStringLiteral("r%1c%2").arg(row).arg(col));
        }
    }
    StringGrid grid;
};

TEST_F(FilledGrid, RowZeroIsTheHeaderAndRowCountCountsIt)
{
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.table()->rowCount(), 3);
    EXPECT_EQ(grid.table()->horizontalHeaderItem(1)->text(), "H1");
    EXPECT_EQ(grid.table()->item(0, 2)->text(), "r1c2");
    EXPECT_EQ(grid.Cells(2, 1), "r1c2"); // column first
}

TEST_F(FilledGrid, HeaderNeverShowsColumnNumbers)
{
    grid.SetColCount(5);
    EXPECT_EQ(grid.Cells(4, 0), "");
    ASSERT_NE(grid.table()->horizontalHeaderItem(4), nullptr);
    EXPECT_EQ(grid.table()->horizontalHeaderItem(4)->text(), "");
}

TEST_F(FilledGrid, ShrinkingAndGrowingKeepsTheHeader)
{
    grid.SetRowCount(1);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.Cells(0, 0), "H0");
    grid.SetRowCount(3);
    EXPECT_EQ(grid.Cells(0, 2), "");
    EXPECT_THROW(grid.SetRowCount(0), std::out_of_range);
}

TEST_F(FilledGrid, CellsOutsideTheGridRaise)
{
    const std::pair<int, int> outside[] = {{3, 1}, {0, 4}, {-1, 0}, {0, -1}};
    for (auto [col, row] : outside) {
        SCOPED_TRACE(testing::Message() << "col " << col << " row " << row);
        EXPECT_THROW(grid.Cells(col, row), std::out_of_range);
        EXPECT_THROW(grid.SetCells(col, row, "x"), std::out_of_range);
    }
}

TEST_F(FilledGrid, ClearEmptiesEveryCellAndKeepsTheSize)
{
    grid.SetFontColor(1, 2, Qt::red);
    grid.Clear();
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.ColCount(), 3);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(grid.Cells(col, row), "") << col << "," << row;
    EXPECT_FALSE(grid.FontColor(1, 2).isValid());
}

TEST_F(FilledGrid, SwapRowsMovesOnlyTheGivenColumns)
{
    grid.SetFontColor(2, 1, Qt::red);
    grid.SwapRows(1, 2, 1, 2);
    EXPECT_EQ(grid.Cells(0, 1), "r1c0"); // column 0 keeps its place
    EXPECT_EQ(grid.Cells(1, 1), "r2c1");
    EXPECT_EQ(grid.Cells(2, 1), "r2c2");
    EXPECT_EQ(grid.Cells(0, 2), "r2c0");
    EXPECT_EQ(grid.Cells(1, 2), "r1c1");
    EXPECT_EQ(grid.Cells(2, 2), "r1c2");
    EXPECT_EQ(grid.FontColor(2, 2), QColor(Qt::red)); // the colour travels with the text
    EXPECT_FALSE(grid.FontColor(2, 1).isValid());
    EXPECT_THROW(grid.SwapRows(3, 4, 0, 2), std::out_of_range);
}

TEST_F(FilledGrid, FontColourOfOneCellOverridesTheGridColour)
{
    grid.SetNormalFontColor(Qt::blue);
    grid.SetFontColor(1, 2, Qt::red);
    EXPECT_EQ(grid.table()->item(1, 1)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(grid.table()->item(1, 0)->foreground().color(), QColor(Qt::blue));
    grid.SetFontColor(1, 2, QColor());
    EXPECT_EQ(grid.table()->item(1, 1)->foreground().color(), QColor(Qt::blue));
}

TEST_F(FilledGrid, FixedColoursPaintTheHeaderRowAndFixedColumns)
{
    grid.SetFixedCols(1);
    grid.SetFixedColors(Qt::yellow, Qt::darkGreen);
    EXPECT_EQ(grid.table()->horizontalHeaderItem(2)->foreground().color(), QColor(Qt::yellow));
    EXPECT_EQ(grid.table()->horizontalHeaderItem(2)->background().color(), QColor(Qt::darkGreen));
    EXPECT_EQ(grid.table()->item(2, 0)->background().color(), QColor(Qt::darkGreen));
    EXPECT_FALSE(grid.table()->item(2, 0)->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(grid.table()->item(2, 1)->flags() & Qt::ItemIsSelectable);
}

TEST_F(FilledGrid, CurrentRowUsesTheGridNumbering)
{
    EXPECT_EQ(grid.Row(), 1); // the first data row before any choice
    grid.SetRow(3);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.table()->currentRow(), 2);
    EXPECT_THROW(grid.SetRow(0), std::out_of_range);
    EXPECT_THROW(grid.SetRow(4), std::out_of_range);
}

TEST_F(FilledGrid, ClicksReportRowAndColumnInTheGridNumbering)
{
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy clicks(&grid, &StringGrid::ClickCell);
    QSignalSpy doubles(&grid, &StringGrid::DblClickCell);
    QTableWidget *table = grid.table();

    const QRect cell = table->visualRect(table->model()->index(1, 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 2); // row
    EXPECT_EQ(clicks.at(0).at(1).toInt(), 2); // col
    EXPECT_EQ(grid.Row(), 2);

    QHeaderView *header = table->horizontalHeader();
    const QPoint headerCell(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, headerCell);
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(1).at(0).toInt(), 0);
    EXPECT_EQ(clicks.at(1).at(1).toInt(), 1);

    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles.at(0).at(0).toInt(), 2);
    EXPECT_EQ(doubles.at(0).at(1).toInt(), 2);
}

TEST_F(FilledGrid, AutoSizeFitsTheWidestText)
{
    grid.SetCells(1, 2, QString(60, QChar('W')));
    grid.AutoSizeColumns();
    EXPECT_GT(grid.ColWidth(1), grid.ColWidth(0));
    EXPECT_GE(grid.ColWidth(1), grid.fontMetrics().horizontalAdvance(QString(60, QChar('W'))));
}

// A fitted column shows its texts whole: no column is narrower than the
// view itself would make it for its cells.
TEST_F(FilledGrid, AutoSizeLeavesNoTextElided)
{
    const QString texts[] = {QStringLiteral("1140000001"), QStringLiteral("基礎科學學程"), QStringLiteral("2.5"),
                             QStringLiteral("Basic Science Program")};
    for (int row = 1; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            grid.SetCells(col, row, texts[(row + col) % 4]);
    grid.show();
    grid.AutoSizeColumns();
    for (int col = 0; col < 3; ++col) {
        const int fitted = grid.ColWidth(col);
        grid.table()->resizeColumnToContents(col); // the view's own measure, cell by cell
        EXPECT_GE(fitted, grid.ColWidth(col)) << col;
    }
}

TEST(StringGridFixedRows, WithoutAHeaderRowZeroIsData)
{
    StringGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetCells(0, 0, "head");
    grid.SetCells(0, 1, "one");
    grid.SetFixedRows(0);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.table()->rowCount(), 2);
    EXPECT_EQ(grid.Cells(0, 0), "head");
    EXPECT_TRUE(grid.table()->horizontalHeader()->isHidden());
    grid.SetFixedRows(1);
    EXPECT_EQ(grid.Cells(0, 0), "head");
    EXPECT_EQ(grid.Cells(0, 1), "one");
    EXPECT_EQ(grid.table()->rowCount(), 1);
    EXPECT_THROW(grid.SetFixedRows(2), std::out_of_range);
}

} // namespace
