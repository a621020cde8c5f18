/*
 * Checks how RecordEditor drives one page of five buttons and six fields: their locked and opened
 * looks, the buttons each edit mode enables, saving and restoring every field kind, the guards
 * that show notices, and the static move_row on a StringGrid. The fixture builds the widgets on
 * one parent and hands them to the editor in a fixed order. That order is the order that
 * enabled_buttons reports and that backup() indexes. DialogsRecorder collects the notices the
 * guards show.
 */
#include "tests/support/dialogs_recorder.h"
#include "widgets/string_grid.h"
#include "workspace/common/record_editor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using Kind = DialogsRecorder::Kind;
using Opened = RecordEditor::Opened;

// An editor of every field kind, with one field of each opened look.
class RecordEditorTest : public ::testing::Test {
protected:
    // Declared first, so it is built before the widgets that take it as parent and destroyed after
    // the editor, deleting every child with it.
    QWidget page;
    QPushButton *add = new QPushButton(&page);
    QPushButton *upd = new QPushButton(&page);
    QPushButton *del = new QPushButton(&page);
    QPushButton *sure = new QPushButton(&page);
    QPushButton *cls = new QPushButton(&page);
    // The key field is given ReadOnlyLocked and the hidden field ReadOnlyWhite. Both stay
    // read-only when opened, with a pale and a white background.
    QLineEdit *key = new QLineEdit(&page);
    QComboBox *list = new QComboBox(&page);
    QComboBox *typed = new QComboBox(&page);
    QLineEdit *name = new QLineEdit(&page);
    QPlainTextEdit *memo = new QPlainTextEdit(&page);
    QLineEdit *hidden = new QLineEdit(&page);
    // Built after every widget it is given, since members are built in declaration order. Field
    // order sets the backup indices: name is the fourth field, so it is backup().at(3).
    RecordEditor editor{
        {add, upd, del, sure, cls},
        {{key, Opened::ReadOnlyLocked}, {list}, {typed}, {name}, {memo}, {hidden, Opened::ReadOnlyWhite}},
    };

    RecordEditorTest()
    {
        // The list takes no typing, so it is drawn as a button. Index 1, "3:專業選修學程", is what the
        // restore test selects.
        list->addItems({QStringLiteral("1:基礎學程"), QStringLiteral("3:專業選修學程")});
        typed->setEditable(true);
        typed->addItems({QStringLiteral("必"), QStringLiteral("選")});
    }

    // Edits are judged by their read-only flag and every other widget by whether it is enabled, so
    // a locked combo is expected to be disabled.
    static bool writable(const QWidget *field)
    {
        if (auto *edit = qobject_cast<const QLineEdit *>(field))
            return !edit->isReadOnly();
        if (auto *text = qobject_cast<const QPlainTextEdit *>(field))
            return !text->isReadOnly();
        return field->isEnabled();
    }
    // Both colour helpers read the palette's current colour group.
    static QColor background(const QWidget *field) { return field->palette().color(QPalette::Base); }
    static QColor font(const QWidget *field) { return field->palette().color(QPalette::Text); }
    QList<bool> enabled_buttons() const
    {
        return {add->isEnabled(), upd->isEnabled(), del->isEnabled(), sure->isEnabled(), cls->isEnabled()};
    }
};

TEST_F(RecordEditorTest, LockedAndOpenedLooks)
{
    const QColor white(Qt::white);
    // This is the colour drawn as "#ffffd2" in the next test: 255, 255, 210 in hex.
    const QColor pale(255, 255, 210);
    struct Expected {
        QWidget *field;
        bool opened_writable;
        QColor opened_background;
    };
    const Expected fields[] = {
        {key, false, pale}, {list, true, white}, {typed, true, white},
        {name, true, white}, {memo, true, white}, {hidden, false, white},
    };

    editor.lock_fields();
    for (const Expected &e : fields) {
        // Names the widget class in any failure, so a wrong look points at its field kind.
        SCOPED_TRACE(e.field->metaObject()->className());
        EXPECT_FALSE(writable(e.field));
        EXPECT_EQ(background(e.field), pale);
        EXPECT_EQ(font(e.field), QColor(Qt::blue));
    }
    editor.open_fields();
    for (const Expected &e : fields) {
        SCOPED_TRACE(e.field->metaObject()->className());
        EXPECT_EQ(writable(e.field), e.opened_writable);
        EXPECT_EQ(background(e.field), e.opened_background);
        EXPECT_EQ(font(e.field), QColor(Qt::blue));
    }
    // A disabled list keeps the editor's colours.
    editor.lock_fields();
    // A locked list is disabled, so its disabled-group text colour must carry the editor's blue as
    // well.
    EXPECT_EQ(list->palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(Qt::blue));
}

// What the user sees: a list without typing is drawn as a button, whose
// shading must not wash the locked colour out to white.
TEST_F(RecordEditorTest, ListWithoutTypingIsDrawnInTheLookColour)
{
    list->setCurrentIndex(0);
    list->resize(160, 24);
    // Renders the list and samples the pixel at mid-width, 4 px down. At 160 by 24 that is x = 80,
    // inside the button face.
    const auto drawn = [&] { return QColor(list->grab().toImage().pixel(list->width() / 2, 4)).name(); };
    editor.lock_fields();
    EXPECT_EQ(drawn(), "#ffffd2");
    editor.open_fields();
    EXPECT_EQ(drawn(), "#ffffff");
}

TEST_F(RecordEditorTest, ModesMoveTheButtonsAndTheLooks)
{
    // From the fresh fixture, end_edit leaves Browse: add, update and delete are enabled, and
    // confirm and cancel are not.
    editor.end_edit();
    EXPECT_EQ(enabled_buttons(), (QList<bool>{true, true, true, false, false}));
    EXPECT_FALSE(editor.editing());

    editor.start_add();
    EXPECT_EQ(editor.mode(), RecordEditor::Add);
    EXPECT_EQ(enabled_buttons(), (QList<bool>{false, false, false, true, true}));
    EXPECT_TRUE(writable(name));

    editor.end_edit();
    name->setText(QStringLiteral("統計學程"));
    // The update snapshot is taken from the fields as they are, so the name typed just before it
    // appears in backup().
    editor.start_update(QStringLiteral("1140000005"));
    EXPECT_EQ(editor.mode(), RecordEditor::Update);
    EXPECT_EQ(editor.edit_id(), "1140000005");
    EXPECT_EQ(editor.backup().at(3), "統計學程");
    EXPECT_TRUE(writable(name));

    editor.end_edit();
    // Delete mode enables the same buttons as Add, but the fields stay locked.
    editor.arm_delete(QStringLiteral("1140000006"), QStringLiteral("計算數學學程"));
    EXPECT_EQ(editor.mode(), RecordEditor::Delete);
    EXPECT_EQ(editor.edit_name(), "計算數學學程");
    EXPECT_FALSE(writable(name)); // the armed row stays locked
    EXPECT_EQ(enabled_buttons(), (QList<bool>{false, false, false, true, true}));

    editor.end_edit();
    EXPECT_EQ(editor.mode(), RecordEditor::Browse);
    EXPECT_EQ(enabled_buttons(), (QList<bool>{true, true, true, false, false}));
}

TEST_F(RecordEditorTest, BackupRestoresEveryFieldKind)
{
    key->setText(QStringLiteral("1140000003"));
    list->setCurrentIndex(1);
    typed->setEditText(QStringLiteral("必"));
    name->setText(QStringLiteral("數學核心學程"));
    memo->setPlainText(QStringLiteral("line 1\nStudents' projects: two"));
    hidden->setText(QStringLiteral("MA__/PH__/"));
    // Saves all six fields; the restore below must bring back each kind from this snapshot.
    editor.save_fields();

    for (QWidget *field : std::initializer_list<QWidget *>{key, list, typed, name, memo, hidden})
        RecordEditor::clear_field(field);
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(typed->currentText(), "");

    editor.restore_fields();
    EXPECT_EQ(key->text(), "1140000003");
    EXPECT_EQ(list->currentText(), "3:專業選修學程");
    EXPECT_EQ(typed->currentText(), "必");
    EXPECT_EQ(name->text(), "數學核心學程");
    EXPECT_EQ(memo->toPlainText(), "line 1\nStudents' projects: two");
    EXPECT_EQ(hidden->text(), "MA__/PH__/");

    // A list item that no longer exists leaves the list without a choice.
    RecordEditor::set_field_text(list, QStringLiteral("2:系核心學程"));
    EXPECT_EQ(list->currentIndex(), -1);
    // Free text stays in a list that allows typing.
    RecordEditor::set_field_text(typed, QStringLiteral("選修"));
    EXPECT_EQ(typed->currentText(), "選修");
    // The free text is kept without being added as an item, so the count stays 2.
    EXPECT_EQ(typed->count(), 2);
}

TEST_F(RecordEditorTest, GuardsShowThePatternMessages)
{
    DialogsRecorder dialogs;
    // loaded is a public field. With it false, each check_loaded_for_* returns false and shows its
    // notice, while a grid click in Browse passes silently.
    editor.loaded = false;
    EXPECT_FALSE(editor.check_loaded_for_update());
    EXPECT_FALSE(editor.check_loaded_for_delete());
    EXPECT_FALSE(editor.check_loaded_for_move());
    EXPECT_TRUE(editor.check_grid_click());
    editor.loaded = true;
    EXPECT_TRUE(editor.check_loaded_for_update());
    EXPECT_TRUE(editor.check_loaded_for_delete());
    EXPECT_TRUE(editor.check_loaded_for_move());
    editor.start_add();
    // In Add mode a grid click is refused with the still-editing notice.
    EXPECT_FALSE(editor.check_grid_click());

    // Four notices in order: the three loaded checks while unloaded, then the grid click. The
    // checks that pass add none.
    EXPECT_EQ(dialogs.texts(Kind::Notice), (QStringList{
                                                 QStringLiteral("目前無修改資料!!"),
                                                 QStringLiteral("目前無刪除資料!!"),
                                                 QStringLiteral("目前無移動科目!!"),
                                                 QStringLiteral("目前正在編緝中，請按『確定』編緝或『取消』編緝"),
                                             }));
}

TEST(RecordEditorMoveRow, SwapsTheRangeWithTheNeighbourAndFollowsTheSelection)
{
    StringGrid grid;
    grid.SetColCount(3);
    // Row 0 is the header; rows 1 to 3 hold data, and columns 1 to 2 are the range that moves.
    grid.SetRowCount(4); // header and three rows
    for (int row = 1; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            grid.SetCells(col, row, QStringLiteral("%1%2").arg(QChar(u'a' + col)).arg(row));
    auto column = [&](int col) {
        return QStringList{grid.Cells(col, 1), grid.Cells(col, 2), grid.Cells(col, 3)};
    };

    grid.SetRow(2);
    // Row 2 moved up swaps columns 1 and 2 with row 1 and moves the selection to row 1.
    RecordEditor::move_row(grid, -1, 1, 2);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(column(0), (QStringList{"a1", "a2", "a3"})); // column 0 stays with its position
    EXPECT_EQ(column(1), (QStringList{"b2", "b1", "b3"}));
    EXPECT_EQ(column(2), (QStringList{"c2", "c1", "c3"}));

    // Row 1 is the first data row, so moving it up changes neither the cells nor the selection.
    RecordEditor::move_row(grid, -1, 1, 2); // first data row: nothing
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(column(1), (QStringList{"b2", "b1", "b3"}));

    grid.SetRow(3);
    RecordEditor::move_row(grid, +1, 1, 2); // last row: nothing
    EXPECT_EQ(grid.Row(), 3);
    // From row 3, column 1 goes from b2,b1,b3 to b2,b3,b1, and the selection follows to row 2.
    RecordEditor::move_row(grid, -1, 1, 2);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(column(1), (QStringList{"b2", "b3", "b1"}));
}

} // namespace
