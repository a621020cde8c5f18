/*
 * Checks the main window straight after construction, before any log-in. It covers the title,
 * which top-level tabs exist and are shown, the captions of the tabs nested under Tab_program and
 * Tab_bs, the status bar panels, and the helpers show_tab, hide_tab, activate_tab and tab_shown.
 * Each test builds its own TDM and window, and most never show the window, so their checks rest on
 * construction alone.
 */
#include "core/tdm.h"
#include "workspace/common/tab_pages.h"
#include "workspace/shell/f_kestrova.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class MainWindowStart : public ::testing::Test {
protected:
    TDM dm;
    Tf_kestrova window{dm};
};

TEST_F(MainWindowStart, OnlyTheLogInTabIsShown)
{
    EXPECT_EQ(window.windowTitle(), "Pelmora__asta");
    struct Expected {
        QWidget *tab;
        const char *caption;
        bool shown;
    };
    // All four top-level tabs are present in Page_bs with their captions, whether shown or hidden,
    // and only the log-in tab is shown at start.
    const Expected tabs[] = {
        {window.Tab_login, "登入&L", true},
        {window.Tab_program, "學程資料維護", false},
        {window.Tab_bs, "課規資料維護", false},
        {window.Tab_prt, "報表", false},
    };
    for (const Expected &e : tabs) {
        SCOPED_TRACE(e.caption);
        // An index of -1 would mean the tab is missing from Page_bs, and ASSERT_GE stops the case
        // before tabText is read with it.
        const int index = window.Page_bs->indexOf(e.tab);
        ASSERT_GE(index, 0);
        EXPECT_EQ(window.Page_bs->tabText(index), QString::fromUtf8(e.caption));
        EXPECT_EQ(tab_shown(e.tab), e.shown);
    }
    EXPECT_EQ(window.Page_bs->currentWidget(), window.Tab_login);
    EXPECT_TRUE(window.p_get->isHidden());
    EXPECT_TRUE(window.p_tr->isHidden());
}

TEST_F(MainWindowStart, WorkTabsHoldTheirPageControlsWithTheirCaptions)
{
    struct Expected {
        QTabWidget *pages;
        QWidget *tab;
        const char *caption;
    };
    const Expected tabs[] = {
        {window.Page_prg, window.tab_prg, "學程基本資料"},
        {window.Page_prg, window.Tab_prgsel, "專業選修學程N選M"},
        {window.Page_prg, window.tab_prgdep, "基礎學程適用系所維護"},
        {window.Page_prg, window.TabSheet1, "跨年度相同學程維護"},
        {window.desg_bs_page, window.tab_bs_mas, "基本資料維護"},
        {window.desg_bs_page, window.tab_bs_det, "科目明細維護"},
        {window.desg_bs_page, window.Tab_bs_pre_subj, "先修科目或背景科目"},
        {window.desg_bs_page, window.Tab_bs_subjsel, "科目N選M"},
        {window.desg_bs_page, window.tab_subj_overlap, "overlap科目"},
        {window.desg_bs_page, window.tab_bs_subject_group, "課群或學群(領域)維護"},
        {window.desg_bs_page, window.tab_bs_subject_use, "必修科目指定適用學系設定"},
        {window.desg_bs_page, window.tab_bs_subject_grp, "科目課群學群維護"},
    };
    // The nested tab widgets must sit inside their top-level tabs, so hiding a top-level tab also
    // hides its pages.
    EXPECT_TRUE(window.Tab_program->isAncestorOf(window.Page_prg));
    EXPECT_TRUE(window.Tab_bs->isAncestorOf(window.desg_bs_page));
    for (const Expected &e : tabs) {
        SCOPED_TRACE(e.caption);
        EXPECT_EQ(e.pages->tabText(e.pages->indexOf(e.tab)), QString::fromUtf8(e.caption));
    }
}

TEST_F(MainWindowStart, StatusBarShowsTheVersionInItsFirstPanel)
{
    // The window is shown at a fixed size so widths are read after layout. The first panel is
    // fixed at 300, while the second only has a minimum of 50.
    window.resize(900, 600);
    window.show();
    EXPECT_EQ(window.status_panel(0)->text(), "版本:1.0.6.15");
    EXPECT_EQ(window.status_panel(0)->width(), 300);
    EXPECT_EQ(window.status_panel(1)->text(), "");
    EXPECT_EQ(window.status_panel(1)->minimumWidth(), 50);
    EXPECT_EQ(window.status_panel(0)->parentWidget(), window.sb1);
    EXPECT_EQ(window.p_tr->width(), 224);
}

TEST_F(MainWindowStart, TabHelpersShowHideAndActivate)
{
    show_tab(window.Tab_bs);
    EXPECT_TRUE(tab_shown(window.Tab_bs));
    hide_tab(window.tab_bs_det);
    EXPECT_FALSE(tab_shown(window.tab_bs_det));
    // activate_tab must both show a hidden tab and make it the current page of its tab widget.
    activate_tab(window.tab_bs_det);
    EXPECT_TRUE(tab_shown(window.tab_bs_det));
    EXPECT_EQ(window.desg_bs_page->currentWidget(), window.tab_bs_det);
    // p_get is a panel, not a tab page, so show_tab throws std::invalid_argument for it.
    EXPECT_THROW(show_tab(window.p_get), std::invalid_argument);
}

TEST_F(MainWindowStart, CancelOnTheLogInTabClosesTheWindow)
{
    window.show();
    ASSERT_TRUE(window.isVisible());
    window.ColorButton10Click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.testAttribute(Qt::WA_QuitOnClose)); // the last window: the program ends
}

} // namespace
