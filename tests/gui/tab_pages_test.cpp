#include "workspace/common/tab_pages.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A page control inside a page of another, as the window nests them: what
// is shown and hidden while the inner one is out of sight must leave its
// tab bar without a gap once it comes back into sight.
class TabPagesTest : public ::testing::Test {
protected:
    TabPagesTest()
    {
        auto *rows = new QVBoxLayout(&window);
        rows->addWidget(&outer);
        outer.addTab(new QWidget, QStringLiteral("學程資料維護"));
        auto *holder = new QWidget;
        auto *holder_rows = new QVBoxLayout(holder);
        holder_rows->addWidget(inner);
        outer.addTab(holder, QStringLiteral("課規資料維護"));
        for (const char *caption : {"基本資料維護", "科目明細維護", "先修科目或背景科目", "科目N選M", "課群或學群(領域)維護"}) {
            auto *page = new QWidget;
            inner->addTab(page, QString::fromUtf8(caption));
            pages.push_back(page);
        }
        window.resize(900, 400);
        window.show();
        QApplication::processEvents();
    }

    // The inner page control is brought into sight and laid out.
    void bring_into_sight()
    {
        outer.setCurrentIndex(1);
        QApplication::processEvents();
    }

    // Left to right, each shown tab begins where the one before it ends,
    // and a hidden one takes no room.
    void expect_no_gap() const
    {
        const QTabBar *bar = inner->tabBar();
        int end = -1;
        for (int i = 0; i < bar->count(); ++i) {
            SCOPED_TRACE(bar->tabText(i).toStdString());
            const QRect rect = bar->tabRect(i);
            if (!bar->isTabVisible(i)) {
                EXPECT_TRUE(rect.isEmpty());
                continue;
            }
            if (end >= 0) {
                EXPECT_LE(rect.left(), end + 1);
            }
            end = rect.right();
        }
    }

    QWidget window;
    QTabWidget outer{&window};
    QTabWidget *inner = new QTabWidget;
    std::vector<QWidget *> pages;
};

TEST_F(TabPagesTest, TabsChangedOutOfSightLeaveNoGap)
{
    const struct {
        const char *what;
        std::function<void(std::vector<QWidget *> &)> out_of_sight;
    } cases[] = {
        {"one hidden", [](auto &p) { hide_tab(p[2]); }},
        {"one hidden, then a hidden one hidden again", [](auto &p) { hide_tab(p[2]); hide_tab(p[2]); }},
        {"one hidden, then a shown one shown again", [](auto &p) { hide_tab(p[2]); show_tab(p[3]); }},
        {"one hidden, then another", [](auto &p) { hide_tab(p[2]); hide_tab(p[4]); }},
        {"two hidden, then one shown again", [](auto &p) { hide_tab(p[1]); hide_tab(p[2]); show_tab(p[1]); show_tab(p[1]); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (QWidget *page : pages)
            show_tab(page);
        bring_into_sight();
        outer.setCurrentIndex(0);
        QApplication::processEvents();

        c.out_of_sight(pages);
        bring_into_sight();
        expect_no_gap();
    }
}

} // namespace
