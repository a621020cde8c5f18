#pragma once
#include "workspace/common/record_editor.h"

#include <QString>
#include <QWidget>

#include <memory>

class ClientDataSet;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class StringGrid;
class TColorButton;
class TDM;
class WorkContext;

// The page 科目N選M (Tab_bs_subjsel): the subject N-choose-M sets of the
// current unit and rule year. Each set belongs to one program and lists N of
// its subjects, of which M are taken, with a least number of credits. The
// grid lists every set; the editor shows one, after the record editor
// pattern (新增, 修改, 刪除, 確定, 取消).
class SubjectSelPage : public QWidget, private RecordPage {
    Q_OBJECT
public:
    SubjectSelPage(const WorkContext &context, TDM &dm, QWidget *parent);
    ~SubjectSelPage() override;

    const WorkContext &context;
    TDM &DM;

    QWidget *p_btn_sel;
    TColorButton *sel_btn_add; // "新增&A"
    TColorButton *sel_btn_upd; // "修改&U"
    TColorButton *sel_btn_del; // "刪除&D"
    TColorButton *btn_getsele; // hidden: "取出學科目N選M"

    QWidget *Panel17;             // the editor, screened on 確定 (the program list is not)
    QComboBox *cmb_program_sel;   // 學程: "program_id:program_name", filled by the program grid's loader
    QLineEdit *e_subjsel_n;       // 科目N
    QLineEdit *e_subjsel_m;       // 選M
    QLineEdit *e_subjsel_credit;  // 至少需修習 .. 學分
    QLineEdit *e_sel_no;          // hidden: the set's key
    TColorButton *sel_btn_sure;   // "確定&S"
    TColorButton *sel_btn_cls;    // "取消&C"
    TColorButton *btn_getsubj;    // hidden: lists the chosen program's subjects

    QGroupBox *grp_subjsel_all; // 本系所有科目N選M組合
    StringGrid *adg_subjsel;
    QWidget *p_subj_nm;         // shown while adding or updating
    QGroupBox *group_subj;      // 科目明細
    QListWidget *list_subj;     // the chosen program's subjects
    QGroupBox *group_subj_nm;   // 選修科目N選M
    QWidget *p_del_subjnm;
    QLineEdit *e_subjnm;        // 科目名稱: the subject 刪除 removes
    TColorButton *btn_del_nm;   // "刪除"
    QListWidget *list_subj_nm;  // the subjects of the set

    // sel_mode, sel_loaded, sel_edit_id and sel_backup (the texts of e_sel_no,
    // N, M and the least credits) live in the pattern object.
    RecordEditor &editor() { return *m_editor; }
    // The program ("id:name") of the set being updated or deleted, kept with
    // sel_edit_id: a refill of the program list cannot move the set's program.
    QString sel_edit_program;

    void load_subjsel_grid();
    QString get_max_subjsel_id(); // str_subject_selmas_id; empty when the unit has no set
    void show_subjsel(const QString &subject_selmas_id);
    void clear_subjsel_fields();

    void btn_getseleClick();
    void adg_subjselClickCell(int row, int col);
    void cmb_program_selChange();
    void btn_getsubjClick();
    void list_subjDblClick();
    void list_subj_nmClick();
    void list_subj_nmDblClick();
    void list_subj_nmKeyDown(int key);
    void btn_del_nmClick();
    void sel_btn_addClick();
    void sel_btn_updClick();
    void sel_btn_delClick();
    void sel_btn_sureClick();
    void sel_btn_clsClick();

    // The program grid's loader: "program_id:program_name" per program, none chosen.
    void set_program_items(const QStringList &programs);

signals:
    // 確定 changed the rules of this program.
    void rules_saved(const QString &program_id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build_editor_bar();
    void build_lists();
    void lay_out();
    void build_editor();
    void connect_handlers();

    // The record editor's flow.
    void clear_fields() override { clear_subjsel_fields(); }
    void show_row(const QString &key) override { show_subjsel(key); }
    QString newest_key() override { return get_max_subjsel_id(); }
    void load_grid() override { load_subjsel_grid(); }
    bool check_fields() override;
    void add_row() override;
    void update_row() override;
    void delete_row() override;
    void edit_ended() override;
    void edit_cancelled() override;

    QString add_set();
    bool delete_set();
    void insert_subject(const QString &selmas_id, const QString &subject_sysno);
    bool remove_stored_subject(QListWidgetItem *item);
    bool m_below_n();
    void close_editor();
    void close_saved_editor();

    // The set as 確定 checked it.
    struct CheckedSet {
        int n = 0;
        int m = 0;
        double credit = 0;
        QString program_id;
    };
    CheckedSet m_checked;
    std::unique_ptr<RecordEditor> m_editor;
    QString shown_program; // the program of the set shown, as the database has it
};
