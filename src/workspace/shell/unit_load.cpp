/*
 * Turns a click in the unit tree into the current unit and loads the workspace for it. trClick
 * empties every editor, accepts only a choosable class node, reads the unit's college and
 * department chain from DM.q_tempget and decides its kind. btn_getClick then stores the unit in
 * the window's context and, in a fixed order, fills program types, programs, the rule definition,
 * the program N-choose-M rule, the rights and the other pages' loaders. Any refusal or thrown
 * error on the way drops the unit and hides the page control. Separately, a user's click on a
 * Page_prg tab reloads that tab's content.
 */
#include "workspace/shell/unit_load.h"
#include "core/dialogs.h"
#include "text/number_text.h"
#include "statements/shell_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "core/unit_kind.h"
#include "text/text_trim.h"
#include "workspace/common/tab_pages.h"
#include "workspace/print/print_page.h"
#include "workspace/programs/program_page.h"
#include "workspace/programs/rule_definition_page.h"
#include "workspace/rules/n_choose_m.h"
#include "workspace/rules/program_sel_page.h"
#include "workspace/shell/drop_down_box.h"
#include "workspace/shell/f_kestrova.h"
#include "workspace/shell/tnodedata.h"
#include "workspace/shell/top_panel.h"
#include "workspace/shell/unit_panel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTreeWidget>

#include <utility>

namespace {


// A node can be chosen only when it is a "B" or "G" class, has aa_flag "2" and has no child nodes.
// For example, a "G" node with aa_flag "2" but one child is refused.
bool choosable(const Tnodedata &unit, const QTreeWidgetItem *node)
{
    return (unit.d_type == QLatin1String("B") || unit.d_type == QLatin1String("G"))
           && unit.aa_flag == QLatin1String("2") && node->childCount() == 0;
}

// The kind of unit a class belongs to, from the type of its parent; empty
// when the parent's type decides none.
QString unit_kind_of(const QString &department_d_type, const QString &class_d_type)
{
    // The parent's type decides: "C" gives college and "D" gives department. A "B" parent gives
    // department only with a "G" class, so a "B" class under a "B" parent gives empty, and trClick
    // then drops the unit.
    if (department_d_type == QLatin1String("C"))
        return unit_kind::college;
    if (department_d_type == QLatin1String("D"))
        return unit_kind::department;
    if (department_d_type == QLatin1String("B") && class_d_type == QLatin1String("G"))
        return unit_kind::department;
    return {};
}

// The program types a unit may keep, by its kind and the rule year.
QStringList program_types_of(const QString &unit_kind, int rule_year)
{
    // Every non-college kind keeps types 1, 2 and 3 in any year. A college gets 1, 3 and 4 from
    // year 110, 1 and 4 from 106 to 109, and 1 and 3 before that; for example, a college in year
    // 108 gets {1, 4}.
    if (unit_kind != unit_kind::college)
        return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    if (rule_year >= 110)
        return {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")};
    if (rule_year >= 106)
        return {QStringLiteral("1"), QStringLiteral("4")};
    return {QStringLiteral("1"), QStringLiteral("3")};
}

} // namespace

UnitLoad::UnitLoad(Tf_kestrova &owner, UnitPanel &panel)
    : QObject(&owner), f_kestrova(owner), DM(owner.DM), unit_panel(panel)
{
    setObjectName(QStringLiteral("unit_load"));

    // The print page must exist before this object, since its show1 label is taken here and
    // decide_rights shows or hides it.
    show1 = owner.print_page->show1;

    connect_guarded(panel.tr, &QTreeWidget::itemClicked, this, &UnitLoad::trClick);

    // Only the user's choice of a tab reloads it; tabs shown or hidden from
    // code move the current tab without a load.
    QTabWidget *pages = owner.Page_prg;
    // A click on a tab other than the current one remembers its index; a click on the current tab
    // remembers -1.
    connect(pages->tabBar(), &QTabBar::tabBarClicked, this, [this, pages](int index) {
        m_clicked_prg_tab = index != pages->currentIndex() ? index : -1;
    });
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
        // The remembered index is reset on every change, and the load runs only when the new
        // current index is the clicked one. A click on tab 2 from tab 0 loads tab 2, while a tab
        // hidden from code that moves the current tab finds -1 and loads nothing.
        if (std::exchange(m_clicked_prg_tab, -1) == index)
            run_guarded([this] { Page_prgChange(); });
    });
}

const WorkContext &UnitLoad::context() const
{
    return f_kestrova.context();
}

void UnitLoad::trClick()
{
    // The reset comes before the node is looked at, so even a click on no node, or on one that
    // cannot be chosen, leaves every editor emptied.
    reset_workspace();
    QTreeWidgetItem *node = unit_panel.tr->currentItem();
    if (!node)
        return;
    const Tnodedata *record = unit_panel.node_data(node);
    if (!record || !choosable(*record, node)) {
        drop_unit();
        return;
    }
    const Tnodedata node_unit = *record;
    WorkContext::Unit unit;
    // This rule year is only a first value; btn_getClick replaces it with the text of the year
    // selector.
    unit.rule_year = context().cur_rule_year();
    unit.dep_id = node_unit.dep_code;
    unit.depyr_code = node_unit.depyr_code;
    // The page control is shown here; each failure below hides it again through drop_unit.
    f_kestrova.Page_bs->show();
    unit_panel.login_depyr_code->setText(unit.depyr_code);

    open_query(DM.q_tempget, unit_chain_statement(unit.rule_year, unit.depyr_code));
    QThread::msleep(10); // the short pause the workspace has always made after the chain

    // No chain row means no college and department for the class, so the user is told and the unit
    // is dropped.
    if (DM.q_tempget.RecordCount() == 0) {
        Dialogs::instance().notice(QStringLiteral("查無學制，請洽課務組"));
        drop_unit();
        return;
    }
    unit.d_type = field_text(DM.q_tempget, "class_d_type");
    unit.unit_kind = unit_kind_of(field_text(DM.q_tempget, "department_d_type"), unit.d_type);
    if (unit.unit_kind.isEmpty()) {
        drop_unit();
        return;
    }
    unit.college_name = field_text(DM.q_tempget, "college_name");
    unit.department_name = field_text(DM.q_tempget, "department_name");
    unit.class_name = node_unit.dep_name;
    unit.s1_class = node_unit.s1_class;

    // The first status text names the unit and, unless is_office is exactly "false", the account
    // in brackets. For example, dep_id "A1", depyr_code "A101" and an empty flag give
    // "A1:A101(account)". After a successful load the text is replaced with the person's name.
    QString chosen = unit.dep_id + QLatin1Char(':') + unit.depyr_code;
    if (context().is_office() != QLatin1String("false"))
        chosen += QLatin1Char('(') + AllTrim(context().login_account()) + QLatin1Char(')');
    f_kestrova.status_panel(1)->setText(chosen);
    unit_panel.show_unit_texts(unit.college_name, unit.department_name, unit.class_name);
    f_kestrova.top_panel->lab_d_type->setText(unit.d_type);

    // A load that stops or fails leaves no unit whose rights were not decided.
    try {
        // False from btn_getClick (an empty year or unit box) and an exception both drop the unit;
        // the exception then goes on to the handler's guard.
        if (!btn_getClick(unit)) {
            drop_unit();
            return;
        }
    } catch (...) {
        drop_unit();
        throw;
    }
    f_kestrova.status_panel(1)->setText(unit.dep_id + QLatin1Char(':') + unit.depyr_code + QLatin1Char(':')
                                        + context().user_cname());
}

// Every editor and list of the workspace forgets the unit chosen before; the
// prerequisite page empties its own lists when the new unit is announced,
// after asking about the items it had not stored.
void UnitLoad::reset_workspace()
{
    f_kestrova.clear_rule_fields();
    f_kestrova.clear_program_fields();
    f_kestrova.clear_program_grid();
    f_kestrova.clear_subject_fields();
    f_kestrova.clear_subject_grid();
    f_kestrova.reset_det_owner();
    f_kestrova.hide_year_curriculum();
    f_kestrova.clear_dna_fields();
    f_kestrova.hide_college_subjects();
    // Both the outer Tab_program and its inner tab_prg are made current, so the next unit opens on
    // tab_prg.
    activate_tab(f_kestrova.Tab_program);
    activate_tab(f_kestrova.tab_prg);
    f_kestrova.rule_definition_page->show_chinese_memo();
}

// The click chose no unit: the work area goes away and nothing names a unit.
void UnitLoad::drop_unit()
{
    // The page control is hidden first; then the window's drop_unit empties the unit boxes, the
    // unit-year code, the class type and status panel 1.
    f_kestrova.Page_bs->hide();
    f_kestrova.drop_unit();
}

bool UnitLoad::btn_getClick(WorkContext::Unit unit)
{
    // Both checks read the panel's boxes, not the unit built in trClick, and run before set_unit,
    // so a refused load changes nothing in the context.
    if (unit_panel.e_rule_year->currentText().isEmpty()) {
        Dialogs::instance().notice(QStringLiteral("請填寫『課規年度』!!"));
        return false;
    }
    if (unit_panel.login_dep->currentText().isEmpty()) {
        Dialogs::instance().notice(QStringLiteral("院系別不可空白，請確認!!"));
        return false;
    }
    // The unit is a copy, so this year from the selector reaches the context only through set_unit
    // below.
    unit.rule_year = unit_panel.e_rule_year->currentText();
    const int rule_year = str_to_int(unit.rule_year);
    // From here on every loader reads the new unit; whatever was armed or
    // opened for the one before has ended.
    f_kestrova.set_unit(unit);

    // load_program_types reads cur_unit_kind from the context, so set_unit must have run first.
    load_program_types(rule_year);
    // All three work tabs are shown here; decide_rights below hides Tab_program and Tab_bs again
    // when the person may not maintain.
    show_work_tabs();

    f_kestrova.load_program_grid();
    f_kestrova.clear_program_fields();
    // The unit's newest own program is shown; get_max_program_id gives empty when the unit has
    // none.
    f_kestrova.show_program(f_kestrova.get_max_program_id());

    // A college gets tab_prgdep instead of Tab_prgsel; every other kind gets the reverse.
    if (context().cur_unit_kind() == unit_kind::college) {
        hide_tab(f_kestrova.Tab_prgsel);
        show_tab(f_kestrova.tab_prgdep);
    } else {
        show_tab(f_kestrova.Tab_prgsel);
        hide_tab(f_kestrova.tab_prgdep);
    }
    f_kestrova.desg_bs_page->show();

    show_rule_definition();
    show_program_rule();
    decide_rights();

    // These loaders run whatever the rights decided, once the context holds the new unit.
    f_kestrova.btn_getseleClick();
    f_kestrova.btn_getprgselClick();
    f_kestrova.btn_get_depClick();

    f_kestrova.clear_group_fields();
    f_kestrova.load_group_grid();
    f_kestrova.show_group(f_kestrova.get_max_group_id());
    return true;
}

void UnitLoad::load_program_types(int rule_year)
{
    // The list is emptied before the query, so a failing query leaves no types from the previous
    // unit. Each row becomes "id:name".
    f_kestrova.program_page->set_program_types({});
    open_query(DM.q_tmp, program_types_statement(program_types_of(context().cur_unit_kind(), rule_year)));
    QStringList types;
    for (DM.q_tmp.First(); !DM.q_tmp.Eof(); DM.q_tmp.Next())
        types << field_text(DM.q_tmp, "program_type_id") + QLatin1Char(':') + field_text(DM.q_tmp, "program_type_name");
    f_kestrova.program_page->set_program_types(types);
}

void UnitLoad::show_work_tabs()
{
    show_tab(f_kestrova.Tab_program);
    show_tab(f_kestrova.Tab_bs);
    show_tab(f_kestrova.Tab_prt);
    hide_tab(f_kestrova.Tab_bs_pre_subj);
    hide_tab(f_kestrova.tab_subj_overlap);
    show_tab(f_kestrova.tab_bs_subject_group);
    hide_tab(f_kestrova.tab_bs_subject_use);
    hide_tab(f_kestrova.tab_bs_subject_grp);
}

void UnitLoad::show_rule_definition()
{
    f_kestrova.clear_rule_fields();
    f_kestrova.load_rule_definition();
    f_kestrova.rule_definition_page->show_rule_definition();
}

// The unit's program N-choose-M rule, as 三選二.
void UnitLoad::show_program_rule()
{
    // Only the current row is read. With no row, the rule text is emptied and set_rule_key is not
    // called.
    open_query(DM.q_tmp, unit_program_rule_statement(context().cur_rule_year(), context().cur_dep_id(),
                                                     context().cur_depyr_code()));
    if (DM.q_tmp.RecordCount() == 0) {
        f_kestrova.rule_definition_page->show_program_rule({});
        return;
    }
    f_kestrova.program_sel_page->set_rule_key(field_text(DM.q_tmp, "program_selmas_id"));
    // program_n and program_m are read as integers and turned into text by chinese_n_choose_m.
    f_kestrova.rule_definition_page->show_program_rule(
        chinese_n_choose_m(DM.q_tmp.FieldByName(QStringLiteral("program_n")).AsInteger(),
                           DM.q_tmp.FieldByName(QStringLiteral("program_m")).AsInteger()));
}

void UnitLoad::decide_rights()
{
    // The planning year is compared as text with the rule year. For example, plan year 112 and
    // rule year "111" bring the notice, and a person who may not maintain keeps only the reports
    // tab.
    const QString planning_year = QString::number(context().plan_year());
    const bool closed = context().plan_control() == QLatin1String("OFF");
    // A person who may maintain gets the three work tabs and no show1 text, whatever the year or
    // the control.
    if (context().may_maintain()) {
        show_tab(f_kestrova.Tab_program);
        show_tab(f_kestrova.Tab_bs);
        show_tab(f_kestrova.Tab_prt);
        show1->hide();
        show1->clear();
        return;
    }
    if (context().cur_rule_year() != planning_year)
        Dialogs::instance().notice(Dialogs::lines(
            {QStringLiteral("目前規劃年為") + planning_year + QStringLiteral("年，您取出的資料為")
                 + context().cur_rule_year() + QStringLiteral("年；"),
             QStringLiteral("因此僅有報表查詢功能，請確認!!")}));
    // With plan_control "OFF", show1 says maintenance is not open; otherwise it is emptied and
    // hidden. Either way only Tab_prt of the work tabs stays shown.
    if (closed) {
        show1->setText(QStringLiteral("課務組尚未開放維護權限，目前僅有報表查詢功能!!"));
        show1->show();
    } else {
        show1->hide();
        show1->clear();
    }
    hide_tab(f_kestrova.Tab_program);
    hide_tab(f_kestrova.Tab_bs);
    show_tab(f_kestrova.Tab_prt);
}

void UnitLoad::Page_prgChange()
{
    QWidget *page = f_kestrova.Page_prg->currentWidget();
    // Tab_prgsel reloads the unit's program rule sets, and tab_prgdep empties the college use
    // editor before reloading; any other tab loads nothing here.
    if (page == f_kestrova.Tab_prgsel) {
        f_kestrova.btn_getprgselClick();
    } else if (page == f_kestrova.tab_prgdep) {
        f_kestrova.clear_college_use_fields();
        f_kestrova.btn_get_depClick();
    }
}
