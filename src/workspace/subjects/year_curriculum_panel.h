#pragma once
#include "workspace/subjects/subject_take_over.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class StringGrid;
class TColorButton;
class TDM;
class WorkContext;

// The panel p_desg over the subject grid (該學年課規): what any college or
// department class of the rule year holds in its programs, by department,
// class, program and part of a subject name. A double click hands a subject
// over to the subject editor as a new program subject (subject_taken), for
// the subject page's 確定 to save. The panel only reads.
//
// Each item of the class box carries its class code as item data
// (class_code_role), so the code never depends on how long the text is.
class YearCurriculumPanel : public QWidget {
    Q_OBJECT
public:
    YearCurriculumPanel(const WorkContext &context, TDM &dm, QWidget *parent);

    static constexpr int class_code_role = Qt::UserRole;

    // Grid columns: ten shown, three hidden for the double click.
    enum Column {
        col_holder_name = 0,
        col_program_name = 1,
        col_subject_id = 2,
        col_subject_name = 3,
        col_subject_engname = 4,
        col_subject_credit = 5,
        col_pre_names = 6,
        col_subject_note = 7,
        col_program_id = 8,
        col_subject_sysno = 9,
        col_rel_ident = 10,
        col_subj_ident = 11,
        col_dep_id = 12,
        column_count = 13,
    };
    static constexpr int shown_columns = 10;

    const WorkContext &context;
    TDM &DM;

    QWidget *Panel21;              // the top row of boxes and buttons
    QComboBox *cmb_frdep;          // 系所: "DEPYR_CODE:DEP_NAME" of the year's colleges and departments
    QComboBox *cmb_class;          // 學制: "DEPYR_CODE:DEP_NAME[D_TYPE]" of the chosen unit's classes
    QComboBox *cmb_desg_program;   // 學程: "program_id:program_name" of the class's programs
    QLineEdit *e_qsubj;            // 科目名稱: part of a subject name
    TColorButton *ColorButton7;    // "查詢"
    TColorButton *ColorButton8;    // "離開"
    StringGrid *adg_desg;

    // The class code of the class box's current item; empty when none.
    QString class_code() const;
    // The class's unit type: the letter inside the brackets of its text.
    QString class_kind() const;

    void btn_desgClick();
    void cmb_frdepChange();
    void cmb_classChange();
    void cmb_desg_programChange();
    void ColorButton7Click();
    void adg_desgDblClickCell(int row, int col);
    void ColorButton8Click();

    // The program grid's loader: "program_id:program_name" per program of the unit.
    void set_program_items(const QStringList &programs);

signals:
    void opening(); // anew and empty: what the last take-over handed over no longer holds
    void subject_taken(const SubjectTakeOver &subject);

private:
    void clear_grid();
    void clear_boxes();
    void fill_departments();
};
