/*
 * Builds the page that ties one subject of one program to the unit's subject groups, and runs its
 * save, delete and leave handlers. btn_subject_grpClick copies the context's subject into the page
 * and loads both lists. A subject-level change, through close_on_another_subject, hides and
 * empties the page and writes the new program id into the hidden program field. Save inserts the
 * ticked groups the subject lacks and delete removes the ticked assignments. Each then reloads the
 * assignment list and emits the subject editor's summary. Leaving hides the tab, emits left and
 * refreshes the summary.
 */
#include "workspace/groups/group_assignment_page.h"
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
constexpr int grp_rule_year = 1;
// Column 2 of advgrp is 課群/學群代碼, column 1 its 年度.
constexpr int grp_group_id = 2;
// The ninth column of advsubjgrp, the second 序號, is the assignment's identity that the delete
// statement takes.
constexpr int subjgrp_d_ident = 8;

} // namespace

GroupAssignmentPage::GroupAssignmentPage(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("group_assignment_page"));

    grp_subject_sysno = make_field<QLineEdit>(QStringLiteral("grp_subject_sysno"), this);
    grp_subject_name = make_field<QLineEdit>(QStringLiteral("grp_subject_name"), this);
    grp_program_id = make_field<QLineEdit>(QStringLiteral("grp_program_id"), this);
    // Filled only by close_on_another_subject, from the context's program.
    grp_program_id->hide();
    btn_subj_grp = make_button(QStringLiteral("btn_subj_grp"), QStringLiteral("btn_subj_grp"), face::yellow, this);
    btn_subj_grp->hide();

    advgrp = make_field<CheckListView>(QStringLiteral("advgrp"), this);
    ColorButton15 = make_button(QStringLiteral("ColorButton15"), QStringLiteral("以下勾選儲存"), face::yellow, this);
    advsubjgrp = make_field<CheckListView>(QStringLiteral("advsubjgrp"), this);
    ColorButton20 = make_button(QStringLiteral("ColorButton20"), QStringLiteral("以下勾選刪除"), face::yellow, this);
    ColorButton21 = make_button(QStringLiteral("ColorButton21"), QStringLiteral("離開&X"), face::money_green, this);

    auto *bands = new QVBoxLayout(this);
    bands->addLayout(subject_row(this, grp_subject_sysno, grp_subject_name));
    bands->addWidget(list_box(QStringLiteral("勾選課群學群"), advgrp, {ColorButton15}, this), 1);
    bands->addWidget(list_box(QStringLiteral("勾選刪除課群學群"), advsubjgrp, {ColorButton20, ColorButton21}, this), 1);

    EnterKeyFilter::install({grp_subject_name});

    // Must be set before close_on_another_subject, which captures the tab pointer by value.
    m_tab = parent;
    // Opened for one subject of one program: another of either closes it.
    close_on_another_subject(this, context, m_tab, grp_program_id, grp_subject_sysno, grp_subject_name, advgrp,
                             advsubjgrp);

    connect_guarded(btn_subj_grp, &QAbstractButton::clicked, this, &GroupAssignmentPage::btn_subj_grpClick);
    connect_guarded(ColorButton15, &QAbstractButton::clicked, this, &GroupAssignmentPage::ColorButton15Click);
    connect_guarded(ColorButton20, &QAbstractButton::clicked, this, &GroupAssignmentPage::ColorButton20Click);
    connect_guarded(ColorButton21, &QAbstractButton::clicked, this, &GroupAssignmentPage::ColorButton21Click);
}

void GroupAssignmentPage::btn_subject_grpClick()
{
    // With no subject shown, the page is left emptied and no list is loaded.
    if (!open_subject_page(context, m_tab, grp_subject_sysno, grp_subject_name, advgrp,
                           advsubjgrp))
        return;
    btn_subj_grpClick();
    load_subject_group_list();
}

void GroupAssignmentPage::btn_subj_grpClick()
{
    // No order: the groups come as the server keeps them.
    open_query(DM.q_grp, unit_groups_statement(current_unit(context)));
    advgrp->Load(DM.q_grp);
    advgrp->SetColumns({{QStringLiteral("序號"), 35},
                        {QStringLiteral("年度"), 35},
                        {QStringLiteral("課群/學群代碼"), 80},
                        {QStringLiteral("課群/學群名稱"), 200}});
}

void GroupAssignmentPage::load_subject_group_list()
{
    // Filtered by the unit, the hidden program field and the subject number as they stand,
    // untrimmed.
    open_query(DM.q_subj_grp, subject_group_list_statement(current_unit(context), grp_program_id->text(),
                                                           grp_subject_sysno->text()));
    advsubjgrp->Load(DM.q_subj_grp);
    advsubjgrp->SetColumns({{QStringLiteral("序號"), 50},
                            {QStringLiteral("年度"), 50},
                            {QStringLiteral("課群學群代號"), 100},
                            {QStringLiteral("課群學群名稱"), 200},
                            {QStringLiteral("科目系統號"), 100},
                            {QStringLiteral("科目名稱"), 200},
                            {QStringLiteral("學程代碼"), 100},
                            {QStringLiteral("學程名稱"), 200},
                            {QStringLiteral("序號"), 50}});
}

void GroupAssignmentPage::ColorButton15Click()
{
    // An empty number means the page was closed by a subject change, or opened without a subject.
    if (!check_subject_held(grp_subject_sysno))
        return;
    const QString program_id = AllTrim(grp_program_id->text());
    const QString subject_sysno = AllTrim(grp_subject_sysno->text());
    // Each ticked group the subject lacks in the program, checked and
    // inserted one at a time.
    const UnitOfYear unit = current_unit(context);
    // For each ticked group, an existing assignment of the same unit, program, subject and group
    // skips that row, so saving twice inserts no duplicate.
    for (int row : advgrp->CheckedRows()) {
        const GroupAssignment assignment{unit, program_id, subject_sysno, advgrp->Text(row, grp_group_id)};
        open_query(DM.q_tmp1, group_assignment_statement(assignment));
        if (DM.q_tmp1.RecordCount() > 0)
            continue;
        // The rule year comes from the ticked group's own row, not from the context.
        exec_statement(DM.q_tmp, group_assignment_insert_statement(advgrp->Text(row, grp_rule_year), assignment));
    }
    // The list is reloaded before the summary, so both reflect the rows just written.
    load_subject_group_list();
    show_subject_groups(program_id, subject_sysno);
}

void GroupAssignmentPage::ColorButton20Click()
{
    if (!check_subject_held(grp_subject_sysno))
        return;
    // Each ticked assignment is deleted by its identity in column 8, one statement per row,
    // without a question.
    delete_ticked_rows(DM.q_tmp, *advsubjgrp, subjgrp_d_ident, group_assignment_delete_statement);
    load_subject_group_list();
    show_subject_groups(grp_program_id->text(), grp_subject_sysno->text());
}

void GroupAssignmentPage::ColorButton21Click()
{
    // The tab is hidden before left is emitted, so the subject tab takes over. The summary then
    // reads the assignments as stored.
    hide_tab(m_tab);
    emit left(grp_program_id->text());
    show_subject_groups(grp_program_id->text(), grp_subject_sysno->text());
}

// The subject editor's summary of the subject's groups.
void GroupAssignmentPage::show_subject_groups(const QString &program_id, const QString &subject_sysno)
{
    // The unit comes from the context; the program and subject are passed in by the caller.
    emit summary_changed(lookups::get_subject_groups(DM, context.cur_rule_year(), context.cur_dep_id(),
                                                     context.cur_depyr_code(), program_id, subject_sysno));
}
