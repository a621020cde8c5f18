#pragma once
#include "workspace/common/lookups.h"

#include <QWidget>

class QGroupBox;
class QKeyEvent;
class QListWidget;
class QListWidgetItem;
class TColorButton;
class TDM;
class WorkContext;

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
    ProgramDepPanel(const WorkContext &context, TDM &dm, QWidget *parent);

    static constexpr int class_code_role = Qt::UserRole;

    const WorkContext &context;
    TDM &DM;

    QGroupBox *GroupBox6;           // 各系所
    QListWidget *list_dep;          // the departments that can be added
    QGroupBox *GroupBox7;           // 適用系所
    QListWidget *list_program_dep;  // the departments the program applies to
    TColorButton *ColorButton3;     // "確定&S"
    TColorButton *ColorButton4;     // "離開&E"

    // The departments of the program the program editor shows.
    void show_program_deps(const QList<lookups::Department> &departments);

    // Opens the panel for the program type the editor shows.
    void btn_program_depClick(const QString &program_type);
    void list_depDblClick();
    void list_program_depDblClick();
    void ColorButton3Click();
    void ColorButton4Click();

signals:
    // 確定: the class codes and short names of the list, each followed by "/",
    // for the program editor's next insert or update.
    void departments_chosen(const QString &class_ids, const QString &names);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill_list_dep();
};
