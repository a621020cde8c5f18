/*
 * Confirms the subject editor's fields and gathers what the add path needs. The 確定 button only
 * calls the editor's confirm; check_fields passes a delete unchecked and otherwise runs
 * check_subject_fields, which also rewrites the credit text. subject_values then reads the editor
 * into one SubjectValues, unit_program and using_classes build the keys and holders for the
 * program, and closing_steps returns the page to browsing. subject_values dereferences the parsed
 * credit without a test, so it must only run after check_subject_fields has returned true.
 */
#include "workspace/subjects/subject_page.h"
#include "core/dialogs.h"
#include "text/number_text.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "text/text_trim.h"
#include "widgets/color_button.h"
#include "workspace/common/unit_sql.h"
#include "workspace/common/work_context.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// 確定 of the subject editor: the field checks of add and update, the
// branch of the armed mode, and the steps that close every confirmation.

namespace {

const QString msg_credit_not_number = QStringLiteral("『科目學分數』須為數字，請確認!!");

} // namespace

void SubjectPage::det_btn_sureClick()
{
    editor().confirm();
}

// A delete is of the row as stored: nothing typed to check.
bool SubjectPage::check_fields()
{
    return editor().mode() == RecordEditor::Delete || check_subject_fields();
}

bool SubjectPage::check_subject_fields()
{
    // Each required field is paired with its notice; they are checked in array order, so the first
    // empty one is reported and focused.
    struct Required {
        QWidget *field;
        const char *empty_message;
    };
    const Required required[] = {
        {e_subject_name, "請填寫『科目名稱』!!"},
        {e_subject_credit, "請填寫『科目學分數』!!"},
        {e_subject_level, "請填寫『年級』!!"},
        {e_subject_seme, "請填寫『學期』!!"},
        {e_subject_must, "請填寫『必選修』!!"},
        {e_subject_engname, "請填寫『科目英文名稱』!!"},
    };
    for (const Required &check : required) {
        if (AllTrim(RecordEditor::field_text(check.field)).isEmpty()) {
            Dialogs::instance().notice(QString::fromUtf8(check.empty_message));
            check.field->setFocus();
            return false;
        }
        // The credit is rewritten by half_width_digits as soon as it passes the empty check, so
        // the parse below reads the rewritten text.
        if (check.field == e_subject_credit)
            e_subject_credit->setText(half_width_digits(e_subject_credit->text()));
    }
    // Written as a number: a credit that is none stops here, before any statement.
    if (!credit_value(AllTrim(e_subject_credit->text()))) {
        Dialogs::instance().notice(msg_credit_not_number);
        e_subject_credit->setFocus();
        return false;
    }
    return true;
}

SubjectPage::SubjectValues SubjectPage::subject_values() const
{
    const QString program = AllTrim(cmb_program_id->currentText());
    // The program list shows "id:name". For "A01:Basic" the id is "A01" and the name "Basic"; with
    // no colon the whole text is the id and the name is empty.
    const qsizetype colon = program.indexOf(u':');
    return {
        AllTrim(e_subject_id->text()),
        AllTrim(e_subject_name->text()),
        AllTrim(e_subject_engname->text()),
        *credit_value(AllTrim(e_subject_credit->text())),
        AllTrim(e_subject_eptype->currentText()),
        AllTrim(e_subject_level->currentText()),
        AllTrim(e_subject_seme->currentText()),
        AllTrim(e_subject_must->currentText()),
        AllTrim(e_subject_note->text()),
        colon < 0 ? program : program.left(colon),
        colon < 0 ? QString() : program.mid(colon + 1),
    };
}

ProgramOfUnit SubjectPage::unit_program(const QString &program_id) const
{
    return {context.cur_rule_year(), context.cur_dep_id(), context.cur_depyr_code(), program_id};
}

QList<SubjectPage::UsingClass> SubjectPage::using_classes(const QString &program_id, const QString &subject_sysno)
{
    QList<UsingClass> classes;
    // The using classes stay open on DM.q_tmp while DM.q3 is reopened for each class, so the loop
    // needs the two to be different data sets.
    ClientDataSet &uses = DM.q_tmp;
    open_query(uses, using_classes_statement(current_unit(context), program_id));
    for (uses.First(); !uses.Eof(); uses.Next()) {
        const ProgramOfUnit using_class{context.cur_rule_year(), field_text(uses, "class_id"),
                                        field_text(uses, "depyr_code"), field_text(uses, "program_id")};
        ClientDataSet &held = DM.q3;
        open_query(held, copies_of_subject_statement(using_class, subject_sysno));
        // held is the count of that class program's rows already holding the subject; close_add
        // writes a copy only where it is 0.
        classes.append({using_class, held.RecordCount()});
    }
    return classes;
}

void SubjectPage::closing_steps()
{
    end_subject_edit();
    // The prerequisite caption, field and button come back after every closing; the use button is
    // shown only for a college's basic program.
    for (QWidget *shown : {static_cast<QWidget *>(Label51), static_cast<QWidget *>(e_pre_name),
                           static_cast<QWidget *>(btn_pre_subj)})
        shown->show();
    btn_subject_use->setVisible(college_basic_program());
    arrange_editor_panels(PanelsFor::Closing);
}
