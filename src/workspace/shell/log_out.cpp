#include "core/tdm.h"
#include "workspace/common/tab_pages.h"
#include "workspace/shell/f_kestrova.h"
#include "workspace/shell/login_page.h"
#include "workspace/shell/top_panel.h"
#include "workspace/shell/unit_panel.h"
#include "workspace/subjects/pre_subject_page.h"

#include <QLabel>
#include <QTabWidget>

void Tf_kestrova::ColorButton13Click()
{
    leave_workspace();
    login_page->start_afresh();
    DM.dcom1->SetActive(false);
}

void Tf_kestrova::leave_workspace()
{
    btn_exitClick();
    clear_program_grid();
    clear_subject_grid();
    unit_panel->clear_unit_boxes();
    unit_panel->clear_nodes(unit_panel->tr);
    // As after start-up: nothing names the previous user's unit.
    status_panel(1)->clear();
    top_panel->lab_d_type->clear();
}

void Tf_kestrova::btn_exitClick()
{
    show_log_in_tab();
    hide_program_departments();
    hide_year_curriculum();
    clear_program_fields();
    clear_rule_fields();
    clear_subject_fields();
    clear_subjsel_fields();
    // Leaving drops what the prerequisite page holds: nobody is asked later for another's items.
    pre_subject_page->clear_lists();
}

void Tf_kestrova::show_log_in_tab()
{
    // A click on a unit that cannot be chosen hides the page control.
    Page_bs->show();
    activate_tab(Tab_login);
    for (QWidget *tab : work_tabs())
        hide_tab(tab);
    p_get->hide();
    p_tr->hide();
}

QList<QWidget *> Tf_kestrova::work_tabs() const
{
    return {Tab_program, Tab_bs, Tab_prt};
}
