#pragma once
#include "workspace/common/lookups.h"

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class StringGrid;
class TColorButton;
class TDM;

// What the subject editor hands the picker before each showing; the picker
// reads it and never changes it.
struct SubjectPick {
    enum Mode { JoinOrAdd = 1, SingleConfirm = 4 };
    enum Query { BySysno = 1, ByCodeOrName = 2 };

    QString pick_rule_year;
    QString pick_dep_id;
    QString pick_depyr_code;
    QString pick_program_id;
    QString pick_subject_sysno; // list query 1; the subject joined by 加入 in mode 1
    QString pick_subject_id;    // list query 2 by code when not empty; code of a new subject
    QString pick_subject_name;
    QString pick_subject_engname;
    QString pick_subject_credit;
    QString pick_subject_eptype;
    QString pick_level;
    QString pick_seme;
    QString pick_must;
    QString pick_note; // colons already full-width
    int pick_mode = JoinOrAdd;
    int pick_query = BySysno;
    bool from_desg = false; // the subject editor's flag: 新增 withheld, 取消 offered
};

// The subject picker: one instance from start-up to exit, shown modally by
// the subject editor's 確定 while adding. It lists the program-subject rows
// of the subject being added and either reports the chosen row (確定) or
// writes the new program-subject row itself (加入 joins the listed subject,
// 新增 creates a new subject with its row). Once 加入 or 新增 has failed,
// 取消 is offered, so that the showing can always be left.
class TForm1 : public QDialog {
    Q_OBJECT
public:
    TForm1(TDM &dm, QWidget *parent);

    TDM &DM;

    SubjectPick hand_over;

    // Outcome, read by the caller after the showing.
    QString sel_sysno;     // the row chosen with 確定; empty at each showing
    QString cancelled;     // "true" after 取消; only the caller sets it back
    QString use_sel;       // "true" when the single-confirm layout switched to join-or-add
    QString sel_pre_names; // prerequisite names of the last clicked row
    lookups::PreSubjects sel_pre_subjects; // the picker's own copy of that row's prerequisite items
    QString stored_sysno;  // subject of the program-subject row the picker wrote (加入 or 新增); empty when none

    QGroupBox *GroupBox8;
    StringGrid *adg_subj;
    QLabel *lab_a;
    QLabel *lab_b;
    QLabel *lab_c;
    QLabel *lab_d;
    QLabel *lab_e;
    TColorButton *btn_add_subj;    // "新增"
    TColorButton *btn_insert_subj; // "加入", or "確定" in the single-confirm layout
    TColorButton *btn_add_cls;     // "取消"
    QLineEdit *e_sysno;            // the clicked row's subject number
    TColorButton *ColorButton23;   // hidden: fills the list

    void FormShow();
    void ColorButton23Click();
    void adg_subjClickCell(int row, int col);
    void btn_insert_subjClick();
    void btn_add_subjClick();
    void btn_add_clsClick();

    // Escape and the window's close act as 取消 only while 取消 is shown.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void show_join_or_add_layout();
    void show_single_confirm_layout();
    void list_rows();
    void join_subject(const QString &subject_sysno);
    void offer_cancel(); // a way out after a failed 加入 or 新增
    void close_picker();
};
