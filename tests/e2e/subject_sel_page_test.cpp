/*
 * End-to-end tests of the 科目N選M page, which edits sets that each belong to one program, list
 * subjects chosen from that program, and store N, M and a least-credit number as one master row
 * plus one detail row per subject. Each test opens a class unit, drives the page through its add,
 * update, delete, 確定 and cancel buttons, grid clicks, list double-clicks and keys, then checks
 * three things: the widgets and the editor's mode, the dialogs the recorder captured, and the rows
 * that server queries read back. Calls follow a fixed order: open_sets_of first, then show_set or
 * a button, then sure. Replies to questions are queued with dialogs.answer before the step that
 * asks them.
 */
#include "tests/e2e/rules_fixture.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/common/tab_pages.h"
#include "workspace/rules/subject_sel_page.h"
#include "workspace/subjects/subject_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace rules_fixture;
using Kind = DialogsRecorder::Kind;
using Shown = DialogsRecorder::Shown;


// Program entries as the program box lists them, system number then name after a colon;
// choose_program matches the whole text.
const QString math_core = QStringLiteral("1140000003:數學核心學程");
const QString physics_core = QStringLiteral("1140000013:物理核心學程");

// Notice raised by a grid click while an edit is open, as checked in the delete test.
const QString editing = QStringLiteral("目前正在編緝中，請按『確定』編緝或『取消』編緝");
// Shared by the refusal cases where M equals or exceeds N, and by the Delete-key case where N
// falls to 1 while M stays 1.
const QString m_not_below_n = QStringLiteral("選M不可『大於』或『等於』科目N選!!");

// Column of the subject page's grid matched against a subject's system number by
// subject_grid_rule.
constexpr int subject_grid_sysno = 16;
// Column of the same grid read back as the subject's N選M text.
constexpr int subject_grid_n_choose_m = 8;

// The page 科目N選M of a class chosen in the tree of 114.
class SubjectSelPageTest : public WorkspaceTest {
protected:
    // Bound once to the window's page; every helper reaches the widgets through it.
    SubjectSelPage &page = *window.subject_sel_page;

    // Opens the unit, then the outer tab and then the inner tab, and clears the dialogs last so a
    // test sees only dialogs from its own steps.
    void open_sets_of(const QStringList &path)
    {
        open_unit(path);
        activate_tab(window.Tab_bs);
        activate_tab(window.Tab_bs_subjsel);
        dialogs.clear();
    }

    // Row 0 holds the header texts, as the first test compares.
    QStringList grid_row(int row) const
    {
        return grid_driver::row_cells(*page.adg_subjsel, row);
    }

    // A mouse click on a row of the set grid (row 0 is the header).
    void click_grid(int row)
    {
        // The header is reached by emitting the grid's ClickCell signal for cell 0,0; the header
        // test expects this to change nothing.
        if (row == 0) {
            emit page.adg_subjsel->ClickCell(0, 0);
            return;
        }
        grid_driver::click_cell(*page.adg_subjsel, row, 0);
    }
    // The grid row of a set, 0 when none.
    int row_of(const QString &selmas_id) const
    {
        // Column 3 is the 系統碼 column of the header, so set ids are matched there.
        return grid_driver::row_of(*page.adg_subjsel, 3, selmas_id);
    }
    void show_set(const QString &selmas_id)
    {
        const int row = row_of(selmas_id);
        // An ASSERT failing inside a helper returns only from the helper, so the calling test goes
        // on and reports its own failures too.
        ASSERT_GT(row, 0) << selmas_id.toStdString();
        click_grid(row);
    }

    // The user chooses a program in the editor's list.
    void choose_program(const QString &program)
    {
        // findText matches the whole text exactly by default, so the argument must carry both
        // number and name.
        QComboBox *box = page.cmb_program_sel;
        const int index = box->findText(program);
        ASSERT_GE(index, 0) << program.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt raises only for user choices, so the
        // signal is emitted by hand to reach the page as a user choice would.
        emit box->activated(index);
    }

    // Adding the colon keeps a number from matching a longer number that starts with the same
    // digits; a match count other than one yields null, so a duplicate entry fails just as a
    // missing one does.
    static QListWidgetItem *item_starting(QListWidget *list, const QString &sysno)
    {
        const QList<QListWidgetItem *> found = list->findItems(sysno + u':', Qt::MatchStartsWith);
        return found.size() == 1 ? found.first() : nullptr;
    }
    // A mouse double-click on a subject of a list.
    void double_click(QListWidget *list, const QString &sysno)
    {
        // Fails the helper when the subject is not listed exactly once.
        QListWidgetItem *item = item_starting(list, sysno);
        ASSERT_NE(item, nullptr) << sysno.toStdString();
        // Qualified because the member of the same name hides the namespace function inside the
        // class.
        rules_fixture::double_click(list, item);
    }
    void select_chosen(const QString &sysno)
    {
        // Selects without a click; the Delete-key test shows e_subjnm following such a selection.
        QListWidgetItem *item = item_starting(page.list_subj_nm, sysno);
        ASSERT_NE(item, nullptr) << sysno.toStdString();
        page.list_subj_nm->setCurrentItem(item);
    }

    // All three fields are written on every call, so each refusal case starts from its own values
    // and not from what the previous case left.
    void type_set(const QString &n, const QString &m, const QString &credit)
    {
        page.e_subjsel_n->setText(n);
        page.e_subjsel_m->setText(m);
        page.e_subjsel_credit->setText(credit);
    }
    // Clearing first leaves only the dialogs raised by 確定 in the recorder; replies queued with
    // dialogs.answer survive the clear, as the delete tests rely on.
    void sure()
    {
        dialogs.clear();
        page.sel_btn_sure->click();
    }

    // A set as id|program|n|m|credits, empty when it is not stored.
    QString stored_set(const QString &selmas_id) const
    {
        // With no row, rows.value(0) is an empty list and the join gives an empty string; with a
        // row the fields come out in select order, e.g. 1140000304|1140000003|2|0|3.
        return server.query(QStringLiteral("select subject_selmas_id, program_id, subject_n, subject_m, least_credit "
                                           "from velm_dbase..rule_subject_selmas where subject_selmas_id = %1")
                                .arg(selmas_id))
            .rows.value(0)
            .join(u'|');
    }
    QStringList stored_subjects(const QString &selmas_id) const
    {
        // Ordered by subject number so comparisons do not depend on the order the rows were
        // written.
        return server.column(QStringLiteral("select subject_sysno from velm_dbase..rule_subject_seldet "
                                            "where subject_selmas_id = %1 order by subject_sysno")
                                 .arg(selmas_id));
    }
    QString set_count() const
    {
        // The count comes back as text; the refusal tests compare it with 5, the number of sets
        // stored before any test adds one.
        return server.column(QStringLiteral("select count(*) from velm_dbase..rule_subject_selmas")).value(0);
    }

    QList<bool> buttons() const
    {
        // Order is add, update, delete, 確定, cancel, the same order as the two patterns below.
        return {page.sel_btn_add->isEnabled(), page.sel_btn_upd->isEnabled(), page.sel_btn_del->isEnabled(),
                page.sel_btn_sure->isEnabled(), page.sel_btn_cls->isEnabled()};
    }
    // Browsing enables the three action buttons and disables 確定 and cancel; editing is the exact
    // reverse.
    static inline const QList<bool> browse_buttons = {true, true, true, false, false};
    static inline const QList<bool> edit_buttons = {false, false, false, true, true};

    // The N選M cell of a subject in the subject grid, or "(none)" when the grid has no such row.
    QString subject_grid_rule(const QString &sysno) const
    {
        // Row 0 is the header, so the scan starts at row 1; the first matching row wins.
        const StringGrid &grid = *window.subject_page->adg_bs_det;
        for (int row = 1; row < grid.RowCount(); ++row)
            if (grid.Cells(subject_grid_sysno, row) == sysno)
                return grid.Cells(subject_grid_n_choose_m, row);
        // A marker distinct from an empty cell, so an empty result in a test means the subject's
        // row exists and carries no rule.
        return QStringLiteral("(none)");
    }

    // 新增 in the physics class with its core program and two free subjects chosen.
    void start_physics_add()
    {
        // The two subjects chosen belong to no other set, so they raise no dialog, and N then
        // reads 2, taken from the count of chosen subjects.
        open_sets_of(ph_class);
        page.sel_btn_add->click();
        choose_program(physics_core);
        double_click(page.list_subj, QStringLiteral("1140000121"));
        double_click(page.list_subj, QStringLiteral("1140000122"));
        // Clears anything raised while choosing, so the first 確定 of a caller sees only its own
        // dialog.
        dialogs.clear();
    }
};

// Without sets the grid holds the header alone, nothing is loaded, and update and delete each
// raise a notice instead of opening the editor.
TEST_F(SubjectSelPageTest, UnitWithoutSetsShowsTheHeaderAloneAndRefusesUpdateAndDelete)
{
    open_sets_of(se_class);
    EXPECT_EQ(page.adg_subjsel->RowCount(), 1);
    EXPECT_EQ(grid_row(0), QStringList({"學程名稱", "科目n選m", "至少需修習學分", "系統碼", "學程代碼"}));
    EXPECT_FALSE(page.editor().loaded);
    EXPECT_EQ(page.list_subj_nm->count(), 0);
    page.sel_btn_upd->click();
    page.sel_btn_del->click();
    EXPECT_EQ(dialogs.texts(), QStringList({"目前無修改資料!!", "目前無刪除資料!!"}));
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_EQ(buttons(), browse_buttons);
}

TEST_F(SubjectSelPageTest, LoadListsTheUnitsSetsInProgramOrderAndShowsTheNewest)
{
    open_sets_of(ma_class);
    ASSERT_EQ(page.adg_subjsel->RowCount(), 3);
    EXPECT_EQ(grid_row(1), QStringList({"數學核心學程", "2選0", "3", "1140000304", "1140000003"}));
    EXPECT_EQ(grid_row(2), QStringList({"統計學程", "3選2", "5.5", "1140000301", "1140000005"}));

    // After loading, the editor holds set 1140000304 in browse mode: program fixed, N read-only,
    // the whole-program group shown and the chosen-subject panel hidden.
    EXPECT_EQ(page.cmb_program_sel->currentText(), math_core);
    EXPECT_EQ(page.e_sel_no->text(), "1140000304");
    EXPECT_EQ(page.e_subjsel_n->text(), "2");
    EXPECT_EQ(page.e_subjsel_m->text(), "0");
    EXPECT_EQ(page.e_subjsel_credit->text(), "3");
    EXPECT_EQ(items_of(page.list_subj_nm), QStringList({"1140000104:高等微積分[MA2001]", "1140000105:機率論[MA2002]"}));
    EXPECT_TRUE(page.editor().loaded);
    EXPECT_FALSE(page.cmb_program_sel->isEnabled());
    EXPECT_TRUE(page.e_subjsel_n->isReadOnly());
    EXPECT_TRUE(page.grp_subjsel_all->isVisible());
    EXPECT_FALSE(page.p_subj_nm->isVisible());
    // isVisibleTo checks visibility relative to the page, so the result does not depend on the
    // window being on screen.
    EXPECT_FALSE(page.e_sel_no->isVisibleTo(&page));

    // A click shows the set of its row, a code-less subject without brackets.
    show_set(QStringLiteral("1140000301"));
    EXPECT_EQ(page.cmb_program_sel->currentText(), statistics);
    EXPECT_EQ(items_of(page.list_subj_nm),
              QStringList({"1140000105:機率論[MA2002]", "1140000106:數理統計", "1140000107:迴歸分析[MA@001]"}));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// An add opens with an empty key and empty chosen list, swaps the visible panel and frees the
// program box.
TEST_F(SubjectSelPageTest, AddListsTheChosenProgramsSubjectsAndStoresTheSetUnderANewKey)
{
    open_sets_of(ph_class);
    page.sel_btn_add->click();
    EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
    EXPECT_EQ(buttons(), edit_buttons);
    EXPECT_TRUE(page.p_subj_nm->isVisible());
    EXPECT_FALSE(page.grp_subjsel_all->isVisible());
    EXPECT_TRUE(page.cmb_program_sel->isEnabled());
    EXPECT_EQ(page.e_sel_no->text(), "");
    EXPECT_EQ(page.list_subj_nm->count(), 0);
    // The program of the set shown last is still chosen: its subjects are listed at once.
    EXPECT_EQ(page.cmb_program_sel->currentText(), physics_core);
    // Eleven subjects of the physics core program are offered for choosing.
    EXPECT_EQ(page.list_subj->count(), 11);

    // A subject of another set of the program, then one chosen twice.
    double_click(page.list_subj, QStringLiteral("1140000124"));
    double_click(page.list_subj, QStringLiteral("1140000121"));
    double_click(page.list_subj, QStringLiteral("1140000121"));
    double_click(page.list_subj, QStringLiteral("1140000122"));
    EXPECT_EQ(dialogs.texts(), QStringList({"同學程科目N選M組合的科目不可重複，請確認N選M組合科目!!",
                                            "1140000121:普通物理實驗[PH1001]重複選項，請確認!!"}));
    EXPECT_EQ(items_of(page.list_subj_nm),
              QStringList({"1140000121:普通物理實驗[PH1001]", "1140000122:力學(一)[PH1002]"}));
    EXPECT_EQ(page.e_subjsel_n->text(), "2");

    page.e_subjsel_m->setText(QStringLiteral("1"));
    // A full-width digit is accepted for credits and stored as 3, as the next checks show.
    page.e_subjsel_credit->setText(QStringLiteral("３"));
    sure();
    EXPECT_EQ(dialogs.shown(), QList<Shown>({{Kind::Notice, "新增完成!!"}}));
    EXPECT_EQ(stored_set(first_new_key), first_new_key + "|1140000013|2|1|3");
    EXPECT_EQ(stored_subjects(first_new_key), QStringList({"1140000121", "1140000122"}));
    const int row = row_of(first_new_key);
    ASSERT_GT(row, 0);
    EXPECT_EQ(grid_row(row), QStringList({"物理核心學程", "2選1", "3", first_new_key, "1140000013"}));
    // The new set is shown, the editor browses and the subject grid shows the set's program.
    EXPECT_EQ(page.e_sel_no->text(), first_new_key);
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_EQ(buttons(), browse_buttons);
    EXPECT_FALSE(page.p_subj_nm->isVisible());
    EXPECT_TRUE(page.grp_subjsel_all->isVisible());
    EXPECT_EQ(subject_grid_rule("1140000121"), "2選1");
    // 1140000124 belongs to set 1140000305, itself stored as 2選1, so this shows the grid listing
    // the program's other sets as well.
    EXPECT_EQ(subject_grid_rule("1140000124"), "2選1");
}

TEST_F(SubjectSelPageTest, ChangingTheProgramDuringAnAddRelistsItsSubjectsAndKeepsTheChosenOnes)
{
    start_physics_add();
    // Clearing the program with an activation raises the choose-a-program notice and empties the
    // offered list, yet the two chosen subjects stay.
    page.cmb_program_sel->setCurrentIndex(-1);
    emit page.cmb_program_sel->activated(-1);
    EXPECT_EQ(dialogs.texts(), QStringList({"請點選『學程分類』!!"}));
    EXPECT_EQ(page.list_subj->count(), 0);
    EXPECT_EQ(page.list_subj_nm->count(), 2);
}

// Every case runs against the same open add; each must leave the mode Add, the two chosen subjects
// in place and the stored count at 5.
TEST_F(SubjectSelPageTest, RefusalsLeaveTheEditorAsItWasAndSendNothing)
{
    const struct {
        const char *what;
        const char *n, *m, *credit;
        Shown shown;
    } cases[] = {
        {"N empty", "", "1", "3", {Kind::Notice, "請填寫『N選』!!"}},
        {"M empty", "2", "", "3", {Kind::Notice, "請填寫『選M』!!"}},
        {"credits empty", "2", "1", "", {Kind::Notice, "請填寫『至少需修習幾學分』!!"}},
        {"M equal to N", "2", "2", "3", {Kind::Notice, m_not_below_n}},
        {"M above N", "2", "3", "3", {Kind::Notice, m_not_below_n}},
        {"M negative", "2", "-1", "3", {Kind::Notice, "『選M』不可為負數!!"}},
        {"N negative", "-2", "0", "3", {Kind::Notice, "『N選』不可為負數!!"}},
        {"credits not a number", "2", "1", "3a", {Kind::Notice, "『至少需修習幾學分』須為數字，請確認!!"}},
        {"N not a number", "2.5", "1", "3", {Kind::Error, "'2.5' is not a valid integer value"}},
        {"screened", "2", "1", "3--", {Kind::Notice, "中斷執行!輸入資料有安全疑慮!!"}},
    };
    start_physics_add();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        type_set(QString::fromUtf8(c.n), QString::fromUtf8(c.m), QString::fromUtf8(c.credit));
        sure();
        EXPECT_EQ(dialogs.shown(), QList<Shown>({c.shown}));
        EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
        EXPECT_EQ(page.list_subj_nm->count(), 2);
        // A non-integer N raises an error dialog with a conversion message rather than a notice,
        // and credits containing -- are refused by a screening notice before anything is written.
        EXPECT_EQ(set_count(), "5");
    }
    // M 0 is a credits-only set.
    type_set(QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("4"));
    sure();
    EXPECT_EQ(stored_set(first_new_key), first_new_key + "|1140000013|2|0|4");
}

TEST_F(SubjectSelPageTest, AddWithoutAProgramStopsAtSure)
{
    open_sets_of(se_class);
    // With no program chosen the add still opens with a notice, and 確定 then refuses with the same
    // notice without storing a set.
    page.cmb_program_sel->setCurrentIndex(-1);
    page.sel_btn_add->click();
    EXPECT_EQ(dialogs.texts(), QStringList({"請點選『學程分類』!!"}));
    EXPECT_EQ(page.editor().mode(), RecordEditor::Add); // the editor opens all the same
    type_set(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("3"));
    sure();
    EXPECT_EQ(dialogs.texts(), QStringList({"請點選『學程分類』!!"}));
    EXPECT_EQ(page.editor().mode(), RecordEditor::Add);
    EXPECT_EQ(set_count(), "5");
}

// Update keeps the program box fixed but opens N for editing and offers the program's subjects
// again.
TEST_F(SubjectSelPageTest, UpdateWritesTheNumbersAndAddsOnlyTheMissingSubjects)
{
    open_sets_of(ph_class);
    show_set(QStringLiteral("1140000302"));
    page.sel_btn_upd->click();
    EXPECT_EQ(page.editor().mode(), RecordEditor::Update);
    EXPECT_FALSE(page.cmb_program_sel->isEnabled()); // a set keeps its program
    EXPECT_FALSE(page.e_subjsel_n->isReadOnly());
    EXPECT_EQ(page.list_subj->count(), 11);
    // A subject the set stores already counts as a subject of another set.
    double_click(page.list_subj, QStringLiteral("1140000126"));
    EXPECT_EQ(dialogs.texts(), QStringList({"同學程科目N選M組合的科目不可重複，請確認N選M組合科目!!"}));
    // Three stored subjects plus 1140000127 make N 4.
    double_click(page.list_subj, QStringLiteral("1140000127"));
    EXPECT_EQ(page.e_subjsel_n->text(), "4");
    page.e_subjsel_credit->setText(QStringLiteral("4.5"));
    sure();

    EXPECT_EQ(dialogs.shown(), QList<Shown>({{Kind::Notice, "修改完成!!"}}));
    EXPECT_EQ(stored_set("1140000302"), "1140000302|1140000013|4|1|4.5");
    EXPECT_EQ(stored_subjects("1140000302"), QStringList({"1140000126", "1140000127", "1140000128", "1140000129"}));
    // The three earlier detail rows keep their creation time, so only the missing subject was
    // inserted; the master row's update time must change.
    EXPECT_EQ(server.column("select count(*) from velm_dbase..rule_subject_seldet where subject_selmas_id = 1140000302 "
                            "and create_date = '2025-02-17 09:00:00'"),
              QStringList({"3"}));
    EXPECT_NE(server.column("select update_date from velm_dbase..rule_subject_selmas where subject_selmas_id = 1140000302"),
              QStringList({"2025-02-17 09:00:00.000"}));
    EXPECT_EQ(grid_row(row_of("1140000302")), QStringList({"物理核心學程", "4選1", "4.5", "1140000302", "1140000013"}));
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_EQ(subject_grid_rule("1140000127"), "4選1");
}

TEST_F(SubjectSelPageTest, CancelPutsTheUpdatedSetBackAndAnAddShowsTheSetAgain)
{
    open_sets_of(ma_class);
    // Cancel after typing puts back the stored numbers of the update.
    page.sel_btn_upd->click();
    type_set(QStringLiteral("9"), QStringLiteral("8"), QStringLiteral("7"));
    page.sel_btn_cls->click();
    EXPECT_EQ(page.e_subjsel_n->text(), "2");
    EXPECT_EQ(page.e_subjsel_credit->text(), "3");
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_TRUE(page.grp_subjsel_all->isVisible());

    // Cancelling an add shows again the set that was shown before it, and nothing stored changes.
    page.sel_btn_add->click();
    page.sel_btn_cls->click();
    EXPECT_EQ(page.e_sel_no->text(), "1140000304");
    EXPECT_EQ(page.list_subj_nm->count(), 2);
    EXPECT_TRUE(page.editor().loaded);
    EXPECT_EQ(stored_set("1140000304"), "1140000304|1140000003|2|0|3");
}

TEST_F(SubjectSelPageTest, DeleteKeyDuringAnUpdateRemovesTheStoredSubjectAtOnce)
{
    open_sets_of(ph_class);
    show_set(QStringLiteral("1140000305"));
    // Browsing, every key asks for an edit first.
    select_chosen(QStringLiteral("1140000125"));
    // In browse mode the Delete key only asks for an edit to be opened first.
    QTest::keyClick(page.list_subj_nm, Qt::Key_Delete);
    EXPECT_EQ(dialogs.texts(), QStringList({"請先點選新增、修改編輯狀態!!"}));

    page.sel_btn_upd->click();
    dialogs.clear();
    // The name follows the selection, also moved with the keyboard.
    select_chosen(QStringLiteral("1140000124"));
    // Moving down from 1140000124 selects 1140000125, and the name field follows.
    QTest::keyClick(page.list_subj_nm, Qt::Key_Down);
    EXPECT_EQ(page.e_subjnm->text(), "1140000125:電磁學(二)[PH2004]");
    // The first Delete is declined and removes nothing; the second is accepted, deletes the stored
    // detail row at once, leaves N at 1 and then raises the M-not-below-N notice because M is
    // still 1.
    dialogs.answer({false, true});
    QTest::keyClick(page.list_subj_nm, Qt::Key_Delete);
    EXPECT_EQ(stored_subjects("1140000305").size(), 2);
    QTest::keyClick(page.list_subj_nm, Qt::Key_Delete);
    EXPECT_EQ(dialogs.shown(), QList<Shown>({{Kind::Question, "確定於修改中刪除『1140000125:電磁學(二)[PH2004]』之科目?"},
                                             {Kind::Question, "確定於修改中刪除『1140000125:電磁學(二)[PH2004]』之科目?"},
                                             {Kind::Notice, m_not_below_n}}));
    EXPECT_EQ(stored_subjects("1140000305"), QStringList({"1140000124"}));
    EXPECT_EQ(page.e_subjsel_n->text(), "1");
    // The stored N changes only with 確定; M 0 then makes a credits-only set of one subject.
    EXPECT_EQ(stored_set("1140000305"), "1140000305|1140000013|2|1|3");
    page.e_subjsel_m->setText(QStringLiteral("0"));
    sure();
    EXPECT_EQ(stored_set("1140000305"), "1140000305|1140000013|1|0|3");
}

TEST_F(SubjectSelPageTest, DeleteButtonRemovesTheNamedSubjectOnlyThenSaves)
{
    open_sets_of(ph_class);
    show_set(QStringLiteral("1140000302"));
    page.sel_btn_upd->click();
    select_chosen(QStringLiteral("1140000126"));
    // The field names another subject than the one selected.
    page.e_subjnm->setText(QStringLiteral("1140000129:統計力學[PH3002]"));
    dialogs.answer({true});
    dialogs.clear();
    page.btn_del_nm->click();
    // After the accepted question it saves at once: N is written as 2, the count left, and the
    // editor returns to browse with an empty name field.
    EXPECT_EQ(dialogs.texts(), QStringList({"確定於修改中刪除『1140000129:統計力學[PH3002]』之科目?", "修改完成!!"}));
    EXPECT_EQ(stored_subjects("1140000302"), QStringList({"1140000126", "1140000128"}));
    EXPECT_EQ(stored_set("1140000302"), "1140000302|1140000013|2|1|3");
    EXPECT_EQ(page.e_subjnm->text(), "");
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);

    // A name no listed subject has, and no name at all.
    page.sel_btn_upd->click();
    dialogs.clear();
    page.e_subjnm->setText(QStringLiteral("1140000999:無此科目"));
    page.btn_del_nm->click();
    page.e_subjnm->clear();
    page.btn_del_nm->click();
    EXPECT_EQ(dialogs.texts(), QStringList({"請點選欲刪除之科目!!", "請點選欲刪除之科目!!"}));
    EXPECT_EQ(page.list_subj_nm->count(), 2);
}

TEST_F(SubjectSelPageTest, DeleteRemovesTheSetWithAllItsSubjects)
{
    open_sets_of(ma_class);
    show_set(QStringLiteral("1140000301"));
    // A subject dropped from the list before 刪除 goes with the set all the same.
    double_click(page.list_subj_nm, QStringLiteral("1140000106"));
    EXPECT_EQ(page.list_subj_nm->count(), 2);
    page.sel_btn_del->click();
    EXPECT_EQ(page.editor().mode(), RecordEditor::Delete);
    EXPECT_EQ(buttons(), edit_buttons);
    EXPECT_TRUE(page.grp_subjsel_all->isVisible());

    // Clicks in the grid wait for the edit to end.
    dialogs.clear();
    // A grid click during the delete raises the editing notice and keeps the shown set.
    click_grid(1);
    EXPECT_EQ(dialogs.texts(), QStringList({editing}));
    EXPECT_EQ(page.e_sel_no->text(), "1140000301");

    // Declining the question returns to browse and keeps the set.
    dialogs.answer({false});
    sure();
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_EQ(stored_set("1140000301"), "1140000301|1140000005|3|2|5.5");

    page.sel_btn_del->click();
    // Accepting removes the master row and all three detail rows, including the subject dropped
    // from the list, then the newest remaining set is shown and 1140000106 loses its rule.
    dialogs.answer({true});
    sure();
    EXPECT_EQ(dialogs.shown(),
              QList<Shown>({{Kind::Question, "確定要刪除『系統編號:1140000301" + statistics + "3選2組合及此組合下所有的科目』資料嗎??"},
                            {Kind::Information, "刪除完成!!"}}));
    EXPECT_EQ(stored_set("1140000301"), "");
    EXPECT_TRUE(stored_subjects("1140000301").isEmpty());
    EXPECT_EQ(page.adg_subjsel->RowCount(), 2);
    EXPECT_EQ(page.e_sel_no->text(), "1140000304"); // the newest remaining set
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
    EXPECT_EQ(subject_grid_rule("1140000106"), "");
}

TEST_F(SubjectSelPageTest, DeletingTheUnitsLastSetLeavesTheHeaderAndNothingLoaded)
{
    // The engineering unit has a single set, 1140000303.
    open_sets_of({QStringLiteral("工學院"), QStringLiteral("工學院學士班")});
    ASSERT_EQ(page.e_sel_no->text(), "1140000303");
    page.sel_btn_del->click();
    dialogs.answer({true});
    sure();
    EXPECT_EQ(page.adg_subjsel->RowCount(), 1);
    EXPECT_EQ(page.list_subj_nm->count(), 0);
    // After its last set goes, the grid holds the header alone, nothing counts as loaded and
    // update is refused, while the fields still show the deleted set.
    EXPECT_EQ(page.e_sel_no->text(), "1140000303"); // the texts of the deleted set stay
    EXPECT_FALSE(page.editor().loaded);
    // The subject grid shows the deleted set's program without the rule.
    EXPECT_EQ(subject_grid_rule("1140000136"), "");
    dialogs.clear();
    page.sel_btn_upd->click();
    EXPECT_EQ(dialogs.texts(), QStringList({"目前無修改資料!!"}));
}

TEST_F(SubjectSelPageTest, DeleteThatRolledBackIsReportedAsAFailure)
{
    open_sets_of(ma_class);
    show_set(QStringLiteral("1140000301"));
    page.sel_btn_del->click();
    // Another user moves the set to another program meanwhile.
    server.query(QStringLiteral("update velm_dbase..rule_subject_selmas set program_id = 1140000003 "
                                "where subject_selmas_id = 1140000301"));
    dialogs.answer({true});
    sure();
    EXPECT_EQ(dialogs.texts(DialogsRecorder::Kind::Notice), QStringList({"刪除失敗，資料未刪除，請重新查詢!!"}));
    EXPECT_TRUE(dialogs.texts(DialogsRecorder::Kind::Information).isEmpty());
    EXPECT_EQ(stored_subjects("1140000301"), QStringList({"1140000105", "1140000106", "1140000107"}));
    EXPECT_EQ(page.editor().mode(), RecordEditor::Browse);
}

TEST_F(SubjectSelPageTest, UpdateAndDeleteKeepTheSetsProgramWhenTheProgramListIsRefilled)
{
    open_sets_of(ma_class);
    show_set(QStringLiteral("1140000301"));
    page.sel_btn_upd->click();
    // Refilling the program list clears the box without any dialog, yet the update and the later
    // delete still act on the set's own program 1140000005.
    window.load_program_grid(); // the program page saved meanwhile: the list starts with no program chosen
    EXPECT_EQ(page.cmb_program_sel->currentText(), "");
    EXPECT_TRUE(dialogs.shown().isEmpty()); // a refill is no choice of the user's
    page.e_subjsel_credit->setText(QStringLiteral("6"));
    sure();
    EXPECT_EQ(dialogs.texts(), QStringList({"修改完成!!"}));
    EXPECT_EQ(stored_set("1140000301"), "1140000301|1140000005|3|2|6");

    page.sel_btn_del->click();
    window.load_program_grid();
    dialogs.answer({true});
    sure();
    EXPECT_EQ(dialogs.texts(DialogsRecorder::Kind::Information), QStringList({"刪除完成!!"}));
    EXPECT_EQ(stored_set("1140000301"), "");
}

TEST_F(SubjectSelPageTest, UpdateOfASetDeletedMeanwhileWritesNoSubjectRows)
{
    open_sets_of(ph_class);
    show_set(QStringLiteral("1140000305"));
    page.sel_btn_upd->click();
    // The set and its subjects are deleted on the server before 確定; the update then reports that
    // nothing was updated, writes no row for the newly added 1140000123 and leaves nothing loaded.
    double_click(page.list_subj, QStringLiteral("1140000123"));
    server.query(QStringLiteral("delete from velm_dbase..rule_subject_seldet where subject_selmas_id = 1140000305 "
                                "delete from velm_dbase..rule_subject_selmas where subject_selmas_id = 1140000305"));
    page.e_subjsel_m->setText(QStringLiteral("1"));
    sure();
    EXPECT_EQ(dialogs.texts(), QStringList({"資料未更新，請重新查詢!!"}));
    EXPECT_TRUE(stored_subjects("1140000305").isEmpty());
    EXPECT_FALSE(page.editor().loaded);
}

TEST_F(SubjectSelPageTest, GridHeaderClickDoesNothingAndLogOutEmptiesTheEditor)
{
    open_sets_of(ma_class);
    // A header click keeps the shown set and raises no dialog; logging out empties the fields and
    // the chosen list.
    click_grid(0);
    EXPECT_EQ(page.e_sel_no->text(), "1140000304");
    EXPECT_TRUE(dialogs.shown().isEmpty());
    log_out();
    EXPECT_EQ(page.e_sel_no->text(), "");
    EXPECT_EQ(page.e_subjsel_n->text(), "");
    EXPECT_EQ(page.list_subj_nm->count(), 0);
}

} // namespace
