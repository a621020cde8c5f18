/*
 * Checks that the main window, resized to a small screen, keeps that size and never asks for more
 * while a user logs in, builds the unit tree, opens each demo unit and walks every tab, sub-page
 * and program chooser. SetUp resizes the window once, and every step then goes through
 * expect_fits, which first flushes pending layout requests so that the size hints reflect the page
 * now shown.
 */
#include "tests/e2e/subject_fixture.h"
#include "workspace/common/tab_pages.h"
#include "workspace/print/print_page.h"
#include "workspace/rules/subject_sel_page.h"
#include "workspace/subjects/year_curriculum_panel.h"

#include <QApplication>
#include <QTabWidget>

namespace {

constexpr QSize small_screen(1024, 700);

const QStringList g_class = {QStringLiteral("理工學院"), QStringLiteral("數學系"), QStringLiteral("碩士班"),
                             QStringLiteral("甲組")};

// The window on a small screen: whatever a page shows, the window keeps the
// size it was given and never asks for more.
class WindowFitTest : public SubjectPageTest {
protected:
    void SetUp() override
    {
        SubjectPageTest::SetUp();
        window.resize(small_screen);
        settle();
    }

    static void settle()
    {
        // Layout requests are posted events; sending them first lets the layouts recompute the
        // minimum sizes a page change asked for, so the checks below do not read stale hints.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }

    void expect_fits(const QString &where)
    {
        settle();
        SCOPED_TRACE(where.toStdString());
        // Both the exact size and every minimum, set or hinted, are checked in each dimension,
        // since a page could raise either one alone.
        EXPECT_EQ(window.size(), small_screen);
        EXPECT_LE(window.minimumWidth(), small_screen.width());
        EXPECT_LE(window.minimumHeight(), small_screen.height());
        EXPECT_LE(window.minimumSizeHint().width(), small_screen.width());
        EXPECT_LE(window.minimumSizeHint().height(), small_screen.height());
    }

    // Every page of a page control made current in turn, hidden ones included.
    void visit_pages(QTabWidget *pages)
    {
        for (int i = 0; i < pages->count(); ++i) {
            activate_tab(pages->widget(i));
            expect_fits(pages->widget(i)->objectName());
        }
    }

    // Every item of a program chooser chosen as the user chooses it.
    void choose_each(QComboBox *box)
    {
        for (int i = 0; i < box->count(); ++i) {
            box->setCurrentIndex(i);
            // setCurrentIndex emits only currentIndexChanged; activated is the signal a user's
            // pick raises, so emitting it runs the same handlers a click in the list would.
            emit box->activated(i);
            // Notices raised by choosing an item are dropped so they do not carry into later
            // checks that read the dialogs.
            dialogs.clear();
            expect_fits(box->objectName() + u' ' + box->itemText(i));
        }
    }
};

TEST_F(WindowFitTest, TheLogInKeepsTheWindowSize)
{
    expect_fits(QStringLiteral("log-in tab"));
    log_in(QStringLiteral("office"));
    expect_fits(QStringLiteral("after the log-in"));
    query_year(QStringLiteral("114"));
    expect_fits(QStringLiteral("unit tree"));
}

TEST_F(WindowFitTest, EveryTabOfEveryDemoUnitWithItsProgramsChosenFits)
{
    // g_class reaches one level deeper than the others, down to the 甲組 group of the master's
    // class.
    for (const QStringList &unit : {math_class, science_college, engineering_college, physics_class, g_class}) {
        const QString name = unit.join(u'/');
        open_unit(unit);
        ASSERT_TRUE(tab_shown(window.Tab_program)) << name.toStdString();
        dialogs.clear();
        expect_fits(name);

        activate_tab(window.Tab_program);
        visit_pages(window.Page_prg);

        activate_tab(window.Tab_bs);
        activate_tab(window.tab_bs_det);
        choose_each(page.cmb_program_id);
        page.btn_desg->click(); // the year curriculum browser over the subject grid
        expect_fits(name + QStringLiteral(" 該學年課規"));
        activate_tab(window.Tab_bs_subjsel);
        choose_each(window.subject_sel_page->cmb_program_sel);
        visit_pages(window.desg_bs_page);

        activate_tab(window.Tab_prt);
        choose_each(window.print_page->cmb_bs_prt);
    }
}

} // namespace
