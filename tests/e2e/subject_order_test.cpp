/*
 * End-to-end tests of reordering subjects on the subject page. The up and down buttons move the
 * clicked row in the grid, while column 0 keeps its numbers; btn_det_save then writes 10, 20, 30
 * and so on in grid order. Column 16 holds each row's subject sysno and is used to follow the
 * order. stored_order reads the order values stored for the given subjects of a unit and program,
 * so the grid can be compared with the database.
 */
#include "tests/e2e/subject_fixture.h"

namespace {

using SubjectOrderTest = SubjectPageTest;

TEST_F(SubjectOrderTest, SavingRenumbersUnevenOrdersInGridOrder)
{
    // Gaps and ties: 5, 5, 17 for the first three subjects of the statistics program.
    server.query(QStringLiteral("update velm_dbase..rule_program_relation set subject_seq = 5 where ident in (12, 13)\n"
                                "update velm_dbase..rule_program_relation set subject_seq = 17 where ident = 14"));
    open_subjects_of(math_class);
    choose_program("1140000005");
    EXPECT_EQ(grid_column(0), (QStringList{"5", "5", "17"}));
    // The sysno order before saving, which the save must keep.
    const QStringList order = grid_column(16);

    page.btn_det_save->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"存檔成功!!"});
    // 5, 5, 17 become 10, 20, 30 without any row moving.
    EXPECT_EQ(grid_column(0), (QStringList{"10", "20", "30"}));
    EXPECT_EQ(grid_column(16), order);
    EXPECT_EQ(stored_order("2100114B0001", "1140000005", order), (QStringList{"10", "20", "30"}));
    // The reorder leaves the update dates alone.
    EXPECT_EQ(server.column(QStringLiteral("select distinct update_date from velm_dbase..rule_program_relation "
                                           "where program_id = 1140000005")),
              QStringList{"2025-02-17 09:00:00.000"});
}

TEST_F(SubjectOrderTest, MovesKeepTheOldNumbersUntilSavedAndStopAtTheEnds)
{
    open_subjects_of(physics_class);
    choose_program("1140000013");
    const QStringList before = grid_column(16);
    // The last data row, because row 0 is the header.
    const int last = page.adg_bs_det->RowCount() - 1;

    click_row(1);
    page.btn_det_up->click(); // the first row stays
    click_row(last);
    page.btn_det_down->click(); // so does the last
    EXPECT_EQ(grid_column(16), before);

    click_row(3);
    page.btn_det_up->click();
    EXPECT_EQ(page.adg_bs_det->Row(), 2);
    QStringList moved = before;
    // Row 3 moving up swaps grid rows 2 and 3, which are positions 1 and 2 of column 16 once the
    // header is left out.
    moved.swapItemsAt(1, 2);
    EXPECT_EQ(grid_column(16), moved);
    EXPECT_EQ(grid_column(0).mid(0, 3), (QStringList{"10", "20", "30"})); // numbers stay in place
    // Nothing is stored before 移動儲存.
    EXPECT_EQ(stored_order("2200114B0001", "1140000013", moved.mid(1, 2)), (QStringList{"30", "20"}));

    page.btn_det_save->click();
    QStringList expected;
    // After the save, position i holds i × 10, so six subjects would get 10 to 60.
    for (int i = 1; i <= moved.size(); ++i)
        expected << QString::number(i * 10);
    EXPECT_EQ(stored_order("2200114B0001", "1140000013", moved), expected);
    EXPECT_EQ(grid_column(16), moved);
    EXPECT_EQ(page.adg_bs_det->Row(), 2); // the moved subject, which the editor still shows
}

TEST_F(SubjectOrderTest, NothingToMoveWithoutAShownSubject)
{
    open_subjects_of(math_class);
    choose_program("1140000004");
    dialogs.clear();
    page.btn_det_up->click();
    page.btn_det_down->click();
    page.btn_det_save->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{"目前無移動科目!!", "目前無移動科目!!", "目前無移動科目!!"}));
}

TEST_F(SubjectOrderTest, TheCollegesOrderReachesTheAdoptingClassesCopies)
{
    // The physics class had put linear algebra first on its copy.
    server.query(QStringLiteral("update velm_dbase..rule_program_relation set subject_seq = 1 "
                                "where depyr_code = '2200114B0001' and subject_sysno = 1140000103"));
    open_subjects_of(science_college);
    choose_program("1140000001");
    // Row 3 goes up twice, from row 3 to row 1.
    click_row(3); // 線性代數 to the top
    page.btn_det_up->click();
    page.btn_det_up->click();
    page.btn_det_save->click();
    const QStringList order = {"1140000103", "1140000101", "1140000102"};
    EXPECT_EQ(grid_column(16), order);
    // The college's save renumbers all three units' copies, which overrides the physics class's
    // earlier value of 1.
    for (const char *unit : {"2000114B0001", "2100114B0001", "2200114B0001"}) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(stored_order(QString::fromUtf8(unit), "1140000001", order), (QStringList{"10", "20", "30"}));
    }
}

TEST_F(SubjectOrderTest, ADepartmentsOrderStaysItsOwn)
{
    open_subjects_of(math_class);
    choose_program("1140000001");
    click_row(3);
    page.btn_det_up->click();
    page.btn_det_save->click();
    // A class's save renumbers only its own copy.
    EXPECT_EQ(stored_order("2100114B0001", "1140000001", {"1140000101", "1140000103", "1140000102"}),
              (QStringList{"10", "20", "30"}));
    // The college and the other class keep theirs.
    for (const char *unit : {"2000114B0001", "2200114B0001"})
        EXPECT_EQ(stored_order(QString::fromUtf8(unit), "1140000001", {"1140000101", "1140000102", "1140000103"}),
                  (QStringList{"10", "20", "30"}))
            << unit;
}

} // namespace
