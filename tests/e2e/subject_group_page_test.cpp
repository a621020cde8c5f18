/*
 * End-to-end tests of the subject group page, where a unit's course groups are listed in a grid,
 * shown in an editor, and added, renamed, deleted and reordered. SubjectGroupPageTest opens a unit
 * and brings the group tab forward, then offers helpers that drive the grid, read the three editor
 * fields and query rule_subject_group directly, so each test can compare what the page shows with
 * what was stored. The ma_class unit starts with the groups theory and applied, in that order, and
 * applied is the newest.
 */
#include "tests/e2e/program_fixture.h"
#include "workspace/common/tab_pages.h"
#include "workspace/groups/subject_group_page.h"

#include <QHeaderView>

namespace {

const QString theory = QStringLiteral("1140000401");  // assigned to a subject of 統計學程
const QString applied = QStringLiteral("1140000402"); // assigned to nothing

class SubjectGroupPageTest : public WorkspaceTest {
protected:
    using Kind = DialogsRecorder::Kind;

    void open_groups_of(const QStringList &path)
    {
        open_unit(path);
        // If the unit does not show the group tab, the recorded dialog texts are printed as the
        // reason.
        ASSERT_TRUE(tab_shown(window.tab_bs_subject_group)) << dialogs.texts().join(u'\n').toStdString();
        activate_tab(window.Tab_bs);
        activate_tab(window.tab_bs_subject_group);
        // Notices raised while loading are dropped, so each test checks only the dialogs its own
        // steps raise.
        dialogs.clear();
    }

    // A double-click on a cell of the group grid; row 0 is the header.
    void double_click(int row, int col = 2)
    {
        QTableWidget *table = page.adg_group->table();
        // The header row is a separate widget, so a double-click on row 0 goes 5 pixels inside the
        // column's left edge, at half the header's height.
        if (row == 0) {
            QHeaderView *header = table->horizontalHeader();
            QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                               QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
            return;
        }
        grid_driver::double_click_cell(*page.adg_group, row, col);
    }

    int grid_row(const QString &group_id) const
    {
        // Group ids are looked up in column 1, and a row number of 0 or less means no match.
        return grid_driver::row_of(*page.adg_group, 1, group_id);
    }

    QStringList grid_column(int col) const
    {
        return grid_driver::column(*page.adg_group, col);
    }

    QStringList shown() const
    {
        // The id, name and English name, in that order, matching the shape of the expected lists.
        return {page.e_subject_group_id->text(), page.e_subject_group_name->text(),
                page.e_subject_group_ename->text()};
    }

    // Columns of a group's row in the database.
    QStringList stored(const QString &group_id, const QString &columns) const
    {
        // The id is placed in the query unquoted, as a number. Only the first row is returned, and
        // value(0) yields an empty list when no row matches.
        return server.query(QStringLiteral("select %1 from velm_dbase..rule_subject_group where subject_group_id = %2")
                                .arg(columns, group_id))
            .rows.value(0);
    }

    QString group_count() const
    {
        // Counts only dep_id MA__, the unit of ma_class; the empty_class adds in the add test
        // store CE__ and do not touch this count.
        return server.column(QStringLiteral("select count(*) from velm_dbase..rule_subject_group where dep_id = 'MA__'"))
            .value(0);
    }

    QList<bool> buttons_enabled() const
    {
        // The order is add, update, delete, confirm, cancel: browsing enables the first three,
        // editing only the last two.
        return {page.grp_btn_add->isEnabled(), page.grp_btn_upd->isEnabled(), page.grp_btn_del->isEnabled(),
                page.grp_btn_sure->isEnabled(), page.grp_btn_cls->isEnabled()};
    }
    static inline const QList<bool> browse_buttons = {true, true, true, false, false};
    static inline const QList<bool> edit_buttons = {false, false, false, true, true};

    // Dialogs are not cleared here, so callers either check the 新增完成 notice or clear it
    // themselves.
    void add_group(const QString &name, const QString &ename)
    {
        page.grp_btn_add->click();
        page.e_subject_group_name->setText(name);
        page.e_subject_group_ename->setText(ename);
        page.grp_btn_sure->click();
    }

    SubjectGroupPage &page = *window.subject_group_page;
};

TEST_F(SubjectGroupPageTest, TheUnitLoadShowsTheGroupsInOrderAndTheNewestOneLocked)
{
    open_groups_of(ma_class);
    EXPECT_EQ(page.adg_group->Cells(0, 0), "課群/學群序號");
    EXPECT_EQ(page.adg_group->Cells(3, 0), "課群/學群英文");
    // Column 0 holds order values, column 1 ids and column 2 names.
    EXPECT_EQ(grid_column(0), (QStringList{"10", "20"}));
    EXPECT_EQ(grid_column(1), (QStringList{theory, applied}));
    EXPECT_EQ(grid_column(2), (QStringList{"理論課群", "應用課群"}));
    EXPECT_EQ(shown(), (QStringList{applied, "應用課群", "Applied Group"}));
    // e_group_ident shows 2, the same value as the grid row of the shown group.
    EXPECT_EQ(page.e_group_ident->text(), "2");
    EXPECT_EQ(page.adg_group->Row(), 2); // the grid follows the shown group
    EXPECT_TRUE(page.editor().loaded);
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_EQ(buttons_enabled(), browse_buttons);
    EXPECT_TRUE(page.e_subject_group_name->isReadOnly());
    // The id field is disabled even outside an edit, because ids are assigned by the page.
    EXPECT_FALSE(page.e_subject_group_id->isEnabled());
}

TEST_F(SubjectGroupPageTest, AUnitWithoutGroupsRefusesUpdateDeleteAndMoves)
{
    open_groups_of(empty_class);
    // A single row is only the header.
    EXPECT_EQ(page.adg_group->RowCount(), 1);
    EXPECT_FALSE(page.editor().loaded);
    // Every button is refused with a notice; the three reorder buttons share the same 目前無移動科目!!
    // text.
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
             page.grp_btn_upd, page.grp_btn_del, page.btn_group_upClick, page.btn_group_down, page.group_btn_save})
        button->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{"目前無修改資料!!", "目前無刪除資料!!", "目前無移動科目!!",
                                            "目前無移動科目!!", "目前無移動科目!!"}));
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
}

TEST_F(SubjectGroupPageTest, AnAddStoresTrimmedNamesOnceAndShowsTheNewGroup)
{
    open_groups_of(empty_class);
    struct Case {
        QString name, ename, stored_name, stored_ename, seq;
    };
    const Case cases[] = {
        {"  光學課群 ", " Optics Group  ", "光學課群", "Optics Group", "10"}, // the unit's first group
        {"Students' lab", "It's: applied", "Students' lab", "It's: applied", "20"},
    };
    // The second case holds apostrophes and a colon, which must be stored unchanged.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored_name.toStdString());
        dialogs.clear();
        add_group(c.name, c.ename);
        EXPECT_EQ(dialogs.texts(), QStringList{"新增完成!!"});
        const QString id = page.e_subject_group_id->text();
        EXPECT_TRUE(id.startsWith(QStringLiteral("11400010"))) << id.toStdString(); // year, then the counter
        EXPECT_EQ(stored(id, QStringLiteral("subject_group_name, subject_group_ename, group_seq, dep_id, depyr_code")),
                  (QStringList{c.stored_name, c.stored_ename, c.seq, "CE__", "3000114B0002"}));
        EXPECT_EQ(shown(), (QStringList{id, c.stored_name, c.stored_ename}));
        EXPECT_EQ(page.adg_group->Cells(2, grid_row(id)), c.stored_name);
        EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
        EXPECT_EQ(buttons_enabled(), browse_buttons);
    }
}

// Both names are checked trimmed: a name of spaces is no name.
TEST_F(SubjectGroupPageTest, AnEmptyNameIsRefusedWithItsNotice)
{
    open_groups_of(ma_class);
    const QString name_notice = QStringLiteral("請填寫 \"課程課群名稱\" !");
    const QString ename_notice = QStringLiteral("請填寫 \"課程課群英文\" !");
    struct Case {
        QString name, ename, notice;
    };
    const Case cases[] = {
        {"", "Group", name_notice},
        {"   ", "Group", name_notice},
        {"", "", name_notice},
        {"課群", "", ename_notice},
        {"課群", "  ", ename_notice},
    };
    // Add is armed once, and every refusal below must leave it armed for the next case.
    page.grp_btn_add->click();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + "|" + c.ename.toStdString());
        dialogs.clear();
        page.e_subject_group_name->setText(c.name);
        page.e_subject_group_ename->setText(c.ename);
        page.grp_btn_sure->click();
        EXPECT_EQ(dialogs.texts(), QStringList{c.notice});
        EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
        // The refusal trims only for the check; the field keeps the text as typed, spaces
        // included.
        EXPECT_EQ(page.e_subject_group_name->text(), c.name);
    }
    // Two groups remain, so none of the refused attempts stored a row.
    EXPECT_EQ(group_count(), "2");
}

TEST_F(SubjectGroupPageTest, AnUpdateRenamesAndKeepsOrderAndDates)
{
    open_groups_of(ma_class);
    double_click(grid_row(theory));
    ASSERT_EQ(shown(), (QStringList{theory, "理論課群", "Theory Group"}));
    page.grp_btn_upd->click();
    EXPECT_EQ(buttons_enabled(), edit_buttons);
    EXPECT_FALSE(page.e_subject_group_name->isReadOnly());
    page.e_subject_group_name->setText(QStringLiteral(" 基礎理論課群 "));
    page.e_subject_group_ename->setText(QStringLiteral("Theory's Group"));
    page.grp_btn_sure->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"修改完成!!"});
    // Both dates keep their seeded value, so a rename rewrites neither of them.
    EXPECT_EQ(stored(theory, QStringLiteral("subject_group_name, subject_group_ename, group_seq, create_date, "
                                            "update_date")),
              (QStringList{"基礎理論課群", "Theory's Group", "10", "2025-02-17 09:00:00.000",
                           "2025-02-17 09:00:00.000"}));
    EXPECT_EQ(shown(), (QStringList{theory, "基礎理論課群", "Theory's Group"}));
    // The renamed group keeps its place in the grid.
    EXPECT_EQ(grid_column(2), (QStringList{"基礎理論課群", "應用課群"}));
    EXPECT_EQ(buttons_enabled(), browse_buttons);
}

TEST_F(SubjectGroupPageTest, CancelPutsTheEditorBack)
{
    open_groups_of(ma_class);
    double_click(grid_row(theory));
    page.grp_btn_upd->click();
    page.e_subject_group_name->setText(QStringLiteral("typed"));
    page.grp_btn_cls->click();
    // Cancelling an update restores the stored values of the shown group.
    EXPECT_EQ(shown(), (QStringList{theory, "理論課群", "Theory Group"}));

    page.grp_btn_add->click();
    EXPECT_EQ(shown(), (QStringList{"", "", ""}));
    // An add clears all three fields and puts focus on the name.
    EXPECT_TRUE(page.e_subject_group_name->hasFocus());
    page.grp_btn_cls->click();
    EXPECT_EQ(shown(), (QStringList{applied, "應用課群", "Applied Group"})); // the newest group
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_EQ(group_count(), "2");
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(SubjectGroupPageTest, DoubleClicksShowAGroupOnlyWhileBrowsing)
{
    open_groups_of(ma_class);
    double_click(0);
    EXPECT_EQ(shown().value(0), applied); // the header row does nothing
    double_click(grid_row(theory));
    EXPECT_EQ(shown().value(0), theory);

    page.grp_btn_upd->click();
    double_click(grid_row(applied));
    // While Update is armed a double-click is refused with a notice, and the shown group and the
    // mode stay.
    EXPECT_EQ(dialogs.texts(), QStringList{"目前正在編緝中，請按『確定』編緝或『取消』編緝"});
    EXPECT_EQ(shown().value(0), theory);
    EXPECT_EQ(page.editor().mode(), RecordEditor::Update);
}

// Assignments in any unit keep a group; the refusal leaves the page browsing.
TEST_F(SubjectGroupPageTest, AGroupInUseIsNotDeleted)
{
    open_groups_of(ma_class);
    double_click(grid_row(theory));
    page.grp_btn_del->click();
    // The notice names the group twice; the page does not enter Delete mode.
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("課規科目明細已維護『理論課群』資料，不可刪除!!\n\r若想刪除『理論課群』，\n\r"
                                         "請先刪除課規『理論課群』的相關科目明細!!")});
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_EQ(buttons_enabled(), browse_buttons);
    dialogs.clear();
    double_click(grid_row(applied));
    // After the refusal, double-clicks work again without a notice, because the page is still
    // browsing.
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(shown().value(0), applied);
    EXPECT_EQ(group_count(), "2");
}

TEST_F(SubjectGroupPageTest, DeleteAsksAndOnYesShowsTheNewestRemainingGroup)
{
    // Clearing every assignment leaves no group in use, so the delete below is allowed.
    server.query(QStringLiteral("delete from velm_dbase..rule_program_subject_group"));
    open_groups_of(ma_class);
    add_group(QStringLiteral("第三課群"), QStringLiteral("Third"));
    const QString third = page.e_subject_group_id->text();
    double_click(grid_row(applied));
    dialogs.clear();

    page.grp_btn_del->click();
    EXPECT_EQ(page.editor().mode(), RecordEditor::Delete);
    // Delete mode enables only 確定 and 取消 and keeps the fields read-only.
    EXPECT_EQ(buttons_enabled(), edit_buttons);
    EXPECT_TRUE(page.e_subject_group_name->isReadOnly());
    // The queued answer makes the question dialog return no.
    dialogs.answer({false});
    page.grp_btn_sure->click();
    // Only the question appears, without a completion notice, and the count of 3 confirms nothing
    // was removed.
    EXPECT_EQ(dialogs.shown(), (QList<DialogsRecorder::Shown>{{Kind::Question, "確定要刪除『應用課群』資料嗎??"}}));
    EXPECT_EQ(group_count(), "3");
    EXPECT_EQ(shown().value(0), applied);
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);

    dialogs.clear();
    page.grp_btn_del->click();
    // Answering yes removes the group and shows 刪除完成.
    dialogs.answer({true});
    page.grp_btn_sure->click();
    EXPECT_EQ(dialogs.shown(), (QList<DialogsRecorder::Shown>{{Kind::Question, "確定要刪除『應用課群』資料嗎??"},
                                                              {Kind::Information, "刪除完成"}}));
    EXPECT_EQ(grid_column(1), (QStringList{theory, third}));
    EXPECT_EQ(shown(), (QStringList{third, "第三課群", "Third"})); // the largest id, not the neighbour
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
}

// Column 0 keeps the old numbers until the order is saved; the next add
// takes the largest order value + 10.
TEST_F(SubjectGroupPageTest, TheReorderBarMovesRowsAndSavesTheOrder)
{
    open_groups_of(ma_class);
    add_group(QStringLiteral("第三課群"), QStringLiteral("Third"));
    const QString third = page.e_subject_group_id->text();
    dialogs.clear();

    // SetRow selects the row for the reorder buttons.
    page.adg_group->SetRow(grid_row(third));
    page.btn_group_upClick->click();
    page.btn_group_upClick->click();
    page.btn_group_upClick->click(); // already at the top
    // The row moves to the top, but column 0 keeps the values 10, 20, 30 in place, so the numbers
    // no longer belong to the same ids.
    EXPECT_EQ(grid_column(0), (QStringList{"10", "20", "30"}));
    EXPECT_EQ(grid_column(1), (QStringList{third, theory, applied}));
    // The selection follows the moved group to row 1.
    EXPECT_EQ(page.adg_group->Row(), 1);
    page.btn_group_down->click();
    EXPECT_EQ(grid_column(1), (QStringList{theory, third, applied}));
    EXPECT_EQ(stored(third, QStringLiteral("group_seq")), QStringList{"30"}); // nothing written yet

    page.group_btn_save->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"存檔成功!!"});
    EXPECT_EQ(grid_column(1), (QStringList{theory, third, applied}));
    // Saving stores the grid order: theory gets 10, third 20 and applied 30.
    EXPECT_EQ(grid_column(0), (QStringList{"10", "20", "30"}));
    // Applied keeps 30, and its update date keeps the seeded value, so the save leaves dates
    // alone.
    EXPECT_EQ(stored(applied, QStringLiteral("group_seq, update_date")),
              (QStringList{"30", "2025-02-17 09:00:00.000"}));

    add_group(QStringLiteral("第四課群"), QStringLiteral("Fourth"));
    // The largest stored order is 30, so the next add takes 30 + 10 = 40.
    EXPECT_EQ(stored(page.e_subject_group_id->text(), QStringLiteral("group_seq")), QStringList{"40"});
}

// A group another user deleted meanwhile is neither renamed nor reported done.
TEST_F(SubjectGroupPageTest, AnUpdateThatFindsNoRowSaysSo)
{
    open_groups_of(ma_class);
    // Update is armed on the shown group, applied, before its row is removed in the database.
    page.grp_btn_upd->click();
    server.query(QStringLiteral("delete from velm_dbase..rule_subject_group where subject_group_id = 1140000402"));
    page.e_subject_group_name->setText(QStringLiteral("新名"));
    page.grp_btn_sure->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"資料未更新，請重新查詢!!"});
    // Mode stays Update, so the user can still cancel.
    EXPECT_EQ(page.editor().mode(), RecordEditor::Update);
}

} // namespace
