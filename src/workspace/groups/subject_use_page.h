#pragma once
#include <QString>
#include <QWidget>

class CheckListView;
class QLineEdit;
class TColorButton;
class TDM;
class WorkContext;

// The page 必修科目指定適用學系設定 (tab_bs_subject_use): the classes for
// which one subject of a college's basic program is required. The upper list
// offers the classes that adopt the program to tick and save, the lower one
// holds the subject's present rows to tick and delete. Hidden until the
// subject page opens it; 離開 goes back there.
class SubjectUsePage : public QWidget {
    Q_OBJECT
public:
    SubjectUsePage(const WorkContext &context, TDM &dm, QWidget *parent);

    const WorkContext &context;
    TDM &DM;

    QLineEdit *use_subject_sysno; // 科目系統號, read-only
    QLineEdit *use_subject_name;  // 科目名稱
    QLineEdit *use_program_id;    // hidden: the program chosen on the subject page
    TColorButton *btn_subj_use;   // hidden: loads the class list

    CheckListView *advl3;        // 由院基礎適用系所勾選: the adopting classes
    TColorButton *ColorButton6;  // "以下勾選儲存"
    CheckListView *adv;          // 院基礎科目適用系所必修科目維護: the subject's rows
    TColorButton *ColorButton14; // "以下勾選刪除"
    TColorButton *ColorButton11; // "離開&X"

    // Opens the page for the subject of the subject editor (the subject page's 必修適用系所).
    void btn_subject_useClick();
    void btn_subj_useClick();     // the class list
    void load_subject_use_list(); // the requirement list
    void ColorButton6Click();
    void ColorButton14Click();
    void ColorButton11Click();

signals:
    void summary_changed(const QString &summary); // the subject editor's text of what the page keeps
    void left(const QString &program_id);         // back to the subject tab

private:
    void show_subject_use(const QString &program_id, const QString &subject_sysno);

    QWidget *m_tab; // the tab page that holds this page
};
