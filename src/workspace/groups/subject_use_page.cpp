#include "workspace/groups/subject_use_page.h"
#include "core/handler_guard.h"
#include "core/sql_literal.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "core/text_trim.h"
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
constexpr int l3_program_id = 4;
constexpr int l3_class_id = 6;
constexpr int l3_depyr_code = 7;
constexpr int adv_d_ident = 11;

} // namespace

SubjectUsePage::SubjectUsePage(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("subject_use_page"));

    use_subject_sysno = make_field<QLineEdit>(QStringLiteral("use_subject_sysno"), this);
    use_subject_name = make_field<QLineEdit>(QStringLiteral("use_subject_name"), this);
    use_program_id = make_field<QLineEdit>(QStringLiteral("use_program_id"), this);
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
    if (!open_subject_page(context, m_tab, use_subject_sysno, use_subject_name, advl3, adv))
        return;
    btn_subj_useClick();
    load_subject_use_list();
}

void SubjectUsePage::btn_subj_useClick()
{
    // The classes adopting the unit's own basic program (type 1) through
    // rule_college_use, each with its department's short name.
    const QString year = sql_rule_year(context.cur_rule_year());
    open_query(DM.q_use,
        QStringLiteral(
            "select b.ident, a.rule_year, c.short_name, c.dep_name, a.program_id, a.program_name, b.class_id, "
            "c.depyr_code "
            "from velm_dbase..rule_program_basic a (nolock) "
            "inner join velm_dbase..rule_college_use b (nolock) on a.dep_id = b.college_id "
            "and a.rule_year = b.rule_year and a.depyr_code = b.college_depyr_code and a.program_id = b.program_id "
            "inner join (select depa.year, depa.dep_code, depa.depyr_code, depa.dep_name, depb.short_name "
            "from academic..tbzt_depyear depa (nolock) "
            "inner join velm_dbase..sub_class depb (nolock) on depa.dep_code = depb.class_id "
            "where depa.year = %1) c on b.rule_year = c.year and b.depyr_code = c.depyr_code "
            "where a.program_type_id = 1 and %2 and a.program_id = %3 "
            "order by a.program_id, a.dep_id, b.class_id")
            .arg(year, unit_condition(context, QStringLiteral("a.")), sql_text(use_program_id->text())));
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
    open_query(DM.q_subj_use,
        QStringLiteral(
            "select a.ident, a.rule_year, e.short_name, d.dep_name, a.subject_sysno, c.subject_name, must_sele, "
            "a.program_id, b.program_name, a.use_dep_id, a.use_depyr_code, a.ident as d_ident "
            "from [VELM_DBASE].[dbo].[rule_program_subject_use] a "
            "inner join velm_dbase..rule_program_basic b on a.program_id = b.program_id "
            "inner join velm_dbase..rule_subject c on a.subject_sysno = c.subject_sysno "
            "inner join academic..tbZT_DEPYEAR d on a.use_depyr_code = d.depyr_code "
            "inner join VELM_DBASE..SUB_CLASS e on a.use_dep_id = e.CLASS_ID "
            "where a.rule_year = %1 and a.college_id = %2 and a.college_depyr_code = %3 "
            "and a.program_id = %4 and a.subject_sysno = %5 "
            "order by a.program_id, a.use_dep_id, a.use_depyr_code")
            .arg(sql_rule_year(context.cur_rule_year()), sql_text(context.cur_dep_id()),
                 sql_text(context.cur_depyr_code()), sql_text(use_program_id->text()),
                 sql_text(use_subject_sysno->text())));
    adv->Load(DM.q_subj_use);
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
    if (!check_subject_held(use_subject_sysno))
        return;
    const QString subject_sysno = AllTrim(use_subject_sysno->text());
    // Each ticked class that lacks a row for the subject and program,
    // checked and inserted one at a time.
    for (int row : advl3->CheckedRows()) {
        const QString program_id = advl3->Text(row, l3_program_id);
        const QString depyr_code = advl3->Text(row, l3_depyr_code);
        open_query(DM.q_tmp1, QStringLiteral("select * from velm_dbase..rule_program_subject_use "
                                             "where subject_sysno = %1 and program_id = %2 and use_depyr_code = %3")
                                  .arg(sql_text(subject_sysno), sql_text(program_id), sql_text(depyr_code)));
        if (DM.q_tmp1.RecordCount() > 0)
            continue;
        const QStringList values = {
            sql_text(advl3->Text(row, l3_rule_year)),
            sql_text(context.cur_dep_id()),
            sql_text(context.cur_depyr_code()),
            sql_text(advl3->Text(row, l3_class_id)),
            sql_text(depyr_code),
            sql_text(program_id),
            sql_text(subject_sysno),
            sql_text(QStringLiteral("必")),
            QStringLiteral("getdate()"),
            QStringLiteral("getdate()"),
        };
        exec_statement(DM.q_tmp, QStringLiteral("insert into velm_dbase..rule_program_subject_use (rule_year, "
                                                "college_id, college_depyr_code, use_dep_id, use_depyr_code, "
                                                "program_id, subject_sysno, must_sele, create_date, update_date) "
                                                "values (")
                                     + values.join(QStringLiteral(", ")) + u')');
    }
    load_subject_use_list();
    show_subject_use(use_program_id->text(), subject_sysno);
}

void SubjectUsePage::ColorButton14Click()
{
    if (!check_subject_held(use_subject_sysno))
        return;
    delete_ticked_rows(DM.q_tmp, *adv, adv_d_ident, QStringLiteral("rule_program_subject_use"));
    load_subject_use_list();
    show_subject_use(use_program_id->text(), use_subject_sysno->text());
}

void SubjectUsePage::ColorButton11Click()
{
    hide_tab(m_tab);
    emit left(use_program_id->text());
    show_subject_use(use_program_id->text(), use_subject_sysno->text());
}

// The subject editor's summary of the classes requiring the subject.
void SubjectUsePage::show_subject_use(const QString &program_id, const QString &subject_sysno)
{
    emit summary_changed(lookups::get_subject_use(DM, context.cur_rule_year(), context.cur_dep_id(),
                                                  context.cur_depyr_code(), program_id, subject_sysno));
}
