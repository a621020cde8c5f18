#include "workspace/subjects/subject_page.h"
#include "core/dialogs.h"
#include "core/number_text.h"
#include "core/sql_literal.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "core/text_trim.h"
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

const QString msg_updated = QStringLiteral("修改完成!!");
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
    const auto place = [&](bool own_row) {
        QStringList assignments = {
            QStringLiteral("subject_level = ") + sql_text(values.level),
            QStringLiteral("subject_seme = ") + sql_text(values.seme),
            QStringLiteral("subject_must_sele = ") + sql_text(values.must),
        };
        if (own_row && office) {
            // No count chosen (a row stored without one) keeps it unset.
            const QString agree_count = e_subject_agree_count->currentText();
            assignments << QStringLiteral("subject_agree_count = ")
                    + (agree_count.isEmpty() ? QStringLiteral("NULL") : sql_int(str_to_int(agree_count)));
        }
        assignments << QStringLiteral("subject_note = ") + sql_text(escape_sql_text(values.note))
                    << QStringLiteral("update_date = getdate()");
        if (own_row)
            assignments << QStringLiteral("updater = ") + sql_int(str_to_int(context.user_ident()));
        return QStringLiteral("update velm_dbase..rule_program_relation with (rowlock) set ")
            + assignments.join(QStringLiteral(", ")) + QStringLiteral(" where ");
    };

    WholeWrite write;
    const bool composed = write.compose([&](WholeWrite &statements) {
        if (writes_subject) {
            QStringList assignments;
            if (office)
                assignments << QStringLiteral("subject_id = ") + sql_text(values.code);
            assignments << QStringLiteral("subject_name = ") + sql_text(values.name)
                        << QStringLiteral("subject_engname = ") + sql_text(escape_sql_text(values.engname))
                        << QStringLiteral("subject_credit = ") + sql_number(values.credit)
                        << QStringLiteral("subject_eptype = ") + sql_text(values.eptype)
                        << QStringLiteral("update_date = getdate()");
            QString condition = QStringLiteral("subject_sysno = %1 and rule_year = %2 and ident = %3")
                                    .arg(sql_int(str_to_int(det_edit_sysno)),
                                         sql_rule_year(context.cur_rule_year()),
                                         sql_int(str_to_int(e_subj_ident->text())));
            if (!office)
                condition += QStringLiteral(" and dep_id = %1 and depyr_code = %2")
                                 .arg(sql_text(context.cur_dep_id()), sql_text(context.cur_depyr_code()));
            statements.add(DM.q_subject, QStringLiteral("update velm_dbase..rule_subject with (rowlock) set ")
                                             + assignments.join(QStringLiteral(", ")) + QStringLiteral(" where ")
                                             + condition);
        }
        statements.add(DM.q_subject, place(true) + program_rows_condition(unit_program(values.program_id))
                                         + QStringLiteral(" and ident = ") + sql_int(str_to_int(rel_ident)));
        statements.add(DM.q_tmp, subject_log_statement(writes_subject, office));
        if (!college_basic_program())
            return;
        for (const UsingClass &using_class : using_classes(values.program_id, det_edit_sysno))
            if (using_class.held == 1)
                statements.add(DM.q_tmp1, place(false) + program_rows_condition(using_class.program)
                                              + QStringLiteral(" and subject_sysno = ")
                                              + sql_int(str_to_int(det_edit_sysno)));
    });
    if (!composed)
        return;
    write.send();

    load_subject_grid(values.program_id);
    show_subject(rel_ident);
    Dialogs::instance().notice(msg_updated);
    closing_steps();
}

// The log row of an update; a change that was not written is logged empty.
QString SubjectPage::subject_log_statement(bool subject_written, bool code_written) const
{
    const QStringList &saved = m_editor->backup();
    const auto logged = [&](bool written, const QString &was, const QString &now) {
        return written ? change_text(was, now) : QString();
    };
    const QString code = logged(code_written, saved[saved_code], AllTrim(e_subject_id->text()));
    const QString name = logged(subject_written, saved[saved_name], AllTrim(e_subject_name->text()));
    const QString new_engname = AllTrim(e_subject_engname->text());
    const QString engname = subject_written && new_engname != saved[saved_engname]
        ? AllTrim(escape_sql_text(saved[saved_engname])) + QStringLiteral("->") + AllTrim(escape_sql_text(new_engname))
        : QString();
    const QString credit = logged(subject_written, saved[saved_credit], AllTrim(e_subject_credit->text()));
    return QStringLiteral("insert into velm_dbase..rule_subject_log (rule_year, subject_sysno, pre_user, pre_action, "
                          "pre_subject_id, pre_name, pre_engname, pre_credit, create_date) "
                          "values (%1, %2, %3, 'upd', %4, %5, %6, %7, getdate())")
        .arg(sql_rule_year(context.cur_rule_year()), sql_int(str_to_int(det_edit_sysno)),
             sql_text(AllTrim(context.login_account())), sql_text(code), sql_text(name), sql_text(engname),
             sql_text(credit));
}

void SubjectPage::delete_subject()
{
    if (!Dialogs::instance().question(QStringLiteral("確定要刪除『%1』資料嗎??").arg(editor().edit_name()))) {
        browse();
        return;
    }
    const QString program_id = subject_values().program_id;
    // The delete, and the classes' copies it takes along, composed before
    // the first is sent; the copies go only when the delete did.
    WholeWrite deletion;
    WholeWrite copies;
    bool own_batch = false; // the subject row goes with the program row, or neither
    const bool composed = deletion.compose([&](WholeWrite &statements) {
        const QString sysno = sql_int(str_to_int(det_edit_sysno));
        const QString relation_delete = QStringLiteral("delete from velm_dbase..rule_program_relation where ")
            + program_rows_condition(unit_program(program_id)) + QStringLiteral(" and subject_sysno = ") + sysno
            + QStringLiteral(" and ident = ") + sql_int(str_to_int(e_rel_ident->text()));
        if (context.office_user() || det_owner) {
            ClientDataSet &rows = DM.q1;
            open_query(rows, QStringLiteral("select a.dep_id as rel_dep, a.depyr_code as rel_depyr_code, "
                                            "a.subject_sysno as rel_sysno, b.dep_id as subj_dep, "
                                            "b.depyr_code as subj_depyr_code, b.subject_sysno as subj_sysno "
                                            "from velm_dbase..rule_program_relation a "
                                            "left join velm_dbase..rule_subject b on a.rule_year = b.rule_year "
                                            "and a.subject_sysno = b.subject_sysno where a.subject_sysno = ")
                                 + sysno);
            // Used only here, by the unit that maintains it.
            own_batch = rows.RecordCount() == 1
                        && field_text(rows, "rel_depyr_code") == field_text(rows, "subj_depyr_code");
        }
        if (own_batch)
            statements.add(DM.q_tmp, QStringLiteral("BEGIN TRANSACTION\ndelete from velm_dbase..rule_subject where ")
                                         + unit_condition(context, {}) + QStringLiteral(" and subject_sysno = ") + sysno
                                         + QStringLiteral(" and ident = ") + sql_int(str_to_int(e_subj_ident->text()))
                                         + QStringLiteral("\n") + batch_row_check + relation_delete
                                         + QStringLiteral("\n") + batch_row_check
                                         + QStringLiteral("COMMIT TRANSACTION"));
        else
            statements.add(DM.q_tmp, relation_delete);
    }) && (!college_basic_program() || copies.compose([&](WholeWrite &statements) {
        for (const UsingClass &using_class : using_classes(program_id, det_edit_sysno))
            if (using_class.held == 1)
                statements.add(DM.q_tmp1, QStringLiteral("delete from velm_dbase..rule_program_relation where ")
                                              + program_rows_condition(using_class.program)
                                              + QStringLiteral(" and subject_sysno = ")
                                              + sql_int(str_to_int(det_edit_sysno)));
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
