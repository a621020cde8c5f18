#pragma once
#include "statements/unit_statements.h"

#include <QGroupBox>
#include <QString>

class QLineEdit;
class StringGrid;
class TColorButton;
class TDM;
class WorkContext;

// The group box grp_college "院基礎學程在各系科目明細" on the page
// 基礎學程適用系所維護: the subject rows one class holds for the college's
// basic program, shown for one fixed college and program only, with the
// removal of single rows by 刪除 or by a double click.
class CollegeSubjectList : public QGroupBox {
    Q_OBJECT
public:
    CollegeSubjectList(const WorkContext &context, TDM &dm, QWidget *parent);

    const WorkContext &context;
    TDM &DM;

    StringGrid *adg_csubj;
    QLineEdit *e_csubj_name;   // 科目名稱 of the clicked row
    QLineEdit *e_college_relid; // hidden: ident of the clicked relation row
    TColorButton *ColorButton5; // "刪除"

    // Shows the list of the class (unit code and unit-year code) for the
    // program in the current rule year.
    void show_list(const QString &class_id, const QString &depyr_code, const QString &program_id);
    // Hides the box and forgets the list.
    void hide_list();

    void adg_csubjClickCell(int row, int col);
    void adg_csubjDblClickCell(int row, int col);
    void ColorButton5Click();

private:
    void fill_list();
    void clear_chosen();
    UnitOfYear listed_unit() const; // the listed class
    bool remove_subject(const QString &rel_ident, const QString &subject_name);

    // The class and program whose list is shown; removals are bound to them.
    struct Listed {
        int rule_year = 0;
        QString class_id;
        QString depyr_code;
        QString program_id;
    } m_listed;
};
