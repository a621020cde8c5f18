#include "core/tdm.h"
#include "workspace/shell/f_kestrova.h"
#include "workspace/shell/login_page.h"
#include "workspace/shell/top_panel.h"
#include "workspace/shell/unit_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

void Tf_kestrova::ColorButton13Click()
{
    // A click on a unit that cannot be chosen hides the page control.
    Page_bs->show();
    btn_exitClick();
    p_tr->hide();
    clear_program_grid();
    clear_subject_grid();
    unit_panel->clear_unit_boxes();
    unit_panel->clear_nodes(unit_panel->tr);
    // The next person starts from an empty password and a new picture.
    login_page->e_pwd->clear();
    login_page->edVerifyCode->clear();
    login_page->tbNewCaptcharClick();
    // As after start-up: nothing names the previous user's unit.
    status_panel(1)->clear();
    top_panel->lab_d_type->clear();
    DM.dcom1->SetActive(false);
}

void Tf_kestrova::btn_exitClick()
{
    activate_tab(Tab_login);
    hide_tab(Tab_program);
    hide_tab(Tab_bs);
    hide_tab(Tab_prt);
    p_get->hide();
    hide_program_departments();
    hide_year_curriculum();
    clear_program_fields();
    clear_rule_fields();
    clear_subject_fields();
    clear_subjsel_fields();
}
