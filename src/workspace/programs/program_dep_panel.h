#pragma once
#include <QWidget>

class QGroupBox;
class QKeyEvent;
class QListWidget;
class QListWidgetItem;
class TColorButton;
class TDM;
class Tf_kestrova;

// The panel p_program_dep on the page 基礎學程適用系所維護: edits the list of
// department classes a program applies to. Nothing is written here; the
// program editor's next insert or update writes the codes.
//
// Every item of both lists reads "[college]:short name" and carries its
// class code as item data (class_code_role), so that 確定 writes the code
// of the class shown even where two classes share a short name.
class ProgramDepPanel : public QWidget {
    Q_OBJECT
public:
    ProgramDepPanel(Tf_kestrova &owner, QWidget *parent);

    static constexpr int class_code_role = Qt::UserRole;

    Tf_kestrova &f_kestrova;
    TDM &DM;

    QGroupBox *GroupBox6;           // 各系所
    QListWidget *list_dep;          // the departments that can be added
    QGroupBox *GroupBox7;           // 適用系所
    QListWidget *list_program_dep;  // the departments the program applies to
    TColorButton *ColorButton3;     // "確定&S"
    TColorButton *ColorButton4;     // "離開&E"

    // One item of list_program_dep (the program editor's department look-up).
    void add_program_dep(const QString &class_id, const QString &college, const QString &short_name);
    void clear_program_deps();

    void btn_program_depClick();
    void list_depDblClick();
    void list_program_depDblClick();
    void ColorButton3Click();
    void ColorButton4Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill_list_dep();
};
