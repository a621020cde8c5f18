#pragma once
#include "workspace/common/work_context.h"

#include <QObject>
#include <QString>

class QLineEdit;
class TDM;
class Tf_kestrova;
class UnitPanel;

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
    // Makes the chosen class the current unit, with the rule year of the
    // year selector, and loads it; false when a check stopped it before.
    bool btn_getClick(WorkContext::Unit unit);
    void Page_prgChange();

private:
    const WorkContext &context() const;
    void reset_workspace();
    void drop_unit();
    void load_program_types(int rule_year);
    void show_work_tabs();
    void show_rule_definition();
    void show_program_rule();
    void decide_rights();

    int m_clicked_prg_tab = -1; // the tab of Page_prg the user just clicked
};
