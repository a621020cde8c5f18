/*
 * Tests CheckListView, a check-box list backed by a QTableWidget. Each test starts from a shown
 * list loaded with three rows of four texts. The tests then check row texts, captions and widths,
 * ticking by mouse and keyboard, reloads, and rows outside the list.
 */
#include "widgets/check_list_view.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The apostrophe in the last row must come back unchanged through Text.
const QList<QStringList> three_rows = {
    {"1", "114", "1140000401", "理論課群"},
    {"2", "114", "1140000402", "應用課群"},
    {"3", "114", "1140000403", "It's"},
};

class CheckListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.resize(500, 200);
        list.show();
        list.LoadRows(three_rows);
    }
    CheckListView list;
};

TEST_F(CheckListViewTest, EveryRowCarriesItsTextsByPositionAndAnEmptyBox)
{
    ASSERT_EQ(list.Count(), 3);
    for (int row = 0; row < 3; ++row)
        for (int position = 0; position < 4; ++position)
            EXPECT_EQ(list.Text(row, position), three_rows[row][position]) << row << "," << position;
    // Positions beyond a row's four texts read as an empty string rather than raising.
    EXPECT_EQ(list.Text(0, 9), ""); // past the row's texts
    EXPECT_TRUE(list.CheckedRows().isEmpty());
    // Only the first column carries a check state.
    EXPECT_TRUE(list.table()->item(0, 0)->data(Qt::CheckStateRole).isValid());
    EXPECT_FALSE(list.table()->item(0, 1)->data(Qt::CheckStateRole).isValid()); // one box per row
}

TEST_F(CheckListViewTest, TheLoaderSetsCaptionsAndWidthsAndAHiddenColumnStaysReadable)
{
    // A width of 0 hides the fourth column, yet Text still reads from it.
    list.SetColumns({{"序號", 35}, {"年度", 35}, {"課群/學群代碼", 80}, {"序號", 0}});
    const QStringList captions = {"序號", "年度", "課群/學群代碼", "序號"};
    const int widths[] = {35, 35, 80, 0};
    for (int position = 0; position < 4; ++position) {
        EXPECT_EQ(list.Caption(position), captions[position]);
        EXPECT_EQ(list.ColumnWidth(position), widths[position]);
    }
    EXPECT_EQ(list.Text(2, 3), "It's");
}

TEST_F(CheckListViewTest, TheUserTicksWithTheMouseOrTheSpaceKey)
{
    QTableWidget *table = list.table();
    const QRect first = table->visualItemRect(table->item(0, 0));
    // The box sits at the left end of the caption cell.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(first.left() + 10, first.center().y()));
    EXPECT_EQ(list.CheckedRows(), QList<int>{0});

    table->setFocus();
    // Space toggles the box of the current row, so the current cell is moved to row 2 first.
    table->setCurrentCell(2, 0);
    QTest::keyClick(table, Qt::Key_Space);
    EXPECT_EQ(list.CheckedRows(), (QList<int>{0, 2}));
    EXPECT_TRUE(list.Checked(2));
    EXPECT_FALSE(list.Checked(1));
}

TEST_F(CheckListViewTest, AReloadClearsTheTicksOfThatListOnly)
{
    // A second list is ticked on its own to show that ticks belong to each list and that reloading
    // one leaves the other's ticks intact.
    CheckListView other;
    other.LoadRows(three_rows);
    other.SetChecked(1, true);
    list.SetChecked(0, true);
    list.SetChecked(2, true);

    list.LoadRows(three_rows.mid(1));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Text(0, 2), "1140000402");
    EXPECT_TRUE(list.CheckedRows().isEmpty());
    EXPECT_EQ(other.CheckedRows(), QList<int>{1});

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.CheckedRows().isEmpty());
}

TEST_F(CheckListViewTest, RowsOutsideTheListRaise)
{
    // -1 and 3 are the nearest rows outside a three-row list on either side.
    for (int row : {-1, 3}) {
        EXPECT_THROW(list.Text(row, 0), std::out_of_range) << row;
        EXPECT_THROW(list.Checked(row), std::out_of_range) << row;
        EXPECT_THROW(list.SetChecked(row, true), std::out_of_range) << row;
    }
}

} // namespace
