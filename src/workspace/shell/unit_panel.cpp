/*
 * Builds the unit panel and fills its unit tree for a rule year. 年度查詢, or a year picked from the
 * list, queries the units the user may see and turns each row into a tree node. Each node's
 * Tnodedata record is kept in m_nodes, keyed by the node. A node is put under the node whose
 * record has the row's parent id, so a parent must come earlier in the query than its children.
 * Typing a college refills the department list, and opening the department or class list hides the
 * maintenance tabs.
 */
#include "workspace/shell/unit_panel.h"
#include "core/dialogs.h"
#include "text/number_text.h"
#include "statements/shell_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "text/text_trim.h"
#include "workspace/common/tab_pages.h"
#include "workspace/shell/drop_down_box.h"
#include "workspace/shell/f_kestrova.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// fill_rule_years lists from the planning year down to this year: a plan year of 98 gives 98, 97
// and 96, and one below 96 gives an empty list.
constexpr int first_rule_year = 96;

// Units that never appear in the tree: centres and offices that keep no
// programs of their own.
template <typename Box>
Box *unit_box(const QString &objectName, QWidget *parent)
{
    // Each box made here is editable but never takes typed text in as a new item; its parent owns
    // it.
    auto *box = new Box(parent);
    box->setObjectName(objectName);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

} // namespace

UnitPanel::UnitPanel(Tf_kestrova &owner, QWidget *parent) : QWidget(parent), f_kestrova(owner), DM(owner.DM)
{
    setObjectName(QStringLiteral("unit_panel"));

    e_rule_year = unit_box<QComboBox>(QStringLiteral("e_rule_year"), this);
    QFont bold = e_rule_year->font();
    bold.setBold(true);
    e_rule_year->setFont(bold);
    btn_supper = new QPushButton(QStringLiteral("年度查詢"), this);
    btn_supper->setObjectName(QStringLiteral("btn_supper"));

    tr = new QTreeWidget(this);
    tr->setObjectName(QStringLiteral("tr"));
    tr->setHeaderHidden(true);
    tr->setColumnCount(1);

    login_college = unit_box<QComboBox>(QStringLiteral("login_college"), this);
    login_dep = unit_box<DropDownBox>(QStringLiteral("login_dep"), this);
    login_class = unit_box<DropDownBox>(QStringLiteral("login_class"), this);
    login_class->setEnabled(false);
    login_depyr_code = new QLineEdit(this);
    login_depyr_code->setObjectName(QStringLiteral("login_depyr_code"));
    login_depyr_code->hide();

    auto *year_row = new QHBoxLayout;
    year_row->addWidget(new QLabel(QStringLiteral("年度"), this));
    year_row->addWidget(e_rule_year, 1);
    year_row->addWidget(btn_supper);

    auto *boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("學院"), login_college);
    boxes->addRow(QStringLiteral("系所"), login_dep);
    boxes->addRow(QStringLiteral("學制"), login_class);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addLayout(year_row);
    column->addWidget(tr, 1);
    column->addLayout(boxes);
    column->addWidget(login_depyr_code);

    connect_guarded(btn_supper, &QPushButton::clicked, this, &UnitPanel::btn_supperClick);
    // A year chosen from the list builds the tree; a typed one waits for
    // 年度查詢, so a half-typed year is never taken. Filling the list from
    // code builds nothing.
    connect_guarded(e_rule_year, &QComboBox::activated, this, &UnitPanel::e_rule_yearChange);
    connect_guarded(login_college, &QComboBox::activated, this, &UnitPanel::login_collegeChange);
    // Every keystroke in the college box refills the department list, not only a choice from the
    // list.
    connect_guarded(login_college->lineEdit(), &QLineEdit::textEdited, this,
                                 &UnitPanel::login_collegeChange);
    // Opening either list, department or class, runs the same handler.
    connect_guarded(login_dep, &DropDownBox::DropDown, this, &UnitPanel::login_depDropDown);
    connect_guarded(login_class, &DropDownBox::DropDown, this, &UnitPanel::login_depDropDown);
}

UnitPanel::~UnitPanel() = default;

void UnitPanel::btn_supperClick()
{
    // No unit of the year before stays named, nothing is maintained under a
    // year whose rights are not decided, and no node of the year before stays
    // clickable, whatever happens below.
    const QString rule_year = e_rule_year->currentText();
    // The year text is passed on before the number check below.
    f_kestrova.set_rule_year(rule_year);
    hide_tab(f_kestrova.Tab_program);
    hide_tab(f_kestrova.Tab_bs);
    hide_tab(f_kestrova.Tab_prt);
    clear_nodes(tr);
    try {
        // Only a check: the number is dropped, and the text itself goes into the statement below.
        str_to_int(rule_year);
    } catch (const ConversionError &) {
        Dialogs::instance().notice(QStringLiteral("『年度』須為整數，請重新輸入!!"));
        e_rule_year->setFocus();
        return;
    }

    // The office flag arrives as text and counts only when it is exactly "true"; the user's ident
    // goes into the statement too.
    open_query(DM.q1, unit_tree_statement(rule_year, f_kestrova.context().is_office() == QLatin1String("true"),
                                          f_kestrova.context().user_ident()));

    // With no rows the tree stays empty, as it was cleared above.
    if (DM.q1.RecordCount() == 0) {
        Dialogs::instance().notice(QStringLiteral("無助理權限資料!!請洽課務組!!"));
        return;
    }
    // Rows are added in query order; a row whose parent row comes later finds no parent yet and
    // stands at the root level.
    for (DM.q1.First(); !DM.q1.Eof(); DM.q1.Next()) {
        Tnodedata unit;
        unit.depyr_id = DM.q1.FieldByName(QStringLiteral("depyr_id1")).AsInteger();
        unit.parent = DM.q1.FieldByName(QStringLiteral("parent")).AsInteger();
        unit.dep_level = DM.q1.FieldByName(QStringLiteral("dep_level")).AsInteger();
        unit.d_type = field_text(DM.q1, "d_type");
        unit.depyr_code = field_text(DM.q1, "depyr_code");
        unit.dep_code = field_text(DM.q1, "dep_code");
        unit.dep_name = field_text(DM.q1, "dep_name1");
        unit.location = field_text(DM.q1, "location");
        unit.aa_flag = field_text(DM.q1, "aa_flag");
        unit.s1_class = field_text(DM.q1, "s1_class");
        add_node(unit);
    }
    // At least one row was added, so a root-level node exists; the first one at the root level is
    // expanded, which can be a unit put first rather than the first row.
    tr->topLevelItem(0)->setExpanded(true);
}

// Colleges and departments follow the query order under their parent; the
// other units are put first, so siblings of those types come out reversed.
// A unit whose parent is not in the tree stands at the root level.
void UnitPanel::add_node(const Tnodedata &unit)
{
    // The node shows only the unit's name; everything else stays in the record kept in m_nodes.
    auto *node = new QTreeWidgetItem(QStringList{unit.dep_name});
    const bool appended = unit.d_type == QLatin1String("C") || unit.d_type == QLatin1String("D");
    // The very first node goes to the root level whatever its type and parent.
    if (tr->topLevelItemCount() == 0) {
        tr->addTopLevelItem(node);
    } else if (QTreeWidgetItem *parent = find_parent(tr, unit.parent)) {
        // For example, under one parent the rows C-type A, then B, then other-type X, then Y end
        // up as Y, X, A, B.
        if (appended)
            parent->addChild(node);
        else
            parent->insertChild(0, node);
    } else if (appended) {
        tr->addTopLevelItem(node);
    } else {
        tr->insertTopLevelItem(0, node);
    }
    // The map owns the copy; clear_nodes frees it before the node itself goes.
    m_nodes.emplace(node, std::make_unique<Tnodedata>(unit));
}

void UnitPanel::e_rule_yearChange()
{
    // The curriculum is hidden even after the query stopped at a year that is not a number or at
    // no rows.
    btn_supperClick();
    f_kestrova.hide_year_curriculum();
}

QTreeWidgetItem *UnitPanel::find_parent(QTreeWidget *tree, int depyr_id) const
{
    // Walks every node depth first from the top, so each node added costs a walk of the whole
    // tree; nodes without a record are passed over.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const Tnodedata *unit = node_data(*it);
        if (unit && unit->depyr_id == depyr_id)
            return *it;
    }
    return nullptr;
}

void UnitPanel::clear_nodes(QTreeWidget *tree)
{
    // Records are erased while their nodes still exist: once clear() deletes the nodes, a new node
    // could be allocated at a freed address and be handed the old record.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        m_nodes.erase(*it);
    tree->clear();
}

const Tnodedata *UnitPanel::node_data(QTreeWidgetItem *node) const
{
    const auto found = m_nodes.find(node);
    // Nodes not made by add_node have no entry and give nullptr.
    return found == m_nodes.end() ? nullptr : found->second.get();
}

void UnitPanel::login_collegeChange()
{
    // The trimmed college text picks the departments listed; each item reads
    // "class_id:short_name".
    open_query(DM.q_tmp, colleges_classes_statement(AllTrim(login_college->currentText())));
    // Adding the first item to the emptied box makes it current and replaces the shown text, so
    // the text is saved here and put back after the loop.
    const QString shown = login_dep->currentText();
    login_dep->clear();
    for (DM.q_tmp.First(); !DM.q_tmp.Eof(); DM.q_tmp.Next())
        login_dep->addItem(field_text(DM.q_tmp, "class_id") + QLatin1Char(':')
                           + field_text(DM.q_tmp, "short_name"));
    login_dep->setEditText(shown);
}

// Another department in the box is no longer the unit whose rights were decided.
void UnitPanel::login_depDropDown()
{
    // Unlike a new year query, this also hides Tab_bs_pre_subj.
    hide_tab(f_kestrova.Tab_program);
    hide_tab(f_kestrova.Tab_bs);
    hide_tab(f_kestrova.Tab_prt);
    hide_tab(f_kestrova.Tab_bs_pre_subj);
}

void UnitPanel::fill_rule_years(int plan_year)
{
    e_rule_year->clear();
    for (int year = plan_year; year >= first_rule_year; --year)
        e_rule_year->addItem(QString::number(year));
    // Setting the index from code emits no activated signal, so no tree is built here.
    if (e_rule_year->count() > 0)
        e_rule_year->setCurrentIndex(0);
}

void UnitPanel::show_unit_texts(const QString &college, const QString &department, const QString &class_name)
{
    login_college->setEditText(college);
    login_dep->setEditText(department);
    login_class->setEditText(class_name);
}

void UnitPanel::clear_unit_texts()
{
    // Empty texts only; the items of the three boxes stay for the next choice.
    show_unit_texts({}, {}, {});
    login_depyr_code->clear();
}

void UnitPanel::clear_unit_boxes()
{
    // The casts give the braced list one element type.
    for (QComboBox *box : {login_college, static_cast<QComboBox *>(login_dep), static_cast<QComboBox *>(login_class)}) {
        box->clear();
        box->clearEditText(); // a box without items keeps its text through clear()
    }
    login_depyr_code->clear();
}
