/*
 * Tests StringGrid, a grid widget over a QTableWidget that is addressed column first, with row 0
 * as the header row. Grid rows 1 to n map to table rows 0 to n-1, while row 0 lives in the
 * horizontal header unless SetFixedRows(0) turns it into data. The fixtures fill a grid with
 * SetColCount, SetRowCount and SetCells in that order, then inspect both the grid's accessors and
 * the table underneath. Rows or columns outside the grid throw std::out_of_range. The later tests
 * show the grid and let AutoSizeColumns fit widths to the texts, capping a long column at a third
 * of the view and keeping widths set by a handler or the user.
 */
#include "widgets/string_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// A grid filled the way the loaders fill one: header row, then data rows.
class FilledGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counts are set before SetCells because SetCells throws outside the grid. Row 0
        // receives the header texts.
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
    // The table holds one row fewer than RowCount because row 0 is shown in the header.
    EXPECT_EQ(grid.table()->rowCount(), 3);
    EXPECT_EQ(grid.table()->horizontalHeaderItem(1)->text(), "H1");
    EXPECT_EQ(grid.table()->item(0, 2)->text(), "r1c2");
    // Cells takes column then row, the reverse of QTableWidget::item, so grid (2, 1) is table item
    // (0, 2).
    EXPECT_EQ(grid.Cells(2, 1), "r1c2"); // column first
}

TEST_F(FilledGrid, HeaderNeverShowsColumnNumbers)
{
    // Added columns get an empty header item rather than none, so the table's default column
    // numbers never appear.
    grid.SetColCount(5);
    EXPECT_EQ(grid.Cells(4, 0), "");
    ASSERT_NE(grid.table()->horizontalHeaderItem(4), nullptr);
    EXPECT_EQ(grid.table()->horizontalHeaderItem(4)->text(), "");
}

TEST_F(FilledGrid, ShrinkingAndGrowingKeepsTheHeader)
{
    // One row leaves only the header; zero rows would remove the header itself, so that call
    // throws.
    grid.SetRowCount(1);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.Cells(0, 0), "H0");
    grid.SetRowCount(3);
    EXPECT_EQ(grid.Cells(0, 2), "");
    EXPECT_THROW(grid.SetRowCount(0), std::out_of_range);
}

TEST_F(FilledGrid, CellsOutsideTheGridRaise)
{
    // Each pair is (col, row) just past an edge: column 3 of 3, row 4 of 4, and -1 on either axis.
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
    // Clear keeps the sizes but drops the texts and the per-cell font colours, which leaves
    // FontColor invalid.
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
    // Rows 1 and 2 swap their cells in columns 1 and 2 only. A cell's font colour moves with its
    // text, and an index past the grid throws.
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
    // A valid per-cell colour overrides the normal colour, and an invalid QColor removes the
    // override. Grid cell (1, 2) is table item (1, 1).
    grid.SetFontColor(1, 2, Qt::red);
    EXPECT_EQ(grid.table()->item(1, 1)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(grid.table()->item(1, 0)->foreground().color(), QColor(Qt::blue));
    grid.SetFontColor(1, 2, QColor());
    EXPECT_EQ(grid.table()->item(1, 1)->foreground().color(), QColor(Qt::blue));
}

TEST_F(FilledGrid, FixedColoursPaintTheHeaderRowAndFixedColumns)
{
    // The header row and the fixed columns take the fixed foreground and background, and fixed
    // cells cannot be selected. Grid cell (0, 3) is table item (2, 0).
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
    // SetRow takes grid numbers, so row 3 is table row 2. The header row 0 and a row past the end
    // both throw.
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

    // Table row 1, column 2 is grid row 2, and the signals carry row then column in grid
    // numbering.
    const QRect cell = table->visualRect(table->model()->index(1, 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 2); // row
    EXPECT_EQ(clicks.at(0).at(1).toInt(), 2); // col
    EXPECT_EQ(grid.Row(), 2);

    QHeaderView *header = table->horizontalHeader();
    // A click on the header of column 1 is reported as row 0 of that column.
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
    // The fitted width must hold at least the text's advance in the grid's font.
    EXPECT_GE(grid.ColWidth(1), grid.fontMetrics().horizontalAdvance(QString(60, QChar('W'))));
}

// Widths are remembered between fits; a fit after the font changed measures
// in the new font, and a changed text is measured for itself.
TEST_F(FilledGrid, AutoSizeFollowsTheFontAndTheTexts)
{
    const QString wide(40, QChar('W'));
    grid.SetCells(1, 2, wide);
    grid.AutoSizeColumns();
    const int before = grid.ColWidth(1);
    QFont larger = grid.table()->font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    grid.table()->setFont(larger);
    // After the font size doubles, a second fit measures again in the new font instead of reusing
    // the remembered width.
    grid.AutoSizeColumns();
    EXPECT_GE(grid.ColWidth(1), QFontMetrics(larger).horizontalAdvance(wide));
    EXPECT_GT(grid.ColWidth(1), before);
    grid.SetCells(1, 2, QStringLiteral("W"));
    grid.AutoSizeColumns();
    // A single W must give a narrower column than the first fit, so a remembered width is dropped
    // once its text changes.
    EXPECT_LT(grid.ColWidth(1), before);
}

// A fitted column shows its texts whole: no column is narrower than the
// view itself would make it for its cells (in a grid wide enough for all of them).
TEST_F(FilledGrid, AutoSizeLeavesNoTextElided)
{
    const QString texts[] = {QStringLiteral("1140000001"), QStringLiteral("基礎科學學程"), QStringLiteral("2.5"),
                             QStringLiteral("Basic Science Program")};
    for (int row = 1; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            grid.SetCells(col, row, texts[(row + col) % 4]);
    grid.resize(800, 300);
    grid.show();
    grid.AutoSizeColumns();
    for (int col = 0; col < 3; ++col) {
        const int fitted = grid.ColWidth(col);
        // resizeColumnToContents replaces the fitted width, so the comparison reads the view's own
        // measure right after it.
        grid.table()->resizeColumnToContents(col); // the view's own measure, cell by cell
        EXPECT_GE(fitted, grid.ColWidth(col)) << col;
    }
}

// A subject grid's first columns with a name of 70 characters among short ones.
class LongTextGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QStringList headers = {"科目代碼", "科目名稱", "學分數", "年級", "備註"};
        grid.SetColCount(headers.size());
        grid.SetRowCount(3);
        for (int col = 0; col < headers.size(); ++col)
            grid.SetCells(col, 0, headers[col]);
        const QStringList first = {"MA1001", long_name, "3", "一", "院訂"};
        const QStringList second = {"MA1002", "線性代數", "2.5", "二", ""};
        for (int col = 0; col < headers.size(); ++col) {
            grid.SetCells(col, 1, first[col]);
            grid.SetCells(col, 2, second[col]);
        }
        // The grid is shown and laid out at its width before the fit, because the cap depends on
        // the viewport's width.
        resize_grid(900);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.AutoSizeColumns();
    }

    void resize_grid(int width)
    {
        grid.resize(width, 300);
        // Posted layout requests are flushed first, so the viewport has its new width before any
        // width is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }

    int room() const { return grid.table()->viewport()->width(); }

    int columns_width() const
    {
        int width = 0;
        for (int col = 0; col < grid.ColCount(); ++col)
            width += grid.ColWidth(col);
        return width;
    }

    // What the pointer resting on a cell shows; empty when no tooltip comes up.
    QString tooltip(int col, int row)
    {
        // A tooltip left over from an earlier call would be read as this one, so it is hidden and
        // waited away first.
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        QTableWidget *table = grid.table();
        // row - 1 turns the grid row into a table row.
        const QPoint at = table->visualRect(table->model()->index(row - 1, col)).center();
        // A ToolTip help event at the cell's centre asks the view for its tooltip without moving
        // the pointer.
        QHelpEvent help(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    static inline const QString long_name =
        QString(QStringLiteral("應用數學與計算科學專題研究")).repeated(6).left(70);
    StringGrid grid;
};

TEST_F(LongTextGrid, ALongTextTakesAThirdOfTheGridAndEveryColumnStaysInView)
{
    ASSERT_EQ(long_name.size(), 70);
    // The long column is capped at a third of the viewport and all columns together fit it, while
    // the short texts in columns 0 and 1 still show whole.
    EXPECT_LE(grid.ColWidth(1), room() / 3);
    EXPECT_LE(columns_width(), room());
    const QFontMetrics metrics(grid.table()->font());
    EXPECT_GE(grid.ColWidth(0), metrics.horizontalAdvance(QStringLiteral("MA1002"))); // short texts stay whole
    EXPECT_GE(grid.ColWidth(1), metrics.horizontalAdvance(QStringLiteral("線性代數")));
}

TEST_F(LongTextGrid, ACellTooNarrowForItsTextShowsItWholeInItsTooltip)
{
    struct Case {
        int col, row;
        QString shown;
    };
    const Case cases[] = {
        {1, 1, long_name}, // cut short in the grid
        {1, 2, QString()}, // 線性代數 shows whole
        {0, 1, QString()},
    };
    // Only a cell whose text is cut short shows a tooltip, and that tooltip holds the full text;
    // cells shown whole have none.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "col " << c.col << " row " << c.row);
        EXPECT_EQ(tooltip(c.col, c.row), c.shown);
    }
}

TEST_F(LongTextGrid, FittedWidthsFollowTheGridsWidth)
{
    // At 2400 pixels the cap no longer cuts the name, so the tooltip goes away. Shrinking to 600
    // brings the cap back at the new third.
    resize_grid(2400);
    EXPECT_GE(grid.ColWidth(1), grid.table()->fontMetrics().horizontalAdvance(long_name)); // room for all of it
    EXPECT_EQ(tooltip(1, 1), QString());

    resize_grid(600);
    EXPECT_LE(grid.ColWidth(1), room() / 3);
    EXPECT_LE(columns_width(), room());
}

// A width given by a handler or by the user dragging the column's edge is kept.
TEST_F(LongTextGrid, AColumnGivenItsWidthKeepsIt)
{
    // The width is set once through SetColWidth and once through the header section, as a user
    // dragging the edge would.
    const std::pair<const char *, std::function<void()>> sizings[] = {
        {"handler", [this] { grid.SetColWidth(1, 500); }},
        {"user", [this] { grid.table()->horizontalHeader()->resizeSection(1, 500); }},
    };
    for (const auto &[who, size] : sizings) {
        SCOPED_TRACE(who);
        // Each round refits, sets 500, and checks that the refit caused by the resize leaves that
        // width alone.
        grid.AutoSizeColumns();
        size();
        resize_grid(700);
        EXPECT_EQ(grid.ColWidth(1), 500);
        // The grid returns to 900 so the next round starts from the same width.
        resize_grid(900);
    }
}

TEST(StringGridFixedRows, WithoutAHeaderRowZeroIsData)
{
    StringGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetCells(0, 0, "head");
    grid.SetCells(0, 1, "one");
    // With no fixed rows the header is hidden and row 0 becomes a table row that keeps its text.
    grid.SetFixedRows(0);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.table()->rowCount(), 2);
    EXPECT_EQ(grid.Cells(0, 0), "head");
    EXPECT_TRUE(grid.table()->horizontalHeader()->isHidden());
    // Going back to one fixed row returns row 0 to the header, and asking for more fixed rows than
    // the grid has rows throws.
    grid.SetFixedRows(1);
    EXPECT_EQ(grid.Cells(0, 0), "head");
    EXPECT_EQ(grid.Cells(0, 1), "one");
    EXPECT_EQ(grid.table()->rowCount(), 1);
    EXPECT_THROW(grid.SetFixedRows(2), std::out_of_range);
}

} // namespace
