#include "workspace/shell/lost_connection.h"
#include "core/dialogs.h"
#include "core/tdm.h"
#include "workspace/common/tab_pages.h"
#include "workspace/shell/f_kestrova.h"
#include "workspace/shell/login_page.h"
#include "workspace/shell/unit_panel.h"
#include "workspace/subjects/subject_picker.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

#include <utility>

LostConnection::LostConnection(Tf_kestrova &owner) : QObject(&owner), f_kestrova(owner)
{
    // A new connection: its loss is news again.
    connect(f_kestrova.DM.dcom1, &ClientSocket::OnLoginAttempt, this, [this](bool accepted) {
        if (accepted)
            m_reported = false;
    });
}

void LostConnection::report(const QString &message)
{
    if (f_kestrova.DM.dcom1->Active()) {
        Dialogs::instance().error(message);
        return;
    }
    // A handler that goes on after a nested one failed finds the same loss.
    if (m_reported)
        return;
    m_reported = true;
    Dialogs::instance().error(msg_connection_lost);
    if (tab_shown(f_kestrova.Tab_login))
        return; // lost during the log-in: no work to keep
    keep_work();
    show_log_in();
}

void LostConnection::keep_work()
{
    Tf_kestrova &w = f_kestrova;
    KeptWork kept;
    const WorkContext::Session &session = w.context().session();
    kept.user_ident = session.user_ident;
    kept.is_office = session.is_office;
    kept.plan_year = session.plan_year;
    kept.plan_control = session.plan_control;
    kept.rule_year_text = w.unit_panel->e_rule_year->currentText();
    kept.unit_status = w.status_panel(1)->text();
    kept.page_control_shown = !w.Page_bs->isHidden();
    for (QWidget *tab : w.work_tabs())
        if (tab_shown(tab))
            kept.shown_tabs << tab;
    kept.current_tab = w.Page_bs->currentWidget();
    m_kept = kept;
}

void LostConnection::show_log_in()
{
    // A picker left open would only send more requests into the loss.
    if (f_kestrova.Form1 && f_kestrova.Form1->isVisible())
        f_kestrova.Form1->btn_add_clsClick();
    f_kestrova.show_log_in_tab();
    f_kestrova.login_page->start_afresh();
    // Whoever comes to the log-in tab reads no one's unit in the status bar.
    f_kestrova.status_panel(1)->clear();
}

void LostConnection::return_to_work()
{
    if (!m_kept)
        return;
    const KeptWork kept = *std::exchange(m_kept, std::nullopt);
    Tf_kestrova &w = f_kestrova;
    const WorkContext::Session &session = w.context().session();
    if (kept.user_ident != session.user_ident || kept.is_office != session.is_office
        || kept.plan_year != session.plan_year || kept.plan_control != session.plan_control) {
        w.leave_workspace();
        return;
    }
    // The log-in refilled the year selector; the tree is of the kept year.
    w.unit_panel->e_rule_year->setEditText(kept.rule_year_text);
    w.status_panel(1)->setText(kept.unit_status);
    for (QWidget *tab : kept.shown_tabs)
        show_tab(tab);
    if (kept.current_tab)
        w.Page_bs->setCurrentWidget(kept.current_tab);
    w.Page_bs->setVisible(kept.page_control_shown);
}
