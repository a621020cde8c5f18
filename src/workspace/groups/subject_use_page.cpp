/*
 * Maintains the rows that make one subject of a program required for particular classes. The upper
 * check list (advl3) holds the candidate classes from DM.q_use. The lower one (adv) holds the
 * subject's existing requirement rows from DM.q_subj_use. btn_subject_useClick fills both lists
 * once open_subject_page succeeds. Saving inserts a row for each ticked upper class that lacks
 * one, and deleting removes the ticked lower rows; both then reload the lower list and emit
 * summary_changed for the subject editor. Every statement reads the hidden use_program_id, so it
 * must hold the program before any list is loaded.
 */
#include "workspace/groups/subject_use_page.h"
#include "core/handler_guard.h"
#include "statements/group_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "text/text_trim.h"
#include "widgets/check_list_view.h"
#include "widgets/color_button.h"
#include "workspace/common/enter_key_filter.h"
#include "workspace/common/lookups.h"
#include "workspace/common/tab_pages.h"
#include "workspace/common/unit_sql.h"
#include "workspace/common/widget_factory.h"
#include "workspace/common/work_context.h"
#include "workspace/groups/subject_lists.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Positions in the lists.
constexpr int l3_rule_year = 1;
// Column indexes into advl3 rows, following the column list set in btn_subj_useClick: 1 is 年度, 4
// is 學程代碼, 6 is 系所碼 and 7 is 適用班別碼. They must change together with that list.
constexpr int l3_program_id = 4;
constexpr int l3_class_id = 6;
constexpr int l3_depyr_code = 7;
// The twelfth column of adv is a 序號 of width 0, so it is not visible; it is the key that
// delete_ticked_rows reads from each ticked row.
constexpr int adv_d_ident = 11;

} // namespace

SubjectUsePage::SubjectUsePage(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("subject_use_page"));

    use_subject_sysno = make_field<QLineEdit>(QStringLiteral("use_subject_sysno"), this);
    use_subject_name = make_field<QLineEdit>(QStringLiteral("use_subject_name"), this);
    use_program_id = make_field<QLineEdit>(QStringLiteral("use_program_id"), this);
    // Kept hidden, but it is the program id that both list statements, the insert and the summary
    // read.
    use_program_id->hide();
    btn_subj_use = make_button(QStringLiteral("btn_subj_use"), QStringLiteral("btn_subj_use"), face::yellow, this);
    btn_subj_use->hide();

    advl3 = make_field<CheckListView>(QStringLiteral("advl3"), this);
    ColorButton6 = make_button(QStringLiteral("ColorButton6"), QStringLiteral("以下勾選儲存"), face::yellow, this);
    adv = make_field<CheckListView>(QStringLiteral("adv"), this);
    ColorButton14 = make_button(QStringLiteral("ColorButton14"), QStringLiteral("以下勾選刪除"), face::yellow, this);
    ColorButton11 = make_button(QStringLiteral("ColorButton11"), QStringLiteral("離開&X"), face::money_green, this);

    auto *bands = new QVBoxLayout(this);
    bands->addLayout(subject_row(this, use_subject_sysno, use_subject_name));
    bands->addWidget(list_box(QStringLiteral("由院基礎適用系所勾選"), advl3, {ColorButton6}, this), 1);
    bands->addWidget(list_box(QStringLiteral("院基礎科目適用系所必修科目維護"), adv, {ColorButton14, ColorButton11}, this),
                     1);

    EnterKeyFilter::install({use_subject_name});

    // The parent is the tab page. ColorButton11Click hides it, and the subject helpers receive it.
    m_tab = parent;
    // Opened for one subject of one program: another of either closes it.
    close_on_another_subject(this, context, m_tab, use_program_id, use_subject_sysno, use_subject_name, advl3, adv);

    connect_guarded(btn_subj_use, &QAbstractButton::clicked, this, &SubjectUsePage::btn_subj_useClick);
    connect_guarded(ColorButton6, &QAbstractButton::clicked, this, &SubjectUsePage::ColorButton6Click);
    connect_guarded(ColorButton14, &QAbstractButton::clicked, this, &SubjectUsePage::ColorButton14Click);
    connect_guarded(ColorButton11, &QAbstractButton::clicked, this, &SubjectUsePage::ColorButton11Click);
}

void SubjectUsePage::btn_subject_useClick()
{
    // When the subject page cannot be opened, nothing is loaded and both lists keep what they
    // showed before.
    if (!open_subject_page(context, m_tab, use_subject_sysno, use_subject_name, advl3, adv))
        return;
    // The class list is loaded first, then the requirement list; both are filtered by the same
    // unit and use_program_id.
    btn_subj_useClick();
    load_subject_use_list();
}

void SubjectUsePage::btn_subj_useClick()
{
    // The classes adopting the unit's own basic program (type 1) through
    // rule_college_use, each with its department's short name.
    open_query(DM.q_use, program_adopters_statement(current_unit(context), use_program_id->text()));
    advl3->Load(DM.q_use);
    advl3->SetColumns({{QStringLiteral("序號"), 50},
                       {QStringLiteral("年度"), 55},
                       {QStringLiteral("適用系所"), 100},
                       {QStringLiteral("班別"), 100},
                       {QStringLiteral("學程代碼"), 100},
                       {QStringLiteral("學程名稱"), 200},
                       {QStringLiteral("系所碼"), 80},
                       {QStringLiteral("適用班別碼"), 100}});
}

void SubjectUsePage::load_subject_use_list()
{
    open_query(DM.q_subj_use, required_use_list_statement(current_unit(context), use_program_id->text(),
                                                          use_subject_sysno->text()));
    adv->Load(DM.q_subj_use);
    // The final 序號 column has width 0 and carries the row key at adv_d_ident for deletion.
    adv->SetColumns({{QStringLiteral("序號"), 50},
                     {QStringLiteral("年度"), 50},
                     {QStringLiteral("系所"), 100},
                     {QStringLiteral("適用班/組別"), 100},
                     {QStringLiteral("科目系統號"), 100},
                     {QStringLiteral("科目名稱"), 150},
                     {QStringLiteral("必修"), 50},
                     {QStringLiteral("學程代碼"), 100},
                     {QStringLiteral("學程名稱"), 200},
                     {QStringLiteral("系所碼"), 80},
                     {QStringLiteral("適用班別碼"), 100},
                     {QStringLiteral("序號"), 0}});
}

void SubjectUsePage::ColorButton6Click()
{
    // Without a subject held there is nothing to save against, so no statement runs.
    if (!check_subject_held(use_subject_sysno))
        return;
    // The trimmed number serves the existence check, the insert and the summary. A number held
    // with surrounding spaces is therefore still matched.
    const QString subject_sysno = AllTrim(use_subject_sysno->text());
    // Each ticked class that lacks a row for the subject and program,
    // checked and inserted one at a time.
    const UnitOfYear college = current_unit(context);
    // For each ticked row, the check runs on q_tmp1 and the insert on q_tmp. A class that already
    // has a row is skipped, so saving twice adds nothing. For example, ticking rows 0 and 2, where
    // row 2 already has a row, inserts only row 0.
    for (int row : advl3->CheckedRows()) {
        const RequiredUse use{college, advl3->Text(row, l3_class_id), advl3->Text(row, l3_depyr_code),
                              advl3->Text(row, l3_program_id), subject_sysno};
        open_query(DM.q_tmp1, required_use_statement(use));
        if (DM.q_tmp1.RecordCount() > 0)
            continue;
        // The rule year comes from the ticked row's 年度 column, not from the work context.
        exec_statement(DM.q_tmp, required_use_insert_statement(advl3->Text(row, l3_rule_year), use));
    }
    // The list is reloaded only after every insert, so a single refresh shows all the new rows.
    load_subject_use_list();
    show_subject_use(use_program_id->text(), subject_sysno);
}

void SubjectUsePage::ColorButton14Click()
{
    if (!check_subject_held(use_subject_sysno))
        return;
    // Each ticked adv row is deleted by the key in its hidden column 11.
    delete_ticked_rows(DM.q_tmp, *adv, adv_d_ident, required_use_delete_statement);
    load_subject_use_list();
    show_subject_use(use_program_id->text(), use_subject_sysno->text());
}

void SubjectUsePage::ColorButton11Click()
{
    // The tab is hidden before left is emitted, and the summary follows, so the subject tab
    // receives both after this page is gone.
    hide_tab(m_tab);
    emit left(use_program_id->text());
    show_subject_use(use_program_id->text(), use_subject_sysno->text());
}

// The subject editor's summary of the classes requiring the subject.
void SubjectUsePage::show_subject_use(const QString &program_id, const QString &subject_sysno)
{
    // The summary uses the context's year, department and class code, together with the given
    // program and subject.
    emit summary_changed(lookups::get_subject_use(DM, context.cur_rule_year(), context.cur_dep_id(),
                                                  context.cur_depyr_code(), program_id, subject_sysno));
}
