/*
 * Runs the browse-and-edit cycle of a record page. It keeps a mode (Browse, Add, Update, Delete),
 * sets the look of the registered field widgets and which of the five buttons are enabled, and
 * calls the page's RecordPage routines at the right moments. start_add, start_update and
 * arm_delete open an edit; confirm hands it to the page; cancel and shown close it through
 * end_edit, which locks the fields and tells the page. When a grid is followed, the row whose key
 * was last shown stays the grid's current row. The grid's rows can also be swapped and their order
 * written back through a WholeWrite.
 */
#include "workspace/common/record_editor.h"
#include "core/dialogs.h"
#include "widgets/string_grid.h"
#include "workspace/common/whole_write.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>

#include <stdexcept>

const QColor RecordEditor::locked_background = QColor(255, 255, 210);
const QColor RecordEditor::field_font = QColor(Qt::blue);

RecordEditor::RecordEditor(const Buttons &buttons, const QList<Field> &fields, RecordPage *page)
    : m_page(page), m_buttons(buttons), m_fields(fields)
{
    // Only the widgets are checked here. A widget of a kind other than the four supported ones
    // passes this check and throws later, in field_text or set_field_text.
    for (const Field &field : m_fields)
        if (!field.widget)
            throw std::invalid_argument("RecordEditor: a field is missing");
}

void RecordEditor::set_look(QWidget *widget, bool writable, const QColor &background)
{
    // A widget of any other kind keeps its read-only or enabled state and only gets the palette
    // below.
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setReadOnly(!writable);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget))
        memo->setReadOnly(!writable);
    else if (auto *rich = qobject_cast<QTextEdit *>(widget))
        rich->setReadOnly(!writable);
    else if (auto *list = qobject_cast<QComboBox *>(widget))
        list->setEnabled(writable);

    // Every colour group, so that a disabled list keeps the editor's colours.
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
        palette.setColor(role, background);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        palette.setColor(role, field_font);
    widget->setPalette(palette);
    // With autofill on, the Window colour is painted behind the widget, not only inside its edit
    // area.
    widget->setAutoFillBackground(true);
    // A list without typing is drawn as a button whose shading all but hides
    // the locked colour; a style sheet shows the colour as it is.
    if (auto *list = qobject_cast<QComboBox *>(widget); list && !list->isEditable())
        list->setStyleSheet(QStringLiteral("QComboBox { background-color: %1; color: %2; border: 1px solid #a0a0a0; "
                                           "padding: 1px 4px; }")
                                .arg(background.name(), field_font.name()));
}

void RecordEditor::open_fields()
{
    for (const Field &field : m_fields) {
        // ReadOnlyWhite and ReadOnlyLocked both stay read-only. They differ only in their
        // background.
        const bool writable = field.opened == Opened::Writable;
        set_look(field.widget, writable, field.opened == Opened::ReadOnlyLocked ? locked_background : QColor(Qt::white));
    }
}

void RecordEditor::lock_fields()
{
    // Every field is locked, whatever its Opened kind.
    for (const Field &field : m_fields)
        set_look(field.widget, false, locked_background);
}

void RecordEditor::save_fields()
{
    // The backup is cleared first, so it holds one text per field in m_fields order, which
    // restore_fields relies on.
    m_backup.clear();
    for (const Field &field : m_fields)
        m_backup << field_text(field.widget);
}

void RecordEditor::restore_fields()
{
    // The loop stops at the shorter list. With no save_fields since construction the backup is
    // empty and nothing changes.
    for (int i = 0; i < m_fields.size() && i < m_backup.size(); ++i)
        set_field_text(m_fields[i].widget, m_backup[i]);
}

void RecordEditor::btn_edit()
{
    m_buttons.add->setEnabled(false);
    m_buttons.upd->setEnabled(false);
    m_buttons.del->setEnabled(false);
    m_buttons.sure->setEnabled(true);
    m_buttons.cls->setEnabled(true);
}

void RecordEditor::btn_normal()
{
    m_buttons.add->setEnabled(true);
    m_buttons.upd->setEnabled(true);
    m_buttons.del->setEnabled(true);
    m_buttons.sure->setEnabled(false);
    m_buttons.cls->setEnabled(false);
}

void RecordEditor::follow_in_grid(StringGrid *grid, int key_col)
{
    m_grid = grid;
    m_key_col = key_col;
}

void RecordEditor::shown(const QString &key, bool found)
{
    loaded = found;
    // A miss clears the key, so select_shown_row highlights no row.
    m_shown_key = found ? key : QString();
    select_shown_row();
    // Every show ends the edit. This is how a page's show_row takes the editor out of Add or
    // Update.
    end_edit();
}

void RecordEditor::select_shown_row() const
{
    if (!m_grid)
        return;
    // The current cell is cleared first, so a key that isn't found, or nothing loaded, leaves no
    // row highlighted. The search starts at the first data row and takes the first key that
    // matches.
    m_grid->table()->setCurrentCell(-1, -1);
    for (int row = m_grid->FixedRows(); loaded && row < m_grid->RowCount(); ++row) {
        if (m_grid->Cells(m_key_col, row) == m_shown_key) {
            m_grid->SetRow(row);
            return;
        }
    }
}

void RecordEditor::start_add()
{
    m_mode = Add;
    open_fields();
    btn_edit();
}

void RecordEditor::start_update(const QString &key)
{
    m_mode = Update;
    m_edit_id = key;
    open_fields();
    btn_edit();
    // The backup holds the texts as they stood when the update began, and cancel puts exactly
    // these back.
    save_fields();
}

void RecordEditor::arm_delete(const QString &key, const QString &name)
{
    m_mode = Delete;
    m_edit_id = key;
    m_edit_name = name;
    // The fields are not opened, because a delete edits nothing; only 確定 and 取消 become active.
    btn_edit();
}

void RecordEditor::end_edit()
{
    lock_fields();
    btn_normal();
    m_mode = Browse;
    if (m_page)
        m_page->edit_ended();
}

RecordPage &RecordEditor::page() const
{
    // Without a page, any flow step that reaches here throws; the looks, the modes and the guards
    // never call it.
    if (!m_page)
        throw std::logic_error("RecordEditor: the flow needs the page");
    return *m_page;
}

void RecordEditor::confirm()
{
    // The short-circuit means that in Browse the page is never touched, so confirm does nothing
    // without a page. A failed check keeps the mode, so the user stays in the edit. confirm itself
    // never changes the mode; that is left to the page's routine.
    if (m_mode == Browse || !page().check_fields())
        return;
    switch (m_mode) {
    case Add:
        page().add_row();
        break;
    case Update:
        page().update_row();
        break;
    case Delete:
        page().delete_row();
        break;
    }
}

void RecordEditor::cancel()
{
    // page() is reached in every mode, Browse included, so cancel always needs a page. In Delete
    // mode neither branch runs: the shown row stays and only the edit ends.
    if (m_mode == Add) {
        page().clear_fields();
        show_newest();
    } else if (m_mode == Update) {
        restore_fields();
        const QString key = m_edit_id; // a copy: showing the row ends the edit
        page().show_row(key);
    }
    end_edit();
    page().edit_cancelled();
}

void RecordEditor::show_newest()
{
    // An empty newest_key is passed on as it is; what show_row does with it is up to the page.
    page().show_row(page().newest_key());
}

void RecordEditor::added()
{
    // The grid is reloaded first, so the new row is already in the grid when shown() looks for its
    // key.
    page().load_grid();
    show_newest();
    Dialogs::instance().notice(record_editor_msg::done_add);
}

void RecordEditor::remove_row(const std::function<bool()> &removed, const QString &question)
{
    // A No answer ends the edit inside confirm_delete. When removed() returns false the mode stays
    // Delete, so 確定 can be pressed again.
    if (!confirm_delete(question))
        return;
    if (!removed()) {
        Dialogs::instance().notice(record_editor_msg::not_deleted);
        return;
    }
    Dialogs::instance().information(record_editor_msg::done_delete);
    page().load_grid();
    show_newest();
}

bool RecordEditor::check_loaded_for_update() const
{
    if (!loaded)
        Dialogs::instance().notice(record_editor_msg::no_update);
    return loaded;
}

bool RecordEditor::check_loaded_for_delete() const
{
    if (!loaded)
        Dialogs::instance().notice(record_editor_msg::no_delete);
    return loaded;
}

bool RecordEditor::check_grid_click() const
{
    if (editing())
        Dialogs::instance().notice(record_editor_msg::editing);
    return !editing();
}

bool RecordEditor::check_loaded_for_move() const
{
    if (!loaded)
        Dialogs::instance().notice(record_editor_msg::no_move);
    return loaded;
}

bool RecordEditor::confirm_delete(const QString &question)
{
    // The default question names the row by the name stored in arm_delete.
    if (Dialogs::instance().question(question.isEmpty() ? QStringLiteral("確定要刪除『%1』資料嗎??").arg(m_edit_name)
                                                         : question))
        return true;
    end_edit();
    return false;
}

void RecordEditor::move_shown_row(int step) const
{
    if (check_loaded_for_move())
        move_row(*m_grid, step, m_grid->FixedCols() + 1, m_grid->ColCount() - 1);
}

void RecordEditor::move_up()
{
    move_shown_row(-1);
}

void RecordEditor::move_down()
{
    move_shown_row(+1);
}

bool RecordEditor::compose_rows(WholeWrite &write, ClientDataSet &data_set, const RowStatement &statement) const
{
    return write.compose([&](WholeWrite &statements) {
        // The loop starts at FixedRows, so heading rows get no statement. The lambda runs inside
        // compose, so a ConversionError from the statement leaves the write empty.
        for (int row = m_grid->FixedRows(); row < m_grid->RowCount(); ++row)
            statements.add(data_set, statement(row));
    });
}

bool RecordEditor::compose_order(WholeWrite &write, ClientDataSet &data_set, const OrderStatement &statement) const
{
    return compose_rows(write, data_set,
                        [&](int row) { return statement(row * 10, m_grid->Cells(m_key_col, row)); });
}

void RecordEditor::save_order(ClientDataSet &data_set, const OrderStatement &statement)
{
    WholeWrite order;
    // Nothing is sent when no row is shown or when a value cannot be read.
    if (!check_loaded_for_move() || !compose_order(order, data_set, statement))
        return;
    // Each statement is followed by reorder_pause (10 ms), during which the calling thread is
    // blocked.
    order.send(reorder_pause);
    Dialogs::instance().notice(record_editor_msg::order_saved);
    page().load_grid();
    // The editor still shows the moved row: keep it highlighted, as the
    // buttons act on it.
    select_shown_row();
}

void RecordEditor::move_row(StringGrid &grid, int step, int fromCol, int toCol)
{
    // Example: with FixedRows 1 and RowCount 5, step +1 from row 4 gives 5 and nothing moves,
    // while step -1 from row 2 swaps rows 2 and 1. A current row inside the heading rows also does
    // nothing.
    const int row = grid.Row();
    const int target = row + step;
    const int first = grid.FixedRows();
    if (row < first || target < first || target >= grid.RowCount())
        return;
    grid.SwapRows(row, target, fromCol, toCol);
    // The selection follows the moved texts, so pressing again keeps moving the same record.
    grid.SetRow(target);
}

QString RecordEditor::field_text(const QWidget *field)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(field))
        return edit->text();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(field))
        return memo->toPlainText();
    // Only the plain text is taken, so a QTextEdit's formatting is lost, and set_field_text puts
    // it back as plain text.
    if (auto *rich = qobject_cast<const QTextEdit *>(field))
        return rich->toPlainText();
    if (auto *list = qobject_cast<const QComboBox *>(field))
        return list->currentText();
    throw std::invalid_argument("RecordEditor: not an editor field");
}

void RecordEditor::set_field_text(QWidget *field, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        edit->setText(text);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(field)) {
        memo->setPlainText(text);
    } else if (auto *rich = qobject_cast<QTextEdit *>(field)) {
        rich->setPlainText(text);
    } else if (auto *list = qobject_cast<QComboBox *>(field)) {
        // findText gives -1 when no item matches, and index -1 clears the selection. An editable
        // list then still shows the text through setEditText.
        const int index = list->findText(text, Qt::MatchExactly);
        list->setCurrentIndex(index);
        if (list->isEditable())
            list->setEditText(text);
    } else {
        throw std::invalid_argument("RecordEditor: not an editor field");
    }
}

void RecordEditor::clear_field(QWidget *field)
{
    // With an empty text, a list selects an item whose text is empty if it has one; otherwise it
    // selects none.
    set_field_text(field, QString());
}
