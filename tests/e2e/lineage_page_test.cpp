/*
 * End-to-end tests of the lineage page, where each program of a class records the program it
 * continues (program_dna in rule_program_basic). open_lineage opens the unit's TabSheet1 and
 * presses btn_dna, which fills the grid and the CmdDna choice list. Clicking a grid row fills the
 * read-only panel, and choosing a CmdDna item and pressing Button2 writes the choice back for the
 * clicked program. dna_of reads program_dna and update_date back as '|'-joined text, so tests can
 * compare the first part and carry the second along.
 */
#include "tests/e2e/college_fixture.h"

namespace {

// Grid column indexes matching the header row checked in the first test: program id, inherited
// program id and inherited program name.
constexpr int col_program_id = 2;
constexpr int col_program_dna = 5;
constexpr int col_dna_name = 6;

class LineagePageTest : public CollegeWorkspaceTest {
protected:
    LineagePage &page = *window.lineage_page;

    // This defaults to the mathematics class; the empty-page test passes the physics class
    // instead.
    void open_lineage(const QStringList &unit = mathematics_class)
    {
        open_tab(unit, window.TabSheet1);
        page.btn_dna->click();
    }

    // Rows are looked up by program id in column 2, so tests do not depend on the grid's sort
    // order.
    int row_of(const char *program_id) const
    {
        return grid_row(page.adg_dna, col_program_id, QString::fromUtf8(program_id));
    }

    QStringList panel_texts() const
    {
        // The panel fields are returned in this order: id, name, inherited id, inherited name,
        // then Edtident.
        return {page.prg_id->text(), page.prg_name->text(), page.prg_dna->text(), page.prg_dnaname->text(),
                page.Edtident->text()};
    }

    QStringList dna_of(const char *program_id) const
    {
        // The id is put in unquoted, so it must be numeric; the result holds one '|'-joined row
        // per match.
        return rows(QStringLiteral("select program_dna, update_date from velm_dbase..rule_program_basic "
                                   "where program_id = %1")
                        .arg(QString::fromUtf8(program_id)));
    }
};

TEST_F(LineagePageTest, QueryListsTheProgramsOfTheTracedClassesByNameOldestYearFirst)
{
    open_lineage();
    EXPECT_TRUE(page.prg_name->isReadOnly());
    EXPECT_FALSE(page.prg_name->isEnabled());
    // Row 0 of the grid is the caption row, so data starts at row 1.
    EXPECT_EQ(grid_cells(page.adg_dna, 0),
              (QStringList{"學年", "系班別", "學程代號", "學程名稱", "學程學分", "繼承學程號", "繼承學程名稱", "序號"}));
    // 1130000104 continues a program that no longer exists: listed, with no inherited name.
    EXPECT_EQ(grid_cells(page.adg_dna, 1), (QStringList{"113", "數學系學士班", "1130000104", "應用數學學程", "24",
                                                        "1120000104", "", "16"}));
    // Row 4 is a program whose line starts with itself: its inherited id equals its own id.
    EXPECT_EQ(grid_cells(page.adg_dna, 4), (QStringList{"113", "數學系學士班", "1130000103", "數學核心學程", "30",
                                                        "1130000103", "數學核心學程", "15"}));
    EXPECT_EQ(grid_column(page.adg_dna, col_program_id),
              (QStringList{"1130000104", "1140000004", "1140000007", "1130000103", "1140000003", "1140000005",
                           "1140000006"}));
    // The choice list uses "id:name" items in the grid's order and starts with nothing chosen.
    EXPECT_EQ(items_of(page.CmdDna),
              (QStringList{"1130000104:應用數學學程", "1140000004:應用數學學程", "1140000007:數學教育學程",
                           "1130000103:數學核心學程", "1140000003:數學核心學程", "1140000005:統計學程",
                           "1140000006:計算數學學程"}));
    EXPECT_EQ(page.CmdDna->currentIndex(), -1);
    EXPECT_EQ(page.adg_dna->FixedCols(), 1);

    // Row 5 is 1140000003, the fifth data row in the order listed above; clicking it copies its
    // cells into the panel.
    click_row(page.adg_dna, 5, 3);
    EXPECT_EQ(panel_texts(),
              (QStringList{"1140000003", "數學核心學程", "1130000103", "數學核心學程", "3"}));
}

TEST_F(LineagePageTest, CorrectionPointsTheClickedProgramAtTheChosenOne)
{
    open_lineage();
    const QStringList before = dna_of("1140000004");
    click_row(page.adg_dna, row_of("1140000004"), 3);
    choose_item(page.CmdDna, QStringLiteral("1130000104:應用數學學程"));
    page.Button2->click();
    EXPECT_EQ(dialogs.texts(), QStringList{});
    // Only program_dna changes; the part after '|' is the update_date read before, so the
    // correction leaves that date as it was.
    EXPECT_EQ(dna_of("1140000004"), QStringList{"1130000104|" + before[0].section(u'|', 1)});
    const int row = row_of("1140000004");
    EXPECT_EQ(page.adg_dna->Cells(col_program_dna, row), "1130000104");
    EXPECT_EQ(page.adg_dna->Cells(col_dna_name, row), "應用數學學程");
    // The panel keeps the clicked row as it was; the choice is emptied.
    EXPECT_EQ(page.prg_dna->text(), "1140000004");
    EXPECT_EQ(page.CmdDna->currentIndex(), -1);

    // A broken line pointed at the program itself starts its own line again.
    click_row(page.adg_dna, row_of("1130000104"), 3);
    choose_item(page.CmdDna, QStringLiteral("1130000104:應用數學學程"));
    page.Button2->click();
    EXPECT_EQ(dna_of("1130000104").value(0).section(u'|', 0, 0), "1130000104");
    EXPECT_EQ(page.adg_dna->Cells(col_dna_name, row_of("1130000104")), "應用數學學程");
}

TEST_F(LineagePageTest, CorrectionNeedsAChoiceAndAClickedRow)
{
    open_lineage();
    // Pressing Button2 with no choice and no row, and then with a row but still no choice, gives
    // the same message both times, so the choice is checked before the clicked row.
    page.Button2->click();
    click_row(page.adg_dna, 1, 3);
    page.Button2->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{"請選擇更正後繼承學程代號!!", "請選擇更正後繼承學程代號!!"}));

    // A choice without a clicked row.
    dialogs.clear();
    // Clearing the fields and re-querying drops the clicked row while still letting an item be
    // chosen.
    page.clear_dna_fields();
    page.btn_dna->click();
    choose_item(page.CmdDna, QStringLiteral("1140000004:應用數學學程"));
    page.Button2->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"請先點選欲更正的學程!!"});
    // The refused correction leaves the program pointing at itself.
    EXPECT_EQ(dna_of("1140000004").value(0).section(u'|', 0, 0), "1140000004");
}

TEST_F(LineagePageTest, ClassWithoutTraceRowsListsNothing)
{
    open_lineage(physics_class);
    // A class without trace rows gets only the caption row and an empty choice list.
    EXPECT_EQ(page.adg_dna->RowCount(), 1);
    EXPECT_EQ(page.CmdDna->count(), 0);
}

// The panel holds names from the database; a name with a symbol the input
// screen dislikes blocks neither button.
TEST_F(LineagePageTest, ProgramNameWithAnEqualsSignStillQueriesAndCorrects)
{
    // The name is changed straight in the database so the panel shows it as stored.
    server.query(QStringLiteral("update velm_dbase..rule_program_basic set program_name = '統計=學程' "
                                "where program_id = 1140000005"));
    open_lineage();
    click_row(page.adg_dna, row_of("1140000005"), 3);
    EXPECT_EQ(page.prg_name->text(), "統計=學程");
    choose_item(page.CmdDna, QStringLiteral("1140000006:計算數學學程"));
    page.Button2->click();
    // The re-query after the correction must also raise no dialog.
    page.btn_dna->click();
    EXPECT_EQ(dialogs.texts(), QStringList{});
    EXPECT_EQ(dna_of("1140000005").value(0).section(u'|', 0, 0), "1140000006");
}

TEST_F(LineagePageTest, CorrectionWithoutMaintenanceRightsWritesNothing)
{
    open_lineage();
    click_row(page.adg_dna, row_of("1140000004"), 3);
    choose_item(page.CmdDna, QStringLiteral("1130000104:應用數學學程"));
    // Rights are withdrawn after the choice is made, so Button2 itself has to check them; both
    // office flag and plan control are changed together.
    change_session([](WorkContext::Session &session) {
        session.is_office = QStringLiteral("false");
        session.plan_control = QStringLiteral("OFF");
    });
    page.Button2->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"目前單位無維護權限，請確認!!"});
    EXPECT_EQ(dna_of("1140000004").value(0).section(u'|', 0, 0), "1140000004");
}

TEST_F(LineagePageTest, ChoosingAUnitEmptiesThePage)
{
    open_lineage();
    click_row(page.adg_dna, 1, 3);
    // Choosing another unit blanks every panel field and resets the grid to its caption row.
    choose(physics_class);
    EXPECT_EQ(panel_texts(), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(page.adg_dna->RowCount(), 1);
    EXPECT_EQ(page.CmdDna->count(), 0);
}

} // namespace
