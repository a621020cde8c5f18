#pragma once
#include "statements/college_statements.h"
#include "workspace/common/record_editor.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class CollegeSubjectList;
class QComboBox;
class QLineEdit;
class StringGrid;
class TColorButton;
class TDM;
class WorkContext;

// The page 基礎學程適用系所維護 (tab_prgdep), shown for a college in full
// maintenance: which department class adopts which basic program of the
// college, with how many credits. Adding a use gives the class its own copy
// of the college's subject rows of the program; deleting it removes the
// class's subject rows of the program. The record editor pattern, with the
// class list grp_college under the grid.
class CollegeUsePage : public QWidget, private RecordPage {
    Q_OBJECT
public:
    CollegeUsePage(const WorkContext &context, TDM &dm, QWidget *parent);
    ~CollegeUsePage() override;

    const WorkContext &context;
    TDM &DM;

    QWidget *Panel22;            // the editor, screened on 確定
    QComboBox *e_prg_name;       // 學程名稱: "program_id:program_name", choice only
    QComboBox *e_prg_dep;        // 適用系所: "depyr_code:name"
    QComboBox *e_prg_class;      // 適用學制: "depyr_code:unit name", the classes of the department
    QLineEdit *e_prg_credit;     // 學程學分
    QLineEdit *e_prg_ident;      // hidden: ident of the row shown
    QLineEdit *e_fdep_id;        // hidden: unit code of the chosen department
    TColorButton *btn_get_dep;   // "取得適用系所資料", hidden: reloads the page
    TColorButton *dep_btn_add;   // "新增&A"
    TColorButton *dep_btn_upd;   // "修改&U"
    TColorButton *dep_btn_del;   // "刪除&D"
    TColorButton *dep_btn_sure;  // "確定&S"
    TColorButton *dep_btn_cls;   // "取消&C"
    StringGrid *adg_college;
    CollegeSubjectList *grp_college;

    // college_mode, college_loaded, college_edit_id and college_backup.
    RecordEditor &editor() { return *m_editor; }

    void btn_get_depClick();
    void load_college_grid();
    QString get_max_college_ident(); // str_ident; empty when the college has no use row
    void show_college_use(const QString &ident);
    void clear_college_use_fields();

    void dep_btn_addClick();
    void dep_btn_updClick();
    void dep_btn_delClick();
    void dep_btn_sureClick();
    void dep_btn_clsClick();
    void adg_collegeClickCell(int row, int col);
    void e_prg_nameChange();
    void e_prg_depChange();

private:
    void build_fields();
    void build_grid();
    void lay_out();
    void build_editor();
    void connect_handlers();
    void reload_page();

    // The record editor's flow.
    void clear_fields() override { clear_college_use_fields(); }
    void show_row(const QString &key) override { show_college_use(key); }
    QString newest_key() override { return get_max_college_ident(); }
    void load_grid() override { reload_page(); }
    bool check_fields() override;
    void add_row() override;
    void update_row() override;
    void delete_row() override;

    // A use row as the editor holds it, checked.
    struct UseRow {
        QString program_id;
        QString program_name;
        QString dep_name;
        QString class_id;   // unit code of the department
        QString class_code; // unit-year code of the class
        double credit = 0;
    };
    std::optional<UseRow> checked_use_row();
    bool refuse_duplicate(const UseRow &row, const QString &except_ident);
    CollegeUse college_use(const QString &program_id, const QString &class_id, const QString &class_code) const;
    void fill_class_list(const QString &dep_depyr_code, const QString &class_text);

    std::unique_ptr<RecordEditor> m_editor;
    UseRow m_checked_row; // the row 確定 checked for an add or an update
};
