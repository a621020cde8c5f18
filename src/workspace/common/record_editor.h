#pragma once
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QWidget;
class StringGrid;

// The behaviour the workspace's record editors share (programs, program
// subjects, subject rules, subject groups, college use): a grid of rows, an
// editor of one row and the five buttons 新增, 修改, 刪除, 確定, 取消.
//
// The page owns one RecordEditor, registers its buttons and fields, and keeps
// its own queries. A handler follows the pattern with these calls:
//   新增:  empty the fields; editor.start_add(); focus the first field
//   修改:  if (!editor.check_loaded_for_update()) return; ... editor.start_update(key)
//   刪除:  if (!editor.check_loaded_for_delete()) return; own checks; editor.arm_delete(key, name)
//          (a check that refuses or fails leaves the editor browsing)
//   確定:  validate; act by editor.mode(); reload and show; editor.end_edit()
//   取消:  editor.cancel(show the newest row, show a row by key); editor.end_edit()
//   grid click: if (!editor.check_grid_click()) return; show the row
//   show a row: fill the fields; editor.shown(key, found); editor.end_edit()
class RecordEditor {
public:
    enum Mode { Browse = 0, Add = 1, Update = 2, Delete = 3 };

    // How a field looks while the editor is open. Every field is locked
    // (read-only, lists disabled, pale yellow) while browsing.
    enum class Opened {
        Writable,       // writable or enabled, white
        ReadOnlyWhite,  // stays read-only, white
        ReadOnlyLocked, // stays read-only with the locked background
    };
    struct Field {
        QWidget *widget;
        Opened opened = Opened::Writable;
    };
    struct Buttons {
        QAbstractButton *add;
        QAbstractButton *upd;
        QAbstractButton *del;
        QAbstractButton *sure;
        QAbstractButton *cls;
    };

    // Field kinds: QLineEdit, QComboBox (a list when not editable),
    // QPlainTextEdit and QTextEdit.
    RecordEditor(const Buttons &buttons, const QList<Field> &fields);

    static const QColor locked_background; // RGB(255,255,210)
    static const QColor field_font;        // blue, in both looks

    bool loaded = false; // a row is shown in the editor

    // The grid whose current row follows the row shown in the editor, and
    // the column that holds a row's key.
    void follow_in_grid(StringGrid *grid, int key_col);
    // A row was shown (found) or none could be (not found): sets loaded and
    // makes the grid's row with that key current, so the highlighted row is
    // the one the editor's buttons act on.
    void shown(const QString &key, bool found);

    // The mode, and the key and name of the row being updated or deleted,
    // change only through start_add, start_update, arm_delete and end_edit.
    int mode() const { return m_mode; }
    const QString &edit_id() const { return m_edit_id; }
    const QString &edit_name() const { return m_edit_name; }
    bool editing() const { return m_mode != Browse; }

    void open_fields();
    void lock_fields();
    void save_fields();    // the field texts into the backup
    void restore_fields(); // the backup back into the fields
    const QStringList &backup() const { return m_backup; }
    void btn_edit();       // 新增, 修改, 刪除 off; 確定, 取消 on
    void btn_normal();     // the reverse

    void start_add();                        // mode 1: opened, edit buttons (the page empties the fields)
    void start_update(const QString &key);   // mode 2: key kept, backup saved, opened, edit buttons
    void arm_delete(const QString &key, const QString &name); // mode 3: locked, edit buttons
    void end_edit();                         // locked, browse buttons, mode 0
    // 取消 of the armed edit: an add shows the newest row again, an update
    // puts the saved texts back and shows its row again; a delete shows
    // nothing new. The caller ends the edit.
    void cancel(const std::function<void()> &show_newest, const std::function<void(const QString &key)> &show_row);

    // Guards of the pattern: each shows its message and returns false.
    bool check_loaded_for_update() const; // "目前無修改資料!!"
    bool check_loaded_for_delete() const; // "目前無刪除資料!!"
    bool check_grid_click() const;        // refuses during an edit
    bool check_loaded_for_move() const;   // "目前無移動科目!!" (reorder bar)

    // 確定 on an armed delete asks "確定要刪除『name』資料嗎??"; No ends the
    // edit, the row still shown, and returns false.
    bool confirm_delete();

    // 上移 (step -1) and 下移 (step +1) of the reorder bar: swaps the texts of
    // columns fromCol..toCol of the selected data row with its neighbour and
    // selects the neighbour; the columns outside the range stay in place.
    // Nothing happens at the ends of the grid.
    static void move_row(StringGrid &grid, int step, int fromCol, int toCol);
    // The same for 上移 and 下移, refused with "目前無移動科目!!" while no row is shown.
    void move_shown_row(StringGrid &grid, int step, int fromCol, int toCol) const;

    // The text a field shows, and setting it (a list chooses the item with
    // that text, or none).
    static QString field_text(const QWidget *field);
    static void set_field_text(QWidget *field, const QString &text);
    static void clear_field(QWidget *field);

    // One field's look: writable or enabled, or read-only and lists
    // disabled; the background given; blue text.
    static void set_look(QWidget *field, bool writable, const QColor &background);

private:

    StringGrid *m_grid = nullptr;
    int m_key_col = 0;
    int m_mode = Browse;
    QString m_edit_id;
    QString m_edit_name;
    Buttons m_buttons;
    QList<Field> m_fields;
    QStringList m_backup;
};

// Messages of the pattern, shared by the editors.
namespace record_editor_msg {
inline const QString no_update = QStringLiteral("目前無修改資料!!");
inline const QString no_delete = QStringLiteral("目前無刪除資料!!");
inline const QString editing = QStringLiteral("目前正在編緝中，請按『確定』編緝或『取消』編緝");
inline const QString no_move = QStringLiteral("目前無移動科目!!");
inline const QString order_saved = QStringLiteral("存檔成功!!");
inline const QString done_add = QStringLiteral("新增完成!!");
inline const QString done_update = QStringLiteral("修改完成!!");
inline const QString done_delete = QStringLiteral("刪除完成");
// A change whose statement matched no row (the row is gone or belongs to
// another unit) or whose batch rolled back: nothing was written.
inline const QString not_added = QStringLiteral("資料未新增，請重新查詢!!");
inline const QString not_updated = QStringLiteral("資料未更新，請重新查詢!!");
inline const QString not_deleted = QStringLiteral("資料未刪除，請重新查詢!!");
} // namespace record_editor_msg
