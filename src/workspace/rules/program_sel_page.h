#pragma once
#include <QString>
#include <QWidget>

#include <optional>

class QGroupBox;
class QLineEdit;
class QListWidget;
class TColorButton;
class TDM;
class WorkContext;

// The page 專業選修學程N選M (Tab_prgsel): the program N-choose-M rule of the
// current unit and rule year, over the unit's own elective programs. There
// are no modes: programs are added by double-click, removed with the Delete
// key, and 確定 inserts the rule when the unit has none and updates it
// otherwise.
class ProgramSelPage : public QWidget {
    Q_OBJECT
public:
    ProgramSelPage(const WorkContext &context, TDM &dm, QWidget *parent);

    const WorkContext &context;
    TDM &DM;

    QWidget *Panel15;              // the top bar, screened on 確定
    QLineEdit *e_prgsel_n;         // N: the number of listed programs, set by the handlers
    QLineEdit *e_prgsel_m;         // 選M, typed
    TColorButton *btn_prgsel_save; // "確定&S"
    QLineEdit *e_selmas_id;        // hidden: the key of the unit's rule, empty while it has none
    TColorButton *btn_getprgsel;   // hidden: "取出專業選修資料"
    QGroupBox *GroupBox2;          // 專業選修學程
    QListWidget *List_sele;        // the unit's own elective programs
    QGroupBox *GroupBox9;          // 選修學程N選M
    QListWidget *List_sele_nm;     // the programs of the rule

    void btn_getprgselClick();
    void List_seleDblClick();
    void List_sele_nmKeyDown(int key);
    void btn_prgsel_saveClick();

    // The key of the unit's rule as the unit load finds it, or none.
    void set_rule_key(const QString &program_selmas_id);
    void clear_rule_key();

signals:
    // The rule was stored; its text as 三選二 for the rule definition, and
    // the program grid's column of the rule follows.
    void rule_saved(const QString &rule_text);
    // The page shows again the rule another user stored first; the program
    // grid's column of the rule follows.
    void rule_reloaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update_rule(const QString &selmas_id, int n, int m);
    std::optional<QString> insert_rule(int n, int m);
    void insert_program(const QString &selmas_id, const QString &program_id);
};
