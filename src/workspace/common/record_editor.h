#pragma once
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class ClientDataSet;
class QAbstractButton;
class QWidget;
class StringGrid;
class WholeWrite;

// What a record page gives the editor's flow: its own routines by the
// pattern's names. The page keeps its statements and its fields; the
// editor decides when each routine runs.
class RecordPage {
public:
    virtual void clear_fields() = 0;               // the editor emptied
    virtual void show_row(const QString &key) = 0; // filled from the database; ends with RecordEditor::shown
    virtual QString newest_key() = 0;              // the row shown after an add or a delete; empty when none
    virtual void load_grid() = 0;                  // the grid (and what the page fills with it) reloaded

    // 確定: the checks of the armed mode, each showing its message; then
    // the change of that mode, which ends the edit when it is done.
    virtual bool check_fields() { return true; }
    virtual void add_row() = 0;
    virtual void update_row() = 0;
    virtual void delete_row() = 0;

    // Extras of the page when an edit ends (the locked look of its own
    // fields), and after 取消 (panels opened for the edit).
    virtual void edit_ended() {}
    virtual void edit_cancelled() {}

protected:
    ~RecordPage() = default;
};

// The behaviour the workspace's record editors share (programs, program
// subjects, subject rules, subject groups, college use): a grid of rows, an
// editor of one row and the five buttons 新增, 修改, 刪除, 確定, 取消.
//
// The page owns one RecordEditor, registers its buttons and fields, and
// gives it the RecordPage routines. The handlers:
//   新增:  empty the fields; editor.start_add(); focus the first field
//   修改:  if (!editor.check_loaded_for_update()) return; ... editor.start_update(key)
//   刪除:  if (!editor.check_loaded_for_delete()) return; own checks; editor.arm_delete(key, name)
//          (a check that refuses or fails leaves the editor browsing)
//   確定:  editor.confirm()   取消: editor.cancel()
//   上移, 下移, 移動存檔: editor.move_up(), move_down(), save_order(...)
//   grid click: if (!editor.check_grid_click()) return; show the row
//   show a row: fill the fields; editor.shown(key, found)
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
    // QPlainTextEdit and QTextEdit. Without a page only the looks, the
    // modes and the guards work.
    RecordEditor(const Buttons &buttons, const QList<Field> &fields, RecordPage *page = nullptr);

    static const QColor locked_background; // RGB(255,255,210)
    static const QColor field_font;        // blue, in both looks
    // The short pause after each renumbering statement.
    static constexpr std::chrono::milliseconds reorder_pause{10};

    bool loaded = false; // a row is shown in the editor

    // The grid whose current row follows the row shown in the editor, and
    // the column that holds a row's key.
    void follow_in_grid(StringGrid *grid, int key_col);
    // A row was shown (found) or none could be (not found): sets loaded,
    // makes the grid's row with that key current, so the highlighted row is
    // the one the editor's buttons act on, and ends any edit.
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
    // An edit armed for one value of a level of the work context ends when
    // that level announces a change.
    template <typename Source, typename Signal>
    void end_when(const Source *level, Signal changed, QObject *page)
    {
        QObject::connect(level, changed, page, [this] {
            if (editing())
                end_edit();
        });
    }

    // 確定: the page's checks, then its add, update or delete by the mode.
    void confirm();
    // 取消: an add shows the newest row again, an update puts the saved
    // texts back and shows its row again, a delete shows nothing new; in
    // every mode the edit ends.
    void cancel();

    // The page's newest row shown.
    void show_newest();
    // After the page's insert: the grid reloaded, the newest row shown, "新增完成!!".
    void added();
    // 確定 on an armed delete: the question of confirm_delete, then the
    // page's delete, which tells whether it removed the row. A delete that
    // removed nothing says so and stays armed; one that did shows "刪除完成",
    // reloads the grid and shows the newest row.
    void remove_row(const std::function<bool()> &removed, const QString &question = {});

    // Guards of the pattern: each shows its message and returns false.
    bool check_loaded_for_update() const; // "目前無修改資料!!"
    bool check_loaded_for_delete() const; // "目前無刪除資料!!"
    bool check_grid_click() const;        // refuses during an edit
    bool check_loaded_for_move() const;   // "目前無移動科目!!" (reorder bar)

    // 確定 on an armed delete asks the question, by default "確定要刪除『name』
    // 資料嗎??"; No ends the edit, the row still shown, and returns false.
    bool confirm_delete(const QString &question = {});

    // 上移 (step -1) and 下移 (step +1) of the reorder bar: swaps the texts of
    // columns fromCol..toCol of the selected data row with its neighbour and
    // selects the neighbour; the columns outside the range stay in place.
    // Nothing happens at the ends of the grid.
    static void move_row(StringGrid &grid, int step, int fromCol, int toCol);
    // 上移 and 下移 of the followed grid: every column but the first (the
    // order number, which stays with its position) moves; refused with
    // "目前無移動科目!!" while no row is shown.
    void move_up();
    void move_down();

    // The statement that gives the data row's order value (row × 10) to the
    // row of the key (the text of the followed grid's key column).
    using OrderStatement = std::function<QString(int seq, const QString &key)>;
    using RowStatement = std::function<QString(int row)>;
    // One statement per data row of the followed grid, from the top, added to
    // the write on the data set; false when a value could not be read.
    bool compose_rows(WholeWrite &write, ClientDataSet &data_set, const RowStatement &statement) const;
    bool compose_order(WholeWrite &write, ClientDataSet &data_set, const OrderStatement &statement) const;
    // 移動存檔: refused while no row is shown; every row's order composed
    // before the first is sent, each followed by the pause; "存檔成功!!" and
    // the grid reloaded.
    void save_order(ClientDataSet &data_set, const OrderStatement &statement);

    // The text a field shows, and setting it (a list chooses the item with
    // that text, or none).
    static QString field_text(const QWidget *field);
    static void set_field_text(QWidget *field, const QString &text);
    static void clear_field(QWidget *field);

    // One field's look: writable or enabled, or read-only and lists
    // disabled; the background given; blue text.
    static void set_look(QWidget *field, bool writable, const QColor &background);

private:
    RecordPage &page() const;
    void move_shown_row(int step) const;
    void select_shown_row() const;

    RecordPage *m_page;
    StringGrid *m_grid = nullptr;
    int m_key_col = 0;
    int m_mode = Browse;
    QString m_edit_id;
    QString m_edit_name;
    QString m_shown_key;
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
