#include "tests/e2e/subject_fixture.h"
#include "workspace/common/tab_pages.h"
#include "workspace/programs/program_page.h"
#include "workspace/subjects/pre_subject_page.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <sqlite3.h>

namespace {

// The prerequisite page opened from the subject editor of the math class.
class PreSubjectPageTest : public SubjectPageTest {
protected:
    PreSubjectPage &pre = *window.pre_subject_page;

    // 修改 armed on a subject of a program and the page opened for it.
    void open_for(const char *program_id, const char *sysno)
    {
        choose_program(program_id);
        click_row(grid_row(QString::fromUtf8(sysno)));
        page.det_btn_upd->click();
        dialogs.clear();
        page.btn_pre_subj->click();
        ASSERT_TRUE(tab_shown(window.Tab_bs_pre_subj)) << dialogs.texts().join(u'\n').toStdString();
    }

    void double_click_candidate(const QString &item, bool prerequisite)
    {
        (prerequisite ? pre.rg_pre_subj_pre : pre.rg_pre_subj_background)->setChecked(true);
        const QList<QListWidgetItem *> found = pre.list_pre_subj->findItems(item, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << item.toStdString();
        pre.list_pre_subj->setCurrentItem(found.first());
        emit pre.list_pre_subj->itemDoubleClicked(found.first());
    }

    void press_delete(QListWidget *list, int row)
    {
        list->setCurrentRow(row);
        QTest::keyClick(list, Qt::Key_Delete);
    }

    // A fault the client cannot cause, planted in the store: every new
    // prerequisite row is refused, until taken away again.
    void refuse_new_rows(bool refused)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open((server.dataDir() + QStringLiteral("/velm_dbase.db")).toUtf8().constData(), &db),
                  SQLITE_OK);
        const char *statement = refused ? "CREATE TRIGGER refuse_pre BEFORE INSERT ON rule_subject_previous "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"
                                        : "DROP TRIGGER refuse_pre";
        ASSERT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    QStringList stored(const char *sysno) const
    {
        QStringList found;
        for (const QStringList &row :
             server.query(QStringLiteral("select pre_type, pre_subject_sysno from velm_dbase..rule_subject_previous "
                                         "where dep_id = 'MA__' and subject_sysno = %1 order by ident")
                              .arg(QString::fromUtf8(sysno))).rows)
            found << row.join(u'|');
        return found;
    }
};

TEST_F(PreSubjectPageTest, OpensOnlyForAShownSubjectWithItsStoredItems)
{
    open_subjects_of(math_class);
    choose_program("1140000004"); // no subject shown
    dialogs.clear();
    pre.btn_pre_subjClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"請先點選要維護先修科目的學程科目!!"});
    EXPECT_FALSE(tab_shown(window.Tab_bs_pre_subj));

    open_for("1140000003", "1140000104");
    EXPECT_EQ(pre.e_subjsysno->text(), "1140000104");
    // The search field shows a subject name as typed, the code fields their digits.
    EXPECT_GE(pre.Edit2->width(), pre.Edit2->fontMetrics().horizontalAdvance(QStringLiteral("線性代數分析")));
    for (const QLineEdit *code : {pre.e_programid, pre.e_subjsysno})
        EXPECT_GE(code->width(), code->fontMetrics().horizontalAdvance(code->text())) << code->text().toStdString();
    // ...and the page still fits the main window's starting width.
    EXPECT_LE(window.minimumSizeHint().width(), 1200);
    EXPECT_EQ(items_of(pre.list_pre_subj2), QStringList{"數學核心學程=1140000101:微積分(一)"});
    EXPECT_FALSE(pre.list_pre_subj->count() == 0);
    // Candidates without a subject number are not offered.
    for (const QString &item : items_of(pre.list_pre_subj))
        EXPECT_FALSE(item.contains(QStringLiteral("=:"))) << item.toStdString();

    // Another subject's items, filled by a look-up, give way when the page opens again.
    pre.ColorButton2->click();
    EXPECT_FALSE(tab_shown(window.Tab_bs_pre_subj));
    EXPECT_FALSE(page.btn_pre_subj->isHidden());
    page.det_btn_cls->click();
    page.det_btn_upd->click();
    choose_program("1140000005"); // the button belonged to the program left
    EXPECT_TRUE(page.btn_pre_subj->isHidden());
    open_for("1140000005", "1140000106");
    EXPECT_EQ(items_of(pre.list_pre_subj2), QStringList{});
    EXPECT_EQ(items_of(pre.list_pre_subj3), QStringList{"統計學程=1140000105:機率論"});
}

TEST_F(PreSubjectPageTest, AddsRefusesDuplicatesStoresAndDeletes)
{
    open_subjects_of(math_class);
    open_for("1140000003", "1140000104");
    const QString stats = QStringLiteral("統計學程=1140000106:數理統計");

    double_click_candidate(stats, false);
    double_click_candidate(stats, false);
    double_click_candidate(stats, true);
    EXPECT_EQ(dialogs.texts(), (QStringList{stats + " 重複選項，請確認!!", stats + " 已列入『背景科目』，重複選項，請確認!!"}));
    EXPECT_EQ(items_of(pre.list_pre_subj3), QStringList{stats});

    dialogs.clear();
    pre.ColorButton1->click();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(stored("1140000104"), (QStringList{"*|1140000101", "#|1140000106"}));
    EXPECT_EQ(page.e_pre_name->text(), "*微積分(一)/#數理統計/");
    EXPECT_FALSE(tab_shown(window.Tab_bs_pre_subj));
    EXPECT_TRUE(page.btn_pre_subj->isHidden());

    // Delete key: a stored row goes at once; an item never stored only leaves the list.
    page.det_btn_cls->click();
    open_for("1140000003", "1140000104");
    double_click_candidate(QStringLiteral("統計學程=1140000107:迴歸分析"), true);
    dialogs.answer({true, true, false});
    press_delete(pre.list_pre_subj2, 1);
    press_delete(pre.list_pre_subj2, 0);
    press_delete(pre.list_pre_subj3, 0);
    EXPECT_EQ(dialogs.texts(Kind::Notice),
              (QStringList{"『統計學程=1140000107:迴歸分析』尚未存檔，已自清單移除!", "刪除成功!"}));
    EXPECT_EQ(stored("1140000104"), QStringList{"#|1140000106"});
    EXPECT_TRUE(items_of(pre.list_pre_subj2).isEmpty());
    // Stored items read back under the program of the subject kept.
    EXPECT_EQ(items_of(pre.list_pre_subj3), QStringList{"數學核心學程=1140000106:數理統計"});
}

TEST_F(PreSubjectPageTest, StoringRefusesAProgramOrSubjectThatIsNoNumber)
{
    open_subjects_of(math_class);
    open_for("1140000003", "1140000104");
    pre.list_pre_subj2->addItem(QStringLiteral("x=1140000106:數理統計"));
    for (QLineEdit *key : {pre.e_programid, pre.e_subjsysno}) {
        const QString kept = key->text();
        key->setText(QString());
        dialogs.clear();
        pre.ColorButton1->click();
        EXPECT_EQ(dialogs.texts(), QStringList{"請先點選要維護先修科目的學程科目!!"});
        key->setText(kept);
    }
    EXPECT_EQ(stored("1140000104"), QStringList{"*|1140000101"});
}

} // namespace

// Another subject or program chosen while the page holds items added and not
// stored: the page goes, and the user is asked whether to store them for the
// subject it was opened for. Nothing added, nothing asked.
TEST_F(PreSubjectPageTest, ClosingWithUnstoredItemsAsksWhetherToStoreThem)
{
    const QString stats = QStringLiteral("統計學程=1140000106:數理統計");
    const QString question = QStringLiteral("『高等微積分』新增之先修科目或背景科目尚未存檔，確定存檔?");
    const struct {
        const char *what;
        bool another_program; // else another subject of the program
        bool added;
        bool yes;
        QStringList stored;
    } cases[] = {
        {"another subject, 是", false, true, true, {"*|1140000101", "#|1140000106"}},
        {"another subject, 否", false, true, false, {"*|1140000101"}},
        {"another program, 是", true, true, true, {"*|1140000101", "#|1140000106"}},
        {"another program, 否", true, true, false, {"*|1140000101"}},
        {"another subject, nothing added", false, false, false, {"*|1140000101"}},
        {"another program, nothing added", true, false, false, {"*|1140000101"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open_subjects_of(math_class);
        open_for("1140000003", "1140000104");
        if (c.added)
            double_click_candidate(stats, false);
        activate_tab(window.tab_bs_det);
        page.det_btn_cls->click(); // the same subject shown again: the page stays
        ASSERT_TRUE(tab_shown(window.Tab_bs_pre_subj));
        dialogs.clear();
        if (c.added)
            dialogs.answer({c.yes});
        if (c.another_program)
            choose_program("1140000005");
        else
            click_row(grid_row(QStringLiteral("1140000105")));

        EXPECT_EQ(dialogs.texts(Kind::Question), c.added ? QStringList{question} : QStringList{});
        EXPECT_FALSE(tab_shown(window.Tab_bs_pre_subj));
        EXPECT_EQ(stored("1140000104"), c.stored);
        // The grid shows what is stored for the subject when its program is still shown.
        if (!c.another_program) {
            EXPECT_EQ(page.adg_bs_det->Cells(9, grid_row(QStringLiteral("1140000104"))),
                      c.yes ? QStringLiteral("*微積分(一)/#數理統計") : QStringLiteral("*微積分(一)"));
        }
        server.query(QStringLiteral("delete from velm_dbase..rule_subject_previous where subject_sysno = 1140000104 "
                                    "and pre_subject_sysno = 1140000106"));
    }
}

// The store on closing fails (the server refuses the insert): the failure is
// told once where it happens and the change goes on as a whole. The group
// assignment opened for the old subject closes as well, the new unit,
// program or subject is shown, and the items stay for another try, listed
// again when the page opens for their subject.
TEST_F(PreSubjectPageTest, AFailedStoreOnClosingStillFinishesTheChangeAndKeepsTheItems)
{
    const QString stats = QStringLiteral("統計學程=1140000106:數理統計");
    enum class Change { Program, Subject, Unit };
    const struct {
        const char *what;
        Change change;
        const char *shown_sysno; // empty: no subject shown
    } cases[] = {
        {"another program", Change::Program, "1140000107"},
        {"another subject", Change::Subject, "1140000105"},
        {"another unit", Change::Unit, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open_subjects_of(math_class);
        choose_program("1140000003");
        click_row(grid_row(QStringLiteral("1140000104")));
        page.det_btn_upd->click();
        page.btn_subject_grp->click();
        ASSERT_TRUE(tab_shown(window.tab_bs_subject_grp));
        activate_tab(window.tab_bs_det);
        page.btn_pre_subj->click();
        double_click_candidate(stats, false);
        activate_tab(window.tab_bs_det);
        page.det_btn_cls->click();
        refuse_new_rows(true);
        dialogs.clear();
        dialogs.answer({true});
        switch (c.change) {
        case Change::Program:
            choose_program("1140000005");
            break;
        case Change::Subject:
            click_row(grid_row(QStringLiteral("1140000105")));
            break;
        case Change::Unit:
            choose(physics_class);
            break;
        }

        EXPECT_EQ(dialogs.texts(Kind::Question),
                  QStringList{"『高等微積分』新增之先修科目或背景科目尚未存檔，確定存檔?"});
        const QStringList errors = dialogs.texts(Kind::Error);
        ASSERT_EQ(errors.size(), 1) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_TRUE(errors.first().startsWith(QStringLiteral("[ASTA SERVER ERROR]"))) << errors.first().toStdString();
        EXPECT_FALSE(tab_shown(window.Tab_bs_pre_subj));
        EXPECT_FALSE(tab_shown(window.tab_bs_subject_grp));
        EXPECT_EQ(page.e_subject_sysno->text(), c.shown_sysno);
        EXPECT_EQ(window.context().subject().subject_sysno, c.shown_sysno);
        EXPECT_EQ(window.context().cur_depyr_code(), c.change == Change::Unit ? "2200114B0001" : "2100114B0001");
        if (c.change == Change::Unit) {
            EXPECT_EQ(window.program_page->e_program_id->text(), "1140000013"); // the unit's newest program
        } else {
            EXPECT_GT(grid_row(QString::fromUtf8(c.shown_sysno)), 0);
        }
        EXPECT_EQ(stored("1140000104"), QStringList{"*|1140000101"});

        refuse_new_rows(false);
        if (c.change == Change::Unit)
            open_subjects_of(math_class);
        choose_program("1140000003");
        click_row(grid_row(QStringLiteral("1140000104")));
        page.det_btn_upd->click();
        page.btn_pre_subj->click();
        EXPECT_EQ(items_of(pre.list_pre_subj3), QStringList{stats});
        pre.ColorButton1->click();
        EXPECT_EQ(stored("1140000104"), (QStringList{"*|1140000101", "#|1140000106"}));
        server.query(QStringLiteral("delete from velm_dbase..rule_subject_previous where subject_sysno = 1140000104 "
                                    "and pre_subject_sysno = 1140000106"));
    }
}

// Items a failed store kept for one subject are asked about when the page
// opens for another: 是 stores them for their own subject, 否 drops them.
TEST_F(PreSubjectPageTest, KeptItemsAreAskedAboutWhenThePageOpensForAnotherSubject)
{
    const QString stats = QStringLiteral("統計學程=1140000106:數理統計");
    const QString question = QStringLiteral("『高等微積分』新增之先修科目或背景科目尚未存檔，確定存檔?");
    const struct {
        const char *what;
        bool yes;
        QStringList stored; // of 高等微積分 afterwards
    } cases[] = {
        {"是", true, {"*|1140000101", "#|1140000106"}},
        {"否", false, {"*|1140000101"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open_subjects_of(math_class);
        open_for("1140000003", "1140000104");
        double_click_candidate(stats, false);
        activate_tab(window.tab_bs_det);
        page.det_btn_cls->click();
        refuse_new_rows(true);
        dialogs.answer({true});
        click_row(grid_row(QStringLiteral("1140000105")));
        refuse_new_rows(false);
        ASSERT_EQ(stored("1140000104"), QStringList{"*|1140000101"});

        dialogs.clear();
        dialogs.answer({c.yes});
        page.det_btn_upd->click();
        page.btn_pre_subj->click();
        EXPECT_EQ(dialogs.texts(Kind::Question), QStringList{question});
        EXPECT_TRUE(tab_shown(window.Tab_bs_pre_subj));
        EXPECT_EQ(pre.e_subjsysno->text(), "1140000105");
        EXPECT_EQ(items_of(pre.list_pre_subj3), QStringList{});
        EXPECT_EQ(stored("1140000104"), c.stored);
        // Asked once: the page opened for 高等微積分 again lists only what is
        // stored (under the program of the subject kept).
        pre.ColorButton2->click();
        page.det_btn_cls->click();
        open_for("1140000003", "1140000104");
        EXPECT_EQ(items_of(pre.list_pre_subj3),
                  c.yes ? QStringList{"數學核心學程=1140000106:數理統計"} : QStringList{});
        server.query(QStringLiteral("delete from velm_dbase..rule_subject_previous where subject_sysno = 1140000104 "
                                    "and pre_subject_sysno = 1140000106"));
    }
}
