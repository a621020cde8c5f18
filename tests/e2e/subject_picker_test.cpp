/*
 * Drives the subject picker dialog Form1 while it is open modally. pick builds a hand-over for the
 * MA__ unit of 114 and program 1140000004. show_picker copies it into Form1 and arms drive_modal,
 * so the test's actions run while exec blocks. Afterwards the tests read Form1's result fields
 * (stored_sysno, sel_sysno, use_sel, cancelled, sel_pre_names) and the database. The hand-over's
 * mode, query and from_desg choose the button layout, which is compared as a whole Layout.
 */
#include "tests/e2e/modal_driver.h"
#include "tests/support/workspace_fixture.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/subjects/subject_picker.h"
#include "workspace/subjects/pre_subject_page.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

#include <functional>

namespace {

using Kind = DialogsRecorder::Kind;

// The picker shown as the subject editor shows it, for the unit MA__ of 114,
// driven while it is open; a showing the actions leave open is closed by
// the test itself.
class SubjectPickerTest : public WorkspaceTest {
protected:
    void SetUp() override
    {
        // Connects as "office", since each picker action reads or writes the server.
        WorkspaceTest::SetUp();
        ASSERT_TRUE(dm.connect_server(QStringLiteral("office"), SeededServer::demoPassword()));
        // Gives the work context the same year, unit and class code as the hand-over from pick.
        change_unit([](WorkContext::Unit &unit) {
            unit.rule_year = QStringLiteral("114");
            unit.dep_id = QStringLiteral("MA__");
            unit.depyr_code = QStringLiteral("2100114B0001");
        });
    }

    static SubjectPick pick(int mode, int query)
    {
        // Neither the subject number nor the name is set here; each test fills the one its query
        // kind needs.
        SubjectPick p;
        p.pick_rule_year = QStringLiteral("114");
        p.pick_dep_id = QStringLiteral("MA__");
        p.pick_depyr_code = QStringLiteral("2100114B0001");
        p.pick_program_id = QStringLiteral("1140000004"); // no subject yet
        // The English name and the note carry a quote and a colon, so the tests see them stored
        // exactly as handed over.
        p.pick_subject_engname = QStringLiteral("It's new: yes");
        p.pick_subject_credit = QStringLiteral("3");
        p.pick_level = QStringLiteral("二");
        p.pick_seme = QStringLiteral("上");
        p.pick_must = QStringLiteral("選");
        p.pick_note = QStringLiteral("O'Neil：note");
        p.pick_mode = mode;
        p.pick_query = query;
        return p;
    }

    // Shows the picker modally and runs the actions while it is open.
    // Returns whether the actions closed it.
    bool show_picker(const SubjectPick &hand_over, const std::function<void()> &while_shown)
    {
        // Assigned before exec, because the showing reads the hand-over when the dialog opens.
        Form1.hand_over = hand_over;
        bool closed = false;
        // Must be armed before exec, which blocks until the dialog closes.
        drive_modal(Form1, while_shown, &closed);
        Form1.exec();
        return closed;
    }

    void click_row(int row)
    {
        QTableWidget *table = Form1.adg_subj->table();
        // Grid row 1 is table row 0: the grid's heading row is not part of the table.
        QTableWidgetItem *cell = table->item(row - 1, 0);
        ASSERT_NE(cell, nullptr);
        // Clicks the cell's centre on the viewport, so the choice goes through the real mouse path
        // rather than an emitted signal.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(cell).center());
    }

    QStringList grid_column(int col) const
    {
        QStringList cells;
        for (int row = 1; row < Form1.adg_subj->RowCount(); ++row)
            cells << Form1.adg_subj->Cells(col, row);
        return cells;
    }

    // add and cancel are the visibility of btn_add_subj and btn_add_cls. The defaulted == compares
    // every field, labels included.
    struct Layout {
        bool add, cancel;
        QString join_caption, group_caption;
        QList<bool> labels; // lab_a to lab_e
        bool operator==(const Layout &) const = default;
    };
    Layout layout() const
    {
        // isHidden reads each widget's own hidden flag.
        return {!Form1.btn_add_subj->isHidden(), !Form1.btn_add_cls->isHidden(), Form1.btn_insert_subj->text(),
                Form1.GroupBox8->title(),
                {!Form1.lab_a->isHidden(), !Form1.lab_b->isHidden(), !Form1.lab_c->isHidden(),
                 !Form1.lab_d->isHidden(), !Form1.lab_e->isHidden()}};
    }
    static inline const QString join_caption = QStringLiteral("顯示已存在線上同課同名資料；系所紅色代表維護單位");
    // Join-or-add offers 新增, hides 取消 and shows every label.
    static inline const Layout join_or_add = {true, false, QStringLiteral("加入"), join_caption, {true, true, true, true, true}};
    // A subject taken over (from_desg) swaps 新增 for 取消 and keeps only lab_c and lab_e.
    static inline const Layout join_from_desg = {false, true, QStringLiteral("加入"), join_caption,
                                                 {false, false, true, false, true}};
    // Single confirm shows 確定 with its own caption and no labels.
    static inline const Layout single_confirm = {false, true, QStringLiteral("確定"),
                                                 QStringLiteral("顯示同名稱同學分資料"), {false, false, false, false, false}};

    // The program rows of program 1140000004, "sysno|seq|level|note".
    QStringList rows_of_program() const
    {
        // Ordered by ident, which follows insertion order. A NULL column comes back as the text
        // "NULL".
        QStringList rows;
        for (const QStringList &row :
             server.query(QStringLiteral("select subject_sysno, subject_seq, subject_level, subject_note "
                                         "from velm_dbase..rule_program_relation where program_id = 1140000004 "
                                         "order by ident")).rows)
            rows << row.join(u'|');
        return rows;
    }

    QString new_subjects() const
    {
        // Subjects created by the picker get numbers from 1140001000 on, above every seeded
        // number, so this counts only new ones.
        return server.column(QStringLiteral("select count(*) from velm_dbase..rule_subject where subject_sysno > 1140000900"))
            .value(0);
    }

    // Sent to the dialog itself. The tests expect it to close the picker only when 取消 is offered.
    void press_escape() { QTest::keyClick(&Form1, Qt::Key_Escape); }
};

TEST_F(SubjectPickerTest, JoinOrAddListsEveryUnitsRowsWithTheMaintainingUnitInRed)
{
    SubjectPick hand_over = pick(SubjectPick::JoinOrAdd, SubjectPick::BySysno);
    hand_over.pick_subject_sysno = QStringLiteral("1140000101");
    const bool closed = show_picker(hand_over, [&] {
        EXPECT_EQ(layout(), join_or_add);
        ASSERT_EQ(dialogs.texts(), QStringList{});
        // All four units hold the same subject number 1140000101.
        EXPECT_EQ(grid_column(0), QStringList(4, QStringLiteral("1140000101")));
        EXPECT_EQ(grid_column(1),
                  (QStringList{"工學院工學院學士班", "理工學院理工學院學士班", "數學系學士班", "物理系學士班"}));
        // Only the second row, the maintaining unit's, is red.
        EXPECT_NE(Form1.adg_subj->FontColor(1, 1), QColor(Qt::red));
        EXPECT_EQ(Form1.adg_subj->FontColor(1, 2), QColor(Qt::red));
        EXPECT_NE(Form1.adg_subj->FontColor(1, 3), QColor(Qt::red));
        EXPECT_EQ(Form1.adg_subj->Cells(9, 1), QString()); // 101 has no prerequisite
        EXPECT_TRUE(Form1.adg_subj->table()->isColumnHidden(11));

        press_escape(); // 取消 is not offered
        EXPECT_TRUE(Form1.isVisible());
        // 加入 without a chosen row must refuse with a message, stay open and write nothing.
        Form1.btn_insert_subj->click();
        EXPECT_EQ(dialogs.texts(), QStringList{"請點選要加入的科目!!"});
        EXPECT_TRUE(Form1.isVisible());
        EXPECT_TRUE(rows_of_program().isEmpty());

        // Choosing the red row fills e_sysno with its number.
        click_row(2);
        EXPECT_EQ(Form1.e_sysno->text(), "1140000101");
        Form1.btn_insert_subj->click();
    });
    EXPECT_TRUE(closed);
    // The joined row gets seq 10 in the empty program, and it takes the level and note from the
    // hand-over.
    EXPECT_EQ(rows_of_program(), QStringList{"1140000101|10|二|O'Neil：note"});
    EXPECT_EQ(Form1.stored_sysno, "1140000101");
    // cancelled is a text flag; a join leaves it empty.
    EXPECT_EQ(Form1.cancelled, "");
}

TEST_F(SubjectPickerTest, TakenOverSubjectOffersCancelInsteadOfAdd)
{
    SubjectPick hand_over = pick(SubjectPick::JoinOrAdd, SubjectPick::BySysno);
    hand_over.pick_subject_sysno = QStringLiteral("1140000104");
    hand_over.from_desg = true;
    const bool closed = show_picker(hand_over, [&] {
        // With from_desg set, Escape closes the picker and marks it cancelled.
        EXPECT_EQ(layout(), join_from_desg);
        click_row(1);
        press_escape();
    });
    EXPECT_TRUE(closed);
    // Cancelling also clears the chosen number and writes nothing.
    EXPECT_EQ(Form1.cancelled, "true");
    EXPECT_EQ(Form1.e_sysno->text(), "");
    EXPECT_TRUE(rows_of_program().isEmpty());

    // A second showing: the caller has not reset the flag; the choice starts empty.
    hand_over.from_desg = false;
    // The second showing keeps the earlier cancelled flag but starts with no choice.
    show_picker(hand_over, [&] {
        EXPECT_EQ(Form1.cancelled, "true");
        EXPECT_EQ(Form1.sel_pre_names, "");
        EXPECT_EQ(Form1.e_sysno->text(), "");
    });
}

TEST_F(SubjectPickerTest, SingleConfirmWithRowsOfTheUnitOnlyReportsTheChoice)
{
    SubjectPick hand_over = pick(SubjectPick::SingleConfirm, SubjectPick::ByCodeOrName);
    hand_over.pick_subject_name = QStringLiteral("數理統計");
    hand_over.pick_subject_credit = QStringLiteral("3");
    // Adds a '*' prerequisite 1140000104 to subject 1140000106 in program 1140000005. The grid
    // then shows it next to the existing "#" background entry.
    server.query(QStringLiteral(
        "insert into velm_dbase..rule_subject_previous (rule_year, dep_id, depyr_code, program_id, subject_sysno, "
        "pre_type, pre_subject_sysno, create_date, update_date) values "
        "(114, 'MA__', '2100114B0001', 1140000005, 1140000106, '*', 1140000104, getdate(), getdate())"));
    const bool closed = show_picker(hand_over, [&] {
        EXPECT_EQ(layout(), single_confirm);
        EXPECT_EQ(grid_column(0), QStringList{"1140000106"});
        // In column 9, '*' marks a prerequisite and '#' a background subject, joined with "/".
        EXPECT_EQ(grid_column(9), QStringList{"*高等微積分/#機率論"});
        click_row(0 + 1);
        Form1.btn_insert_subj->click();
    });
    EXPECT_TRUE(closed);
    // When the unit holds rows, single confirm only reports the choice: use_sel stays empty and no
    // program row is written.
    EXPECT_EQ(Form1.sel_sysno, "1140000106");
    EXPECT_EQ(Form1.use_sel, "");
    EXPECT_EQ(Form1.sel_pre_names, "*高等微積分/#機率論");
    // The picker keeps its own copy of the clicked row's items.
    EXPECT_EQ(Form1.sel_pre_subjects.prerequisites, QStringList{"統計學程=1140000104:高等微積分"});
    EXPECT_EQ(Form1.sel_pre_subjects.backgrounds, QStringList{"統計學程=1140000105:機率論"});
    EXPECT_TRUE(rows_of_program().isEmpty());
}

TEST_F(SubjectPickerTest, SingleConfirmWithoutRowsOfTheUnitSwitchesAndJoinsTheChosenSubject)
{
    SubjectPick hand_over = pick(SubjectPick::SingleConfirm, SubjectPick::ByCodeOrName);
    hand_over.pick_subject_id = QStringLiteral("PH2001"); // by code alone: name and credits are ignored
    hand_over.pick_subject_name = QStringLiteral("ignored");
    const bool closed = show_picker(hand_over, [&] {
        // With no rows of the unit, the picker switches to the join-or-add layout.
        EXPECT_EQ(layout(), join_or_add);
        EXPECT_EQ(grid_column(0), QStringList{"1140000108"});
        click_row(1);
        Form1.btn_insert_subj->click();
    });
    EXPECT_TRUE(closed);
    // use_sel "true" tells the caller that the picker both chose and joined the subject.
    EXPECT_EQ(Form1.use_sel, "true");
    EXPECT_EQ(Form1.sel_sysno, "1140000108");
    EXPECT_EQ(Form1.stored_sysno, "1140000108");
    EXPECT_EQ(rows_of_program(), QStringList{"1140000108|10|二|O'Neil：note"});
}

TEST_F(SubjectPickerTest, AddCreatesTheSubjectAndItsRowAndHandsTheNumberBack)
{
    server.query(QStringLiteral(
        "insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, "
        "subject_seq) values (114, 'MA__', '2100114B0001', 1140000004, 1140000104, 25)"));
    SubjectPick hand_over = pick(SubjectPick::JoinOrAdd, SubjectPick::BySysno);
    hand_over.pick_subject_sysno = QStringLiteral("1140000104");
    hand_over.pick_subject_name = QStringLiteral("新科目");
    hand_over.pick_subject_credit = QStringLiteral("2.5");
    // The picker stores its own subject from the hand-over's name and credit, not from the listed
    // rows.
    const bool closed = show_picker(hand_over, [&] { Form1.btn_add_subj->click(); });
    EXPECT_TRUE(closed);
    // The first new subject number is 1140001000.
    EXPECT_EQ(Form1.stored_sysno, "1140001000");
    // The existing row at 25 gives the new row 35. The inserted row leaves level and note NULL.
    EXPECT_EQ(rows_of_program(), (QStringList{"1140000104|25|NULL|NULL", "1140001000|35|二|O'Neil：note"}));
    EXPECT_EQ(server.query(QStringLiteral("select subject_name, subject_engname, subject_credit, dep_id "
                                          "from velm_dbase..rule_subject where subject_sysno = 1140001000"))
                  .rows.value(0),
              (QStringList{"新科目", "It's new: yes", "2.5", "MA__"}));
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// An order value past the int range makes the program row fail inside the
// batch: the subject row goes back with it and the picker stays open.
TEST_F(SubjectPickerTest, AddThatFailsInsideTheBatchWritesNothingAndStaysOpen)
{
    server.query(QStringLiteral(
        "insert into velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, subject_sysno, "
        "subject_seq) values (114, 'MA__', '2100114B0001', 1140000004, 1140000104, 2147483645)"));
    SubjectPick hand_over = pick(SubjectPick::JoinOrAdd, SubjectPick::BySysno);
    hand_over.pick_subject_sysno = QStringLiteral("1140000104");
    hand_over.pick_subject_name = QStringLiteral("新科目");
    const bool closed = show_picker(hand_over, [&] { Form1.btn_add_subj->click(); });
    // The failed batch leaves the picker open with one error dialog. Neither a subject nor a
    // second program row is written.
    EXPECT_FALSE(closed);
    EXPECT_EQ(dialogs.texts(Kind::Error).size(), 1) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(Form1.stored_sysno, "");
    EXPECT_EQ(new_subjects(), "0");
    EXPECT_EQ(rows_of_program().size(), 1);
}

TEST_F(SubjectPickerTest, HeaderClickAndLaterClicksFollowTheLastRow)
{
    SubjectPick hand_over = pick(SubjectPick::JoinOrAdd, SubjectPick::BySysno);
    hand_over.pick_subject_sysno = QStringLiteral("1140000103");
    show_picker(hand_over, [&] {
        // Emits ClickCell directly instead of clicking a table row. e_sysno must stay empty.
        emit Form1.adg_subj->ClickCell(0, 1);
        EXPECT_EQ(Form1.e_sysno->text(), "");
        click_row(1);
        // Row 1's prerequisite names are shown.
        EXPECT_EQ(Form1.sel_pre_names, "*微積分(一)");
        click_row(2);
        EXPECT_EQ(Form1.e_sysno->text(), "1140000103");
        EXPECT_EQ(Form1.sel_pre_names, "*微積分(一)"); // MA sees the college's prerequisite of its copy
    });
}

} // namespace
