#pragma once
#include <QString>
#include <QWidget>

class CheckListView;
class QLineEdit;
class TColorButton;
class TDM;
class WorkContext;

// The page 科目課群學群維護 (tab_bs_subject_grp): the subject groups one
// subject of one program of the current unit belongs to. The upper list
// offers the unit's groups to tick and save, the lower one holds the
// subject's assignments to tick and delete. Hidden until the subject page
// opens it; 離開 goes back there.
class GroupAssignmentPage : public QWidget {
    Q_OBJECT
public:
    GroupAssignmentPage(const WorkContext &context, TDM &dm, QWidget *parent);

    const WorkContext &context;
    TDM &DM;

    QLineEdit *grp_subject_sysno; // 科目系統號, read-only
    QLineEdit *grp_subject_name;  // 科目名稱
    QLineEdit *grp_program_id;    // hidden: the program chosen on the subject page
    TColorButton *btn_subj_grp;   // hidden: loads the group list

    CheckListView *advgrp;        // 勾選課群學群: the unit's groups
    TColorButton *ColorButton15;  // "以下勾選儲存"
    CheckListView *advsubjgrp;    // 勾選刪除課群學群: the subject's assignments
    TColorButton *ColorButton20;  // "以下勾選刪除"
    TColorButton *ColorButton21;  // "離開&X"

    // Opens the page for the subject of the subject editor (the subject page's 課群/學群).
    void btn_subject_grpClick();
    void btn_subj_grpClick();       // the group list
    void load_subject_group_list(); // the assignment list
    void ColorButton15Click();
    void ColorButton20Click();
    void ColorButton21Click();

signals:
    void summary_changed(const QString &summary); // the subject editor's text of what the page keeps
    void left(const QString &program_id);         // back to the subject tab

private:
    void show_subject_groups(const QString &program_id, const QString &subject_sysno);

    QWidget *m_tab; // the tab page that holds this page
};
