#pragma once
#include <QObject>
#include <QString>

class QLineEdit;
class TDM;
class Tf_kestrova;
class UnitPanel;

// Shown when a handler that writes finds that the current unit may not be
// maintained (no unit chosen, report-only rights, or a unit of another kind).
inline const QString msg_no_maintenance = QStringLiteral("目前單位無維護權限，請確認!!");

// The current unit: a click on the unit tree chooses a class, looks up its
// college and department, loads everything of that unit and rule year into
// the work tabs, and decides between full maintenance and report-only mode.
class UnitLoad : public QObject {
    Q_OBJECT
public:
    UnitLoad(Tf_kestrova &owner, UnitPanel &panel);

    Tf_kestrova &f_kestrova;
    TDM &DM;
    UnitPanel &unit_panel;

    QLineEdit *show1; // the report page's notice of report-only mode

    void trClick();
    // Loads the current unit; false when a check stopped it before loading.
    bool btn_getClick();
    void Page_prgChange();

    // Full maintenance of the current unit: a unit is chosen, and the office
    // flag, or the planning year and control, allow changes.
    bool may_maintain() const;
    // The check a handler makes before it writes: full maintenance, and,
    // when a kind is named, a current unit of that kind. Shows
    // msg_no_maintenance and returns false otherwise.
    bool check_maintenance(const QString &kind = {}) const;

private:
    void reset_workspace();
    void drop_unit();
    void load_program_types(int rule_year);
    void show_work_tabs();
    void show_rule_definition();
    void show_program_rule();
    void decide_rights();

    int m_clicked_prg_tab = -1; // the tab of Page_prg the user just clicked
};
