/*
 * Decides whether the current unit may be maintained, and replaces the context's four levels. Each
 * setter clears the levels below its own before it emits their signals, so a listener on any level
 * finds the lower levels already empty.
 */
#include "workspace/common/work_context.h"
#include "core/dialogs.h"

bool WorkContext::may_maintain() const
{
    if (!has_unit())
        return false;
    // An office user may maintain any chosen unit. Anyone else needs plan control other than "OFF"
    // and a rule year equal to the plan year as text: plan_year 113 matches "113" but not "0113".
    return office_user()
           || (m_session.plan_control != QLatin1String("OFF")
               && m_unit.rule_year == QString::number(m_session.plan_year));
}

bool WorkContext::check_maintenance(const QString &kind) const
{
    // An empty kind skips the kind test.
    const bool allowed = may_maintain() && (kind.isEmpty() || m_unit.unit_kind == kind);
    if (!allowed)
        Dialogs::instance().notice(msg_no_maintenance);
    return allowed;
}

void WorkContext::set_session(const Session &session)
{
    m_session = session;
}

void WorkContext::set_unit(const Unit &unit)
{
    m_unit = unit;
    m_program = {};
    m_subject = {};
    emit unit_changed();
    emit program_changed();
    emit subject_changed();
}

void WorkContext::set_program(const Program &program)
{
    m_program = program;
    m_subject = {};
    emit program_changed();
    emit subject_changed();
}

void WorkContext::reread_program(const Program &program)
{
    // Another program id takes the full path with its signals. The same id only refreshes the
    // stored fields, silently.
    if (program.program_id != m_program.program_id) {
        set_program(program);
        return;
    }
    m_program = program;
}

void WorkContext::set_subject(const Subject &subject)
{
    if (subject.rel_ident == m_subject.rel_ident && subject.subject_sysno == m_subject.subject_sysno) {
        m_subject = subject; // the same row, its texts as now stored
        return;
    }
    m_subject = subject;
    emit subject_changed();
}
