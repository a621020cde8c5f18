#pragma once
#include "workspace/common/record_editor.h"

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class StringGrid;
class TColorButton;
class TDM;
class WorkContext;

// The page 課群或學群(領域)維護 (tab_bs_subject_group): the subject groups of
// the current unit and rule year, an editor of one group after the record
// editor pattern (the grid is read by double-click), and the reorder bar.
class SubjectGroupPage : public QWidget, private RecordPage {
    Q_OBJECT
public:
    SubjectGroupPage(const WorkContext &context, TDM &dm, QWidget *parent);
    ~SubjectGroupPage() override;

    const WorkContext &context;
    TDM &DM;

    TColorButton *grp_btn_add;  // "新增&A"
    TColorButton *grp_btn_upd;  // "修改&U"
    TColorButton *grp_btn_del;  // "刪除&D"
    TColorButton *grp_btn_sure; // "確定&S"
    TColorButton *grp_btn_cls;  // "取消&C"

    QLineEdit *e_subject_group_id;    // 課群/學群代號, always disabled
    QLineEdit *e_group_ident;         // hidden: the row's identity
    QLineEdit *e_subject_group_name;  // 課群/學群名稱
    QLineEdit *e_subject_group_ename; // 課群/學群英文

    TColorButton *btn_group_upClick; // "上移": 修改 keeps the accelerator U of this page
    TColorButton *btn_group_down;    // "下移&N"
    TColorButton *group_btn_save;    // "移動存檔&V"
    StringGrid *adg_group;

    // group_mode, group_loaded, group_edit_id, group_edit_name and
    // group_backup (ident, id, name, English name) live in the pattern object.
    RecordEditor &editor() { return *m_editor; }

    void load_group_grid();
    QString get_max_group_id(); // str_subject_group_id; empty when the unit has none
    void show_group(const QString &subject_group_id);
    void clear_group_fields();

    void grp_btn_addClick();
    void grp_btn_updClick();
    void grp_btn_delClick();
    void grp_btn_sureClick();
    void grp_btn_clsClick();
    void btn_group_upClickClick();
    void btn_group_downClick();
    void group_btn_saveClick();
    void adg_groupDblClickCell(int row, int col);

private:
    void build_fields();
    void build_grid();
    void lay_out();
    void build_editor();
    void connect_handlers();

    // The record editor's flow.
    void clear_fields() override { clear_group_fields(); }
    void show_row(const QString &key) override { show_group(key); }
    QString newest_key() override { return get_max_group_id(); }
    void load_grid() override { load_group_grid(); }
    bool check_fields() override;
    void add_row() override;
    void update_row() override;
    void delete_row() override;

    std::unique_ptr<RecordEditor> m_editor;
};
