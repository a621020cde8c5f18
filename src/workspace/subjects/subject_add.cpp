#include "workspace/subjects/subject_page.h"
#include "core/dialogs.h"
#include "text/number_text.h"
#include "statements/sql_literal.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "text/text_trim.h"
#include "workspace/common/unit_sql.h"
#include "workspace/common/whole_write.h"
#include "workspace/common/work_context.h"
#include "workspace/subjects/subject_picker.h"

#include <QLabel>
#include <QLineEdit>

#include <stdexcept>

// 確定 in add mode: the same subject is looked for in the rule year before a
// new one is made, so that programs and units share one subject row.

namespace {

const QString true_text = QStringLiteral("true");

// The prerequisite items that a program subject added through the picker's
// last showing takes: those of the row clicked there, none when it has
// none; `unchosen` (what the add brought along) when no row was clicked.
lookups::PreSubjects chosen_pre_subjects(const TForm1 &picker, const lookups::PreSubjects &unchosen)
{
    const bool row_clicked = !picker.e_sysno->text().trimmed().isEmpty();
    return row_clicked ? picker.sel_pre_subjects : unchosen;
}

} // namespace

void SubjectPage::add_subject()
{
    const SubjectValues values = subject_values();
    const ProgramOfUnit program = unit_program(values.program_id);
    const SubjectPlace place{values.level, values.seme, values.must, escape_sql_text(values.note)};
    if (!find_candidates(values))
        return;

    ClientDataSet &candidates = DM.q1;
    const QString class_kind = AllTrim(lab_mp->text());
    const bool from_class_without_category = class_kind == u"M" || class_kind == u"P";
    QString subject_sysno;
    // The prerequisites the new program subject gets: the take-over's own
    // copy (none for a typed subject) unless a row of the picker supplied
    // the choice; then that row's, also when it has none.
    lookups::PreSubjects pre_subjects = m_taken_pre_subjects;
    if (candidates.RecordCount() == 0 || from_class_without_category) {
        const SubjectRow subject{values.code, values.name, escape_sql_text(values.engname), values.credit,
                                 values.eptype, !from_class_without_category};
        subject_sysno = run_new_subject_batch(DM.q_tmp1, program, subject, place, next_subject_seq(DM.q_tmp, program));
        if (subject_sysno.isEmpty()) {
            Dialogs::instance().notice(msg_new_subject_failed);
            return;
        }
    } else {
        subject_sysno = field_text(candidates, "subject_sysno");
        bool stored_by_picker = false;
        if (candidates.RecordCount() > 1) {
            if (!show_picker(SubjectPick::SingleConfirm, SubjectPick::ByCodeOrName, subject_sysno, values))
                return;
            const TForm1 &picker = chosen_picker();
            // After the switch the picker stored the row itself, joined or new.
            stored_by_picker = picker.use_sel == true_text;
            subject_sysno = stored_by_picker ? picker.stored_sysno : picker.sel_sysno;
            pre_subjects = chosen_pre_subjects(picker, m_taken_pre_subjects);
        }
        if (!stored_by_picker) {
            ClientDataSet &in_program = DM.q2;
            open_query(in_program, subject_in_program_statement(program, subject_sysno));
            if (in_program.RecordCount() > 0) {
                Dialogs::instance().notice(context.cur_rule_year() + QStringLiteral("年度") + values.program_name
                                           + QStringLiteral("學程") + values.name
                                           + QStringLiteral("科目已維護，請確認!!"));
                return;
            }
            ClientDataSet &in_unit = DM.q3;
            open_query(in_unit, subject_in_unit_statement(current_unit(context), subject_sysno));
            if (in_unit.RecordCount() > 0) {
                // The unit already uses the subject in another program: joined as it is.
                exec_statement(DM.q_tmp1, relation_insert(program, subject_sysno, place,
                                                          next_subject_seq(DM.q_tmp1, program)));
            } else {
                if (!show_picker(SubjectPick::JoinOrAdd, SubjectPick::BySysno, subject_sysno, values))
                    return;
                const TForm1 &picker = chosen_picker();
                subject_sysno = picker.stored_sysno;
                pre_subjects = chosen_pre_subjects(picker, m_taken_pre_subjects);
            }
        }
    }
    close_add(values.program_id, place, subject_sysno, pre_subjects);
}

bool SubjectPage::find_candidates(const SubjectValues &values)
{
    const QString &year = context.cur_rule_year();
    QString candidates;
    if (!values.code.isEmpty() && !e_subject_id->text().contains(u'@')) {
        candidates = candidates_by_code_statement(year, values.code);
    } else if (!from_desg) {
        // The class holds a subject of this name and credits already.
        ClientDataSet &same = DM.q_tmp;
        open_query(same,
                   same_subject_in_class_statement(year, context.cur_depyr_code(), values.name, values.credit));
        if (same.RecordCount() > 0) {
            Dialogs::instance().notice(QStringLiteral("【%1,%2學分】已存在本班別,請使用FROM『該學年課規』新增科目!!")
                                           .arg(e_subject_name->text(), e_subject_credit->text()));
            return false;
        }
        candidates = uncoded_candidates_statement(year, values.name, values.credit, context.cur_dep_id());
    } else {
        candidates = candidates_by_name_statement(year, values.name, values.credit);
    }
    open_query(DM.q1, candidates);
    return true;
}

TForm1 &SubjectPage::chosen_picker() const
{
    TForm1 *form = picker ? picker() : nullptr;
    if (!form)
        throw std::logic_error("the subject picker is not there");
    return *form;
}

bool SubjectPage::show_picker(int mode, int query, const QString &subject_sysno, const SubjectValues &values)
{
    TForm1 &picker = chosen_picker();
    SubjectPick &pick = picker.hand_over;
    pick.pick_rule_year = context.cur_rule_year();
    pick.pick_dep_id = context.cur_dep_id();
    pick.pick_depyr_code = context.cur_depyr_code();
    pick.pick_program_id = values.program_id;
    pick.pick_subject_sysno = subject_sysno;
    pick.pick_subject_id = values.code;
    pick.pick_subject_name = values.name;
    pick.pick_subject_engname = values.engname;
    pick.pick_subject_credit = sql_number(values.credit);
    pick.pick_subject_eptype = values.eptype;
    pick.pick_level = values.level;
    pick.pick_seme = values.seme;
    pick.pick_must = values.must;
    pick.pick_note = escape_sql_text(values.note);
    pick.pick_mode = mode;
    pick.pick_query = query;
    pick.from_desg = from_desg;
    picker.exec();
    if (picker.cancelled == true_text) {
        picker.cancelled = QStringLiteral("false");
        return false;
    }
    return true;
}

void SubjectPage::close_add(const QString &program_id, const SubjectPlace &place, const QString &subject_sysno,
                            const lookups::PreSubjects &pre_subjects)
{
    // The copies for the classes that adopt a college's basic program are
    // composed before anything of the closing is sent.
    WholeWrite copies;
    if (college_basic_program() && !copies.compose([&](WholeWrite &statements) {
            for (const UsingClass &using_class : using_classes(program_id, subject_sysno))
                if (using_class.held == 0)
                    statements.add(DM.q_tmp1,
                                   relation_insert(using_class.program, subject_sysno, place,
                                                   next_subject_seq(DM.q_tmp1, using_class.program)));
        }))
        return;
    // The stored subject's own number, never the candidate it was chosen over.
    if (!pre_subjects.prerequisites.isEmpty() || !pre_subjects.backgrounds.isEmpty())
        store_pre_subjects(program_id, subject_sysno, pre_subjects);
    copies.send();
    load_subject_grid(program_id);
    show_subject(get_max_rel_ident(program_id));
    Dialogs::instance().notice(record_editor_msg::done_add);
    closing_steps();
}
