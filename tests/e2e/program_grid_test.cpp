#include "tests/e2e/program_fixture.h"
#include "workspace/print/print_page.h"
#include "workspace/rules/subject_sel_page.h"
#include "workspace/subjects/year_curriculum_panel.h"

#include <sqlite3.h>

namespace {

using ProgramGridTest = ProgramPageTest;

TEST_F(ProgramGridTest, ListsOwnAndUsedProgramsWithTheUnitsCreditsAndFillsTheProgramLists)
{
    open_programs_of(ph_class);
    EXPECT_EQ(page.adg_program->ColCount(), 11);
    EXPECT_EQ(grid_cells(0), (QStringList{"學程序號", "學程代碼", "學程類別", "學程名稱", "學程英文名稱", "學分數", "必選修",
                                    "學程選修N選M", "學程重要相關規定", "學程備註", "院系學程"}));

    // The college's basic program at the class's own 24 credits, and the class's own program.
    ASSERT_EQ(page.adg_program->RowCount(), 3);
    const int used = grid_row(QStringLiteral("1140000001"));
    ASSERT_GT(used, 0);
    EXPECT_EQ(grid_cells(used), (QStringList{"10", "1140000001", "基礎學程", "基礎科學學程", "Basic Science Program", "24", "必",
                                     "", "修畢本學程科目20學分以上。", "院訂基礎學程", "院"}));
    EXPECT_GT(grid_row(QStringLiteral("1140000013")), 0);

    // The four program lists follow the grid; the subject grid is emptied.
    QStringList expected_items;
    for (int row = 1; row < page.adg_program->RowCount(); ++row)
        expected_items << page.adg_program->Cells(1, row) + u':' + page.adg_program->Cells(3, row);
    for (QComboBox *list : {window.subject_page->cmb_program_id, window.p_desg->cmb_desg_program,
                            window.subject_sel_page->cmb_program_sel, window.print_page->cmb_bs_prt}) {
        SCOPED_TRACE(list->objectName().toStdString());
        EXPECT_EQ(items_of(list), expected_items);
    }
    EXPECT_EQ(window.subject_page->adg_bs_det->RowCount(), 2);
    EXPECT_EQ(window.subject_page->adg_bs_det->Cells(0, 0), "");

    // The newest own program is shown, locked, in browse mode.
    EXPECT_EQ(page.e_program_id->text(), "1140000013");
    EXPECT_TRUE(page.editor().loaded);
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_TRUE(page.e_program_name->isReadOnly());
    EXPECT_EQ(buttons_enabled(), browse_buttons);
}

TEST_F(ProgramGridTest, ShowsTheProgramRuleTypeNamesAndMemos)
{
    open_programs_of(ma_class);
    ASSERT_EQ(page.adg_program->RowCount(), 7); // the college's program and five own ones
    struct Expected {
        const char *program_id;
        const char *type_name;
        const char *rule;
        const char *memo;
    };
    const Expected rows[] = {
        {"1140000003", "系核心學程", "", "核心科目皆須修習。"},
        {"1140000004", "系核心學程", "", ""},
        {"1140000005", "專業選修學程", "3選2", "Students' projects: two"},
        {"1140000006", "專業選修學程", "3選2", ""},
        {"1140000007", "專業選修學程", "3選2", ""},
    };
    for (const Expected &e : rows) {
        SCOPED_TRACE(e.program_id);
        const int row = grid_row(QString::fromUtf8(e.program_id));
        ASSERT_GT(row, 0);
        EXPECT_EQ(page.adg_program->Cells(2, row), QString::fromUtf8(e.type_name));
        EXPECT_EQ(page.adg_program->Cells(7, row), QString::fromUtf8(e.rule));
        EXPECT_EQ(page.adg_program->Cells(8, row), QString::fromUtf8(e.memo));
        EXPECT_EQ(page.adg_program->Cells(10, row), "系");
    }
    // The own programs come in their order.
    const QStringList ids = grid_column(1);
    EXPECT_LT(ids.indexOf("1140000004"), ids.indexOf("1140000005"));
    EXPECT_LT(ids.indexOf("1140000005"), ids.indexOf("1140000006"));
    EXPECT_LT(ids.indexOf("1140000006"), ids.indexOf("1140000007"));
}

TEST_F(ProgramGridTest, UnitWithoutProgramsAndItsFirstProgram)
{
    open_programs_of(empty_class);
    EXPECT_EQ(page.adg_program->RowCount(), 1);
    EXPECT_EQ(page.e_program_id->text(), "");
    EXPECT_FALSE(page.editor().loaded);

    page.btn_upd->click();
    page.btn_del->click();
    page.btn_program_up->click();
    page.btn_program_down->click();
    page.btn_save->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{"目前無修改資料!!", "目前無刪除資料!!", "目前無移動科目!!",
                                            "目前無移動科目!!", "目前無移動科目!!"}));
    dialogs.clear();

    page.btn_add->click();
    EXPECT_EQ(page.e_program_credit->text(), "0");
    type_program({"1", {}, QStringLiteral("18"), QStringLiteral("跨域基礎學程"), QStringLiteral("Foundation"), {}, {}, {}});
    EXPECT_EQ(page.e_program_must_sele->currentText(), "必"); // from the type
    page.btn_sure->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"新增完成!!"});

    const QStringList ids = server.column(QStringLiteral(
        "select program_id from velm_dbase..rule_program_basic where dep_id = 'CE__' and depyr_code = '3000114B0002'"));
    ASSERT_EQ(ids.size(), 1);
    const QString id = ids.first();
    EXPECT_TRUE(id.startsWith("114") && id.size() == 10) << id.toStdString();
    EXPECT_EQ(stored(id, QStringLiteral("program_seq, program_dna, unit_level, program_dep_id, rule_year, "
                                        "program_type_id, program_must_sele, program_credit")),
              (QStringList{"10", id, "院", "", "114", "1", "必", "18"}));

    EXPECT_EQ(page.adg_program->RowCount(), 2);
    EXPECT_EQ(page.e_program_id->text(), id);
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_EQ(buttons_enabled(), browse_buttons);
}

TEST_F(ProgramGridTest, ReorderKeepsTheOldNumbersUntilSavedAndRenumbersOnlyOwnPrograms)
{
    open_programs_of(ma_class);
    const QStringList seq_before = grid_column(0);
    const QString update_dates_before = server.column(QStringLiteral(
        "select update_date from velm_dbase..rule_program_basic where dep_id = 'MA__' order by program_id")).join(u',');

    // The college's program one row down, the newest own program one row up.
    click_row(grid_row(QStringLiteral("1140000001")));
    page.btn_program_down->click();
    click_row(grid_row(QStringLiteral("1140000007")));
    page.btn_program_up->click();
    const QStringList order = grid_column(1);
    EXPECT_EQ(grid_column(0), seq_before); // 學程序號 stays with its position
    EXPECT_LT(order.indexOf("1140000007"), order.indexOf("1140000006"));
    ASSERT_GT(order.indexOf("1140000001"), 0);

    dialogs.clear();
    page.btn_save->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"存檔成功!!"});
    // The highlighted row stays the one the editor shows and the buttons act on.
    EXPECT_EQ(page.adg_program->Cells(1, page.adg_program->Row()), page.e_program_id->text());
    EXPECT_EQ(page.e_program_id->text(), QStringLiteral("1140000007"));
    for (int i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i].toStdString());
        const QString expected = order[i] == "1140000001" ? QStringLiteral("10") : QString::number((i + 1) * 10);
        EXPECT_EQ(stored(order[i], QStringLiteral("program_seq")), QStringList{expected});
    }
    // The reorder leaves the update dates alone.
    EXPECT_EQ(server.column(QStringLiteral(
                  "select update_date from velm_dbase..rule_program_basic where dep_id = 'MA__' order by program_id"))
                  .join(u','),
              update_dates_before);
    // After the reload the numbers match the rows again.
    for (int row = 1; row < page.adg_program->RowCount(); ++row)
        EXPECT_EQ(page.adg_program->Cells(0, row), stored(page.adg_program->Cells(1, row), "program_seq").value(0));
}

// The highlighted row is the program the editor shows, so 修改 and 刪除 act
// on the row the user sees marked: after the load, a click, and a cancelled edit.
TEST_F(ProgramGridTest, TheCurrentGridRowFollowsTheShownProgram)
{
    open_programs_of(ma_class);
    auto current_program = [this] { return page.adg_program->Cells(1, page.adg_program->Row()); };
    EXPECT_EQ(page.e_program_id->text(), "1140000007");
    EXPECT_EQ(current_program(), "1140000007");

    const int other = grid_row(QStringLiteral("1140000004"));
    click_row(other);
    EXPECT_EQ(page.e_program_id->text(), "1140000004");
    EXPECT_EQ(current_program(), "1140000004");

    page.btn_upd->click();
    page.btn_cls->click();
    EXPECT_EQ(current_program(), "1140000004");

    page.btn_add->click();
    page.btn_cls->click(); // back to the unit's newest program
    EXPECT_EQ(page.e_program_id->text(), "1140000007");
    EXPECT_EQ(current_program(), "1140000007");
}

// A load whose query fails leaves no program list holding the programs it
// could not read, and no program chosen on the subject tab.
TEST_F(ProgramGridTest, AFailingLoadEmptiesTheProgramLists)
{
    open_programs_of(ma_class);
    SubjectPage &subjects = *window.subject_page;
    const int chosen = subjects.cmb_program_id->findText(QStringLiteral("1140000003:"), Qt::MatchStartsWith);
    ASSERT_GE(chosen, 0);
    subjects.cmb_program_id->setCurrentIndex(chosen);
    emit subjects.cmb_program_id->activated(chosen);
    ASSERT_TRUE(window.context().has_program());
    subjects.det_btn_add->click(); // an edit armed on the program ends, and says why
    ASSERT_EQ(subjects.editor().mode(), RecordEditor::Add);
    // A fault the client cannot cause: a table the grid's query joins is gone.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open((server.dataDir() + QStringLiteral("/velm_dbase.db")).toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE rule_program_seldet", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    dialogs.clear();

    page.btn_save->click(); // the order stored, then the grid reloaded

    const QStringList errors = dialogs.texts(Kind::Error);
    ASSERT_EQ(errors.size(), 1) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("[ASTA SERVER ERROR]"))) << errors.first().toStdString();
    // Not that the program is gone: the lists could not be read.
    EXPECT_EQ(dialogs.texts(Kind::Notice).last(),
              QStringLiteral("學程資料讀取失敗，『1140000003:數學核心學程』編緝中的資料未存檔!!"));
    EXPECT_EQ(subjects.editor().mode(), RecordEditor::Browse);
    for (QComboBox *list : {subjects.cmb_program_id, window.p_desg->cmb_desg_program,
                            window.subject_sel_page->cmb_program_sel, window.print_page->cmb_bs_prt}) {
        SCOPED_TRACE(list->objectName().toStdString());
        EXPECT_EQ(items_of(list), QStringList{});
    }
    EXPECT_FALSE(window.context().has_program());
}

} // namespace
