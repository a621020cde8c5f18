#pragma once
#include "statements/program_statements.h"
#include "workspace/common/lookups.h"
#include "workspace/common/record_editor.h"

#include <QString>
#include <QWidget>

#include <memory>

class ClientDataSet;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class StringGrid;
class TColorButton;
class TDM;
class WorkContext;

// The page 學程基本資料 (tab_prg): the programs of the current unit and rule
// year (the unit's own and those it uses from another unit), an editor of
// one program after the record editor pattern, and the reorder bar.
class ProgramPage : public QWidget, private RecordPage {
    Q_OBJECT
public:
    ProgramPage(const WorkContext &context, TDM &dm, QWidget *parent);
    ~ProgramPage() override;

    const WorkContext &context;
    TDM &DM;

    TColorButton *btn_add;  // "新增&A"
    TColorButton *btn_upd;  // "修改&U"
    TColorButton *btn_del;  // "刪除&D"
    TColorButton *btn_sure; // "確定&S"
    TColorButton *btn_cls;  // "取消&C"

    QLineEdit *e_program_id;          // 學程代號, always read-only
    QComboBox *e_program_type_id;     // 學程類別: "id:name" items, filled by the unit load
    QComboBox *e_program_must_sele;   // 必選修: 必 or 選, typing allowed
    QLineEdit *e_program_credit;      // 學程學分數
    QLineEdit *e_program_name;        // 學程名稱
    QLineEdit *e_program_engname;     // 學程英文名稱
    QLineEdit *e_program_note;        // 學程備註(至多25個字)
    QPlainTextEdit *e_program_memo;   // 重要相關規定_中文
    QPlainTextEdit *e_program_engmemo; // 重要相關規定_英文
    QLineEdit *e_program_dep_id;      // hidden: class codes, each followed by "/"
    QLineEdit *e_program_dep_name;    // hidden: their short names, each followed by "/"
    TColorButton *btn_program_dep;    // 適用系所, hidden: opens p_program_dep

    TColorButton *btn_program_up;   // "上移": 修改 keeps the accelerator U of this page
    TColorButton *btn_program_down; // "下移&N"
    TColorButton *btn_save;         // "移動存檔&V"
    StringGrid *adg_program;

    // Editor state: prg_mode, prg_loaded, prg_edit_id, prg_edit_name and the
    // backup of the 11 field texts live in the pattern object.
    RecordEditor &editor() { return *m_editor; }
    bool prg_can_edit = false; // the current unit may change the shown program

    void load_program_grid();
    QString get_max_program_id(); // str_program_id; empty when the unit has none
    void show_program(const QString &program_id);
    void clear_program_fields();
    void clear_program_grid();

    // The unit load's list of the types the unit may keep ("id:name").
    void set_program_types(const QStringList &types);
    // The departments chosen on p_program_dep: class codes and short names, each followed by "/".
    void set_program_departments(const QString &class_ids, const QString &names);
    QString program_type_text() const; // the chosen type, as the list shows it

    void btn_addClick();
    void btn_updClick();
    void btn_delClick();
    void btn_sureClick();
    void btn_clsClick();
    void btn_program_upClick();
    void btn_program_downClick();
    void btn_saveClick();
    void adg_programClickCell(int row, int col);
    void e_program_type_idChange(); // also on entering and leaving the list

signals:
    // The grid's programs in grid order, "program_id:program_name", at
    // every load; none, and `read` false, when the load failed.
    void programs_listed(const QStringList &programs, bool read);
    // The departments of the shown program (none while the editor is empty).
    void departments_shown(const QList<lookups::Department> &departments);
    // The editor was emptied; the subject editor's level, semester and
    // required-or-elective lose their choice with it, unless an edit armed
    // there holds them.
    void fields_cleared();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build_fields();
    void build_grid();
    // The grid's rows from the grid query, and "program_id:program_name" of each.
    void fill_program_grid(ClientDataSet &query, QStringList &programs);
    void lay_out();
    void build_editor();
    void connect_handlers();

    // The record editor's flow.
    void clear_fields() override { clear_program_fields(); }
    void show_row(const QString &key) override { show_program(key); }
    QString newest_key() override { return get_max_program_id(); }
    void load_grid() override { load_program_grid(); }
    bool check_fields() override;
    void add_row() override;
    void update_row() override;
    void delete_row() override;

    ProgramFields typed_program() const;
    bool has_rows(ClientDataSet &data_set, ProgramDependants dependants, const QString &program_id);
    void refuse_delete(const QString &first, const QString &third, const QString &name);

    std::unique_ptr<RecordEditor> m_editor;
    // The shown program's row as 修改 and 刪除 need it.
    QString shown_unit_level;
    QString shown_program_name;
};
