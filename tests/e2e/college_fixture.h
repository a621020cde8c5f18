#pragma once
#include "tests/support/workspace_fixture.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/college/college_subject_list.h"
#include "workspace/college/college_use_page.h"
#include "workspace/college/lineage_page.h"
#include "workspace/common/tab_pages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

// Units of the demo tree of year 114.
inline const QStringList science_college = {QStringLiteral("理工學院"), QStringLiteral("理工學院學士班")};
inline const QStringList engineering_college = {QStringLiteral("工學院"), QStringLiteral("工學院學士班")};
inline const QStringList mathematics_class = {QStringLiteral("理工學院"), QStringLiteral("數學系"),
                                              QStringLiteral("學士班")};
inline const QStringList physics_class = {QStringLiteral("理工學院"), QStringLiteral("物理系"),
                                          QStringLiteral("學士班")};

// A fresh copy of the demo database for every test; the test logs in as the
// office, chooses a unit in the tree and clicks a tab of the program page,
// as a user does.
class CollegeWorkspaceTest : public WorkspaceTest {
protected:
    using Kind = DialogsRecorder::Kind;

    // The unit chosen and the tab clicked in the tab bar of 學程資料維護.
    void open_tab(const QStringList &unit, QWidget *tab)
    {
        open_unit(unit);
        ASSERT_TRUE(tab_shown(window.Tab_program)) << dialogs.texts().join(u'\n').toStdString();
        QTabBar *bar = window.Page_prg->tabBar();
        const int index = window.Page_prg->indexOf(tab);
        ASSERT_TRUE(bar->isTabVisible(index));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(window.Page_prg->currentWidget(), tab);
        dialogs.clear();
    }

    // The grid drivers on the college pages' grids (row 1 is the first data row).
    static QPoint cell_centre(StringGrid *grid, int row, int col) { return grid_driver::cell_centre(*grid, row, col); }
    static void click_row(StringGrid *grid, int row, int col = 1) { grid_driver::click_cell(*grid, row, col); }
    static void double_click_row(StringGrid *grid, int row, int col = 1)
    {
        grid_driver::double_click_cell(*grid, row, col);
    }
    static int grid_row(const StringGrid *grid, int col, const QString &text)
    {
        return grid_driver::row_of(*grid, col, text);
    }
    static QStringList grid_column(const StringGrid *grid, int col) { return grid_driver::column(*grid, col); }
    static QStringList grid_cells(const StringGrid *grid, int row) { return grid_driver::row_cells(*grid, row); }

    // Chooses the item of a box as the user does.
    static void choose_item(QComboBox *box, const QString &text)
    {
        const int index = box->findText(text, Qt::MatchExactly);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // Rows of a query on the server, each as its values joined by "|".
    QStringList rows(const QString &query) const
    {
        QStringList joined;
        for (const QStringList &row : server.query(query).rows)
            joined << row.join(u'|');
        return joined;
    }
};
