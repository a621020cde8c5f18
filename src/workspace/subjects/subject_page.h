#pragma once
#include "workspace/common/lookups.h"
#include "workspace/common/record_editor.h"
#include "workspace/common/work_context.h"
#include "workspace/subjects/subject_rows.h"
#include "workspace/subjects/subject_take_over.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class StringGrid;
class TColorButton;
class TDM;
class TForm1;

// The page 科目明細維護 (tab_bs_det): the subjects of one program of the
// current unit and rule year in adg_bs_det, an editor of one program subject
// after the record editor pattern, and the reorder bar.
//
// 確定 (det_btn_sureClick) runs add_subject, update_subject or delete_subject
// by the armed mode, through the record editor; each ends the edit.
//
// The page announces the program chosen and the subject shown (the work
// context's lower levels), and ends an armed edit when the unit or the
// program changes under it.
class SubjectPage : public QWidget, private RecordPage {
    Q_OBJECT
public:
    SubjectPage(const WorkContext &context, TDM &dm, QWidget *parent);
    ~SubjectPage() override;

    const WorkContext &context;
    TDM &DM;

    // Program choice and reorder bar, above the grid.
    QComboBox *cmb_program_id; // 學程: "program_id:program_name", filled by the program grid's loader
    TColorButton *btn_det_up;   // "上移": 修改 keeps the accelerator U of this page
    TColorButton *btn_det_down; // "下移&N"
    TColorButton *btn_det_save; // "移動儲存&V"
    StringGrid *adg_bs_det;

    QWidget *p_det;     // buttons and editor, hidden until a program is chosen
    QWidget *p_btn_det; // the edit buttons
    QWidget *p_bs_det;  // the editor fields

    TColorButton *det_btn_add;  // "新增&A"
    TColorButton *det_btn_upd;  // "修改&U"
    TColorButton *det_btn_del;  // "刪除&D"
    TColorButton *det_btn_sure; // "確定&S"
    TColorButton *det_btn_cls;  // "取消&C"

    QLineEdit *e_subject_id;
    QLineEdit *e_subject_name;
    QLineEdit *e_subject_engname;
    QLineEdit *e_subject_credit;
    QComboBox *e_subject_level;       // 一 二 三 四
    QComboBox *e_subject_seme;        // 上 下
    QComboBox *e_subject_must;        // 必 選
    QComboBox *e_subject_agree_count; // 1 to 9
    QLineEdit *e_subject_note;
    QComboBox *e_subject_eptype;      // subject category, typing allowed
    QLineEdit *e_subject_sysno;
    QLineEdit *e_subjsel_nm;
    QLabel *Label51;                  // 先修科目
    QLineEdit *e_pre_name;
    QLineEdit *e_subj_grp;
    QLineEdit *e_subj_use;
    QLineEdit *e_rel_ident;           // hidden
    QLineEdit *e_subj_ident;
    QLabel *lab_mp;                   // hidden: the class kind "M" or "P" of a subject taken over, else empty

    QWidget *panel_subj_eptype;
    QLabel *lab_subject_eptype;
    QWidget *panel_subj_grp;
    QLabel *lab_subject_group_id;
    QWidget *panel_subj_use;
    QLabel *lab_subj_use;

    // Buttons of other tabs that stand in the editor; this page only shows and hides them.
    TColorButton *btn_pre_subj;    // 先修科目維護
    TColorButton *btn_subject_use; // 必修適用系所
    TColorButton *btn_subject_grp; // 課群/學群
    // Buttons of the bar that open the year curriculum browser and the overlap check.
    TColorButton *btn_desg;    // 該學年課規
    TColorButton *btn_voerlap; // 查詢同課同名科目

    // Editor state: det_mode, det_loaded, det_edit_rel_ident (the key of an
    // update), det_edit_name and det_backup live in the pattern object.
    RecordEditor &editor() { return *m_editor; }
    bool det_can_edit = false; // the current unit's kind created the chosen program
    bool det_owner = true;     // the current unit maintains the shown subject
    QString det_edit_sysno;    // subject_sysno of the subject being updated or deleted
    QString cur_program_type;  // program_type_id of the chosen program; "0" when not found
    bool from_desg = false;    // the subject being added was taken over from the year curriculum

    // The shown program subject's row as the arming handlers need it.
    struct ShownRow {
        QString unit_level;
        QString depyr_code;
        QString subj_depyr_code;
        QString subject_sysno;
        QString subject_name;
    };
    const ShownRow &shown() const { return m_shown; }

    // The program id of the chosen program: the combo text before its first ":".
    QString chosen_program_id() const;

    // What the window provides: the subject picker, and the prerequisite
    // store that keeps the items of a new subject.
    std::function<TForm1 *()> picker;
    std::function<void(const QString &program_id, const QString &subject_sysno, const lookups::PreSubjects &items)>
        store_pre_subjects;

    // The program grid's loader: "program_id:program_name" per program. The
    // chosen program stays chosen while it is listed, read again as stored
    // now (program_read_again), with its grid reloaded and an armed edit
    // kept; true then. Otherwise none is chosen, the grid is emptied, and an
    // armed edit ends with a notice (`read` false: the lists could not be
    // read, rather than the program being gone).
    bool set_program_items(const QStringList &programs, bool read);
    // The program editor was emptied: level, semester and required or
    // elective lose their choice, unless an armed edit here holds them.
    void program_fields_cleared();
    // Summaries written back by the pages opened for the shown subject.
    void show_pre_names(const QString &pre_names); // and 先修科目維護 goes away
    void show_group_summary(const QString &groups);
    void show_use_summary(const QString &use);
    // Arms an add with a subject of the year curriculum.
    void take_over(const SubjectTakeOver &subject);
    // The year curriculum was opened anew: the class kind of the last
    // take-over no longer decides how 確定 saves.
    void forget_taken_class_kind();
    // The subject rules of a program changed: the grid shows that program with them.
    void rules_changed(const QString &program_id);
    // The editor's name and credit as they stand, for the overlap check.
    QString typed_subject_name() const;
    QString typed_credit() const;

    void load_subject_grid(const QString &program_id);
    void show_subject(const QString &rel_ident);
    QString get_max_rel_ident(const QString &program_id); // str_ident; empty when the program has none
    // Places a panel over the grid, in the grid's place; shown, it covers the grid.
    void lay_over_grid(QWidget *panel);
    void clear_subject_fields();
    void clear_subject_grid();
    void open_subject_fields();

    void cmb_program_idChange();
    void adg_bs_detClickCell(int row, int col);
    void det_btn_addClick();
    void det_btn_updClick();
    void det_btn_delClick();
    void det_btn_sureClick();
    void det_btn_clsClick();
    void btn_det_upClick();
    void btn_det_downClick();
    void btn_det_saveClick();

signals:
    void program_chosen(const WorkContext::Program &program);
    // The chosen program as stored now, after a reload of the program lists kept it.
    void program_read_again(const WorkContext::Program &program);
    void subject_shown(const WorkContext::Subject &subject); // empty: no subject shown

private:
    void build_program_bar();
    void build_buttons();
    void build_fields();
    void build_panels();
    void lay_out();
    void build_editor();
    void connect_handlers();

    // The record editor's flow.
    void clear_fields() override { clear_subject_fields(); }
    void show_row(const QString &key) override { show_subject(key); }
    QString newest_key() override { return get_max_rel_ident(chosen_program_id()); }
    void load_grid() override { load_subject_grid(chosen_program_id()); }
    bool check_fields() override;
    void add_row() override { add_subject(); }
    void update_row() override { update_subject(); }
    void delete_row() override { delete_subject(); }
    void edit_ended() override;
    void edit_cancelled() override;

    // The editor's values as 確定 writes them: trimmed, the credit parsed.
    struct SubjectValues {
        QString code;
        QString name;
        QString engname;
        double credit;
        QString eptype;
        QString level;
        QString seme;
        QString must;
        QString note;
        QString program_id;
        QString program_name;
    };
    SubjectValues subject_values() const;
    ProgramOfUnit unit_program(const QString &program_id) const;
    bool basic_program() const;         // the chosen program is a college's basic program
    bool college_basic_program() const; // ... and the current unit is the college

    // 確定 (subject_confirm.cpp): the field checks of add and update, then
    // one of the three ways an armed edit ends, then the closing steps.
    bool check_subject_fields();
    void closing_steps();
    // Each class that uses the college's program, with the number of its
    // rows of the subject in that program.
    struct UsingClass {
        ProgramOfUnit program;
        int held = 0;
    };
    QList<UsingClass> using_classes(const QString &program_id, const QString &subject_sysno);

    // Adding (subject_add.cpp).
    void add_subject();
    bool find_candidates(const SubjectValues &values); // onto q1; false when refused
    TForm1 &chosen_picker() const;
    bool show_picker(int mode, int query, const QString &subject_sysno, const SubjectValues &values); // false: cancelled
    void close_add(const QString &program_id, const SubjectPlace &place, const QString &subject_sysno,
                   const lookups::PreSubjects &pre_subjects);

    // Updating and deleting (subject_update_delete.cpp).
    void update_subject();
    SubjectChanges logged_changes(bool subject_written, bool code_written) const;
    void delete_subject();

    void clear_placement(); // level, semester and required or elective without a choice
    void end_subject_edit(); // the edit ended and from_desg "false"
    void end_armed_edit();   // an edit armed for a unit or program left: ended, its buttons gone
    void drop_program();     // the program lists were refilled: no program, no subject
    // The choice of a program decides the panels; the closing of a save
    // shows or hides the groups and the required use by the program's type
    // alone, in the category college too.
    enum class PanelsFor { ProgramChoice, Closing };
    void arrange_editor_panels(PanelsFor occasion);
    // What the chosen program means, from its row as stored now; the caller
    // announces the program returned.
    WorkContext::Program take_program(const QString &program_id, const QString &program_name, PanelsFor panels);
    void refill_categories();
    void apply_update_rights();
    bool refuse_delete_when_held();

    std::unique_ptr<RecordEditor> m_editor;
    ShownRow m_shown;
    QString m_program_id;                 // the program this page shows
    PanelsFor m_panels_for = PanelsFor::ProgramChoice; // what the panels were last arranged for
    lookups::PreSubjects m_taken_pre_subjects; // of the subject taken over for the armed add
    QGridLayout *m_grid_place; // the grid, and the panels laid over it
};
