/*
 * Tests of the panel that edits a program's departments. btn_program_dep opens it; list_dep offers
 * departments and list_program_dep holds the chosen ones. ColorButton3 closes it and rebuilds the
 * page's code and name texts, each part ending in a slash, while ColorButton4 closes it without
 * rebuilding. Rebuilt texts are stored only by a later confirmed update. The fixture adds helpers
 * that read item codes, open the panel on its tab and double-click an item.
 */
#include "tests/e2e/program_fixture.h"
#include "workspace/common/tab_pages.h"

#include <QListWidget>

namespace {

class ProgramDepPanelTest : public ProgramPageTest {
protected:
    ProgramDepPanel &panel = *window.p_program_dep;

    // Collects each item's class_code_role data, the class code held behind labels such as
    // "[理工學院]:數學系", so tests can check codes as well as labels.
    static QStringList codes(const QListWidget *list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->data(ProgramDepPanel::class_code_role).toString();
        return items;
    }

    // Opens the panel with the hidden 適用系所 button and shows its page.
    void open_panel()
    {
        page.btn_program_dep->click();
        activate_tab(window.tab_prgdep);
    }

    void double_click(QListWidget *list, int row)
    {
        QListWidgetItem *item = list->item(row);
        // An ASSERT in a void helper ends only the helper, so a missing row returns here and the
        // calling test goes on.
        ASSERT_NE(item, nullptr);
        const QPoint at = list->visualItemRect(item).center();
        // A single click makes the item current first; the double-click then goes to the same
        // point of the viewport, in whose coordinates visualItemRect is given.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_F(ProgramDepPanelTest, ShownProgramListsItsDepartmentsAndConfirmRebuildsBothTexts)
{
    open_programs_of(se_class);
    click_row(grid_row(QStringLiteral("1140000001")));
    // Selecting the row fills the list from the stored code text: MA__/PH__/ gives two items, and
    // the name text follows the same order.
    EXPECT_EQ(items_of(panel.list_program_dep), (QStringList{"[理工學院]:數學系", "[理工學院]:物理系"}));
    EXPECT_EQ(codes(panel.list_program_dep), (QStringList{"MA__", "PH__"}));
    EXPECT_EQ(page.e_program_dep_id->text(), "MA__/PH__/");
    EXPECT_EQ(page.e_program_dep_name->text(), "數學系/物理系/");

    open_panel();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(items_of(panel.list_dep), (QStringList{"[理工學院]:數學系", "[理工學院]:物理系"}));

    // Removal by double-click and by the Delete key.
    double_click(panel.list_program_dep, 1);
    EXPECT_EQ(items_of(panel.list_program_dep), QStringList{"[理工學院]:數學系"});
    // Confirming hides the panel and rebuilds both texts from what is left: the one remaining item
    // gives MA__/ and 數學系/.
    panel.ColorButton3->click();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(page.e_program_dep_id->text(), "MA__/");
    EXPECT_EQ(page.e_program_dep_name->text(), "數學系/");

    open_panel();
    panel.list_program_dep->setCurrentRow(0);
    panel.list_program_dep->setFocus();
    QTest::keyClick(panel.list_program_dep, Qt::Key_Delete);
    EXPECT_EQ(panel.list_program_dep->count(), 0);
    panel.ColorButton3->click();
    // An emptied list gives empty texts, not a lone slash.
    EXPECT_EQ(page.e_program_dep_id->text(), "");
    EXPECT_EQ(page.e_program_dep_name->text(), "");

    // The next update writes the list.
    page.btn_upd->click();
    page.btn_sure->click();
    EXPECT_EQ(dialogs.texts().last(), "修改完成!!");
    // The emptied code text reaches the database only through the confirmed update.
    EXPECT_EQ(stored(QStringLiteral("1140000001"), QStringLiteral("program_dep_id")), QStringList{""});
}

TEST_F(ProgramDepPanelTest, AddingADepartmentTwiceIsRefusedAndLeaveKeepsTheTexts)
{
    open_programs_of(se_class);
    click_row(grid_row(QStringLiteral("1140000001")));
    open_panel();
    // Row 0 of list_dep is 數學系, which is already chosen, so it is refused by its label and the
    // list keeps two items.
    double_click(panel.list_dep, 0);
    EXPECT_EQ(dialogs.texts(), QStringList{"[理工學院]:數學系重複選項，請確認!!"});
    EXPECT_EQ(panel.list_program_dep->count(), 2);

    double_click(panel.list_program_dep, 0); // remove, then leave without 確定
    // Leaving by ColorButton4 skips the rebuild, so the texts keep both codes though an item was
    // removed.
    panel.ColorButton4->click();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(page.e_program_dep_id->text(), "MA__/PH__/");
}

// Two classes of one college sharing a short name: the code written is that
// of the class chosen, not the first class found by the name.
TEST_F(ProgramDepPanelTest, ConfirmWritesTheCodeOfTheClassShown)
{
    // A second class, XM__, with the same short name and college as MA__, so labels no longer tell
    // the codes apart; it is listed third.
    server.query(QStringLiteral("insert into velm_dbase..sub_class (class_id, short_name, college, dep_level) "
                                "values ('XM__', '數學系', '理工學院', 13)"));
    open_programs_of(se_class);
    click_row(grid_row(QStringLiteral("1140000001")));
    open_panel();
    ASSERT_EQ(codes(panel.list_dep), (QStringList{"MA__", "PH__", "XM__"}));
    // Emptying the list first leaves XM__ as its only item.
    panel.list_program_dep->clear();
    double_click(panel.list_dep, 2);
    panel.ColorButton3->click();
    EXPECT_EQ(page.e_program_dep_id->text(), "XM__/");
    EXPECT_EQ(page.e_program_dep_name->text(), "數學系/");

    page.btn_upd->click();
    page.btn_sure->click();
    EXPECT_EQ(stored(QStringLiteral("1140000001"), QStringLiteral("program_dep_id")), QStringList{"XM__/"});
}

TEST_F(ProgramDepPanelTest, CodeWithoutItsSlashIsNotListedAndTheUpdateKeepsTheStoredText)
{
    // The stored code text lacks its final slash, so only MA__/ forms a complete part and PH__ is
    // not listed.
    server.query(QStringLiteral("update velm_dbase..rule_program_basic set program_dep_id = 'MA__/PH__' "
                                "where program_id = 1140000001"));
    open_programs_of(se_class);
    click_row(grid_row(QStringLiteral("1140000001")));
    EXPECT_EQ(items_of(panel.list_program_dep), QStringList{"[理工學院]:數學系"});
    EXPECT_EQ(page.e_program_dep_name->text(), "數學系/");
    page.btn_upd->click();
    page.btn_sure->click();
    // The update did not use the panel, so the stored text is written back as it was, still
    // without the slash.
    EXPECT_EQ(stored(QStringLiteral("1140000001"), QStringLiteral("program_dep_id")), QStringList{"MA__/PH__"});
}

TEST_F(ProgramDepPanelTest, OpeningIsRefusedOnlyForACollegesElectiveProgram)
{
    open_programs_of(se_class);
    page.btn_add->click();
    // Type 3 chosen during an add at a college class is the case that refuses the panel.
    choose_type("3");
    page.btn_program_dep->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"『專業選修學程』不需維護『適用系所』!!"});
    EXPECT_TRUE(panel.isHidden());
    page.btn_cls->click();

    // A department's type is not looked at.
    dialogs.clear();
    open_programs_of(ma_class);
    click_row(grid_row(QStringLiteral("1140000005")));
    // At a department class the panel opens for 1140000005 with no dialog.
    page.btn_program_dep->click();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_FALSE(panel.isHidden());

    // Log-out closes it.
    log_out();
    EXPECT_TRUE(panel.isHidden());
}

} // namespace
