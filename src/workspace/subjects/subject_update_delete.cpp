#include "workspace/subjects/subject_page.h"
#include "core/dialogs.h"
#include "text/number_text.h"
#include "statements/sql_literal.h"
#include "statements/subject_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "text/text_trim.h"
#include "workspace/common/unit_sql.h"
#include "workspace/common/whole_write.h"
#include "workspace/common/work_context.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

// 確定 in update and delete mode. The subject row is shared by every
// program and unit that uses it: only the office and the maintaining unit
// change it, and every update is logged.

namespace {

const QString msg_deleted = QStringLiteral("刪除完成!!");
// The delete batch rolled back or the program row was gone: nothing was removed.
const QString msg_not_deleted = QStringLiteral("刪除失敗，資料未刪除，請重新查詢!!");

// Positions in the editor's backup, taken when 修改 was armed.
constexpr int saved_code = 3;
constexpr int saved_name = 4;
constexpr int saved_engname = 5;
constexpr int saved_credit = 6;

// A change of a watched field for the subject log: "" when unchanged, else
// the saved text, "->" and the new text.
QString change_text(const QString &saved, const QString &now)
{
    return now == saved ? QString() : saved + QStringLiteral("->") + now;
}

} // namespace

void SubjectPage::update_subject()
{
    const SubjectValues values = subject_values();
    const QString rel_ident = editor().edit_id();
    const bool office = context.office_user();
    const bool writes_subject = office || det_owner;
    // The place in the program; the classes' copies take it without the
    // agree count and the updater.
    const SubjectPlace place{values.level, values.seme, values.must, escape_sql_text(values.note)};

    WholeWrite write;
    const bool composed = write.compose([&](WholeWrite &statements) {
        const UnitOfYear unit = current_unit(context);
        if (writes_subject)
            statements.add(DM.q_subject,
                           subject_update_statement(unit, office, det_edit_sysno, e_subj_ident->text(),
                                                    {values.code, values.name, escape_sql_text(values.engname),
                                                     values.credit, values.eptype}));
        // No count chosen (a row stored without one) keeps it unset.
        statements.add(DM.q_subject,
                       relation_update_statement(unit_program(values.program_id), rel_ident, place,
                                                 office ? std::optional(e_subject_agree_count->currentText())
                                                        : std::nullopt,
                                                 context.user_ident()));
        statements.add(DM.q_tmp, subject_log_statement(context.cur_rule_year(), det_edit_sysno,
                                                       AllTrim(context.login_account()),
                                                       logged_changes(writes_subject, office)));
        if (!college_basic_program())
            return;
        for (const UsingClass &using_class : using_classes(values.program_id, det_edit_sysno))
            if (using_class.held == 1)
                statements.add(DM.q_tmp1, copy_update_statement(using_class.program, det_edit_sysno, place));
    });
    if (!composed)
        return;
    write.send();

    load_subject_grid(values.program_id);
    show_subject(rel_ident);
    Dialogs::instance().notice(record_editor_msg::done_update);
    closing_steps();
}

// The changes of an update for its log row; a change that was not written
// is logged empty.
SubjectChanges SubjectPage::logged_changes(bool subject_written, bool code_written) const
{
    const QStringList &saved = m_editor->backup();
    const auto logged = [&](bool written, const QString &was, const QString &now) {
        return written ? change_text(was, now) : QString();
    };
    const QString new_engname = AllTrim(e_subject_engname->text());
    return {
        logged(code_written, saved[saved_code], AllTrim(e_subject_id->text())),
        logged(subject_written, saved[saved_name], AllTrim(e_subject_name->text())),
        subject_written && new_engname != saved[saved_engname]
            ? AllTrim(escape_sql_text(saved[saved_engname])) + QStringLiteral("->")
                  + AllTrim(escape_sql_text(new_engname))
            : QString(),
        logged(subject_written, saved[saved_credit], AllTrim(e_subject_credit->text())),
    };
}

void SubjectPage::delete_subject()
{
    if (!editor().confirm_delete())
        return;
    const QString program_id = subject_values().program_id;
    // The delete, and the classes' copies it takes along, composed before
    // the first is sent; the copies go only when the delete did.
    WholeWrite deletion;
    WholeWrite copies;
    bool own_batch = false; // the subject row goes with the program row, or neither
    const bool composed = deletion.compose([&](WholeWrite &statements) {
        const ProgramOfUnit program = unit_program(program_id);
        const QString relation_delete = relation_delete_statement(program, det_edit_sysno, e_rel_ident->text());
        if (context.office_user() || det_owner) {
            ClientDataSet &rows = DM.q1;
            open_query(rows, subject_users_statement(det_edit_sysno));
            // Used only here, by the unit that maintains it.
            own_batch = rows.RecordCount() == 1
                        && field_text(rows, "rel_depyr_code") == field_text(rows, "subj_depyr_code");
        }
        if (own_batch)
            statements.add(DM.q_tmp, subject_delete_batch(current_unit(context), program, det_edit_sysno,
                                                          e_subj_ident->text(), e_rel_ident->text()));
        else
            statements.add(DM.q_tmp, relation_delete);
    }) && (!college_basic_program() || copies.compose([&](WholeWrite &statements) {
        for (const UsingClass &using_class : using_classes(program_id, det_edit_sysno))
            if (using_class.held == 1)
                statements.add(DM.q_tmp1, copy_delete_statement(using_class.program, det_edit_sysno));
    }));
    if (!composed)
        return;

    deletion.send();
    const bool deleted = own_batch ? !DM.q_tmp.RolledBack() : DM.q_tmp.RowsAffected() > 0;
    if (!deleted) {
        Dialogs::instance().notice(msg_not_deleted);
    } else {
        copies.send();
        Dialogs::instance().information(msg_deleted);
    }
    load_subject_grid(program_id);
    show_subject(get_max_rel_ident(program_id));
    closing_steps();
}
