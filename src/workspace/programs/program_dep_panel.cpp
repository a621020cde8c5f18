/*
 * Edits which department classes a program applies to, using two lists. list_dep is filled from
 * the classes of the current unit's college. Double-clicking one copies it into list_program_dep
 * unless an item with the same text is already there. Double-clicking or pressing Delete in
 * list_program_dep removes the selected item. 確定 turns the list into slash-terminated code and
 * name strings, emits departments_chosen and hides the panel; 離開 only hides it. The panel starts
 * hidden, and btn_program_depClick shows it except for a college's elective program type.
 */
#include "workspace/programs/program_dep_panel.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "statements/program_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "core/unit_kind.h"
#include "widgets/color_button.h"
#include "workspace/common/lookups.h"
#include "workspace/common/widget_factory.h"
#include "workspace/common/work_context.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Returns the first selected item, or null when nothing is selected.
QListWidgetItem *selected_item(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

} // namespace

ProgramDepPanel::ProgramDepPanel(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("p_program_dep"));

    GroupBox6 = new QGroupBox(QStringLiteral("各系所"), this);
    GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
    list_dep = new QListWidget(GroupBox6);
    list_dep->setObjectName(QStringLiteral("list_dep"));
    (new QVBoxLayout(GroupBox6))->addWidget(list_dep);

    GroupBox7 = new QGroupBox(QStringLiteral("適用系所"), this);
    GroupBox7->setObjectName(QStringLiteral("GroupBox7"));
    list_program_dep = new QListWidget(GroupBox7);
    list_program_dep->setObjectName(QStringLiteral("list_program_dep"));
    (new QVBoxLayout(GroupBox7))->addWidget(list_program_dep);

    ColorButton3 = make_button(QStringLiteral("ColorButton3"), QStringLiteral("確定&S"), face::yellow, this);
    ColorButton4 = make_button(QStringLiteral("ColorButton4"), QStringLiteral("離開&E"), face::yellow, this);

    auto *lists = new QHBoxLayout;
    lists->addWidget(GroupBox6);
    lists->addWidget(GroupBox7);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ColorButton3);
    buttons->addWidget(ColorButton4);
    auto *rows = new QVBoxLayout(this);
    rows->addLayout(lists, 1);
    rows->addLayout(buttons);
    setMaximumHeight(360); // a small panel, not the whole page

    // Lets eventFilter see key presses on the applied-department list.
    list_program_dep->installEventFilter(this);
    connect_guarded(list_dep, &QListWidget::itemDoubleClicked, this, &ProgramDepPanel::list_depDblClick);
    connect_guarded(list_program_dep, &QListWidget::itemDoubleClicked, this,
                       &ProgramDepPanel::list_program_depDblClick);
    connect_guarded(ColorButton3, &QAbstractButton::clicked, this, &ProgramDepPanel::ColorButton3Click);
    connect_guarded(ColorButton4, &QAbstractButton::clicked, this, &ProgramDepPanel::ColorButton4Click);
    // Hidden until btn_program_depClick opens it.
    hide();
}

bool ProgramDepPanel::eventFilter(QObject *watched, QEvent *event)
{
    // list_program_depKeyDown: the Delete key removes the selected item.
    if (watched == list_program_dep && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        run_guarded([this] { list_program_depDblClick(); });
        // Returning true consumes the Delete key, so the list does not handle it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ProgramDepPanel::show_program_deps(const QList<lookups::Department> &departments)
{
    // Replaces the whole list. Each item stores its class id under class_code_role.
    list_program_dep->clear();
    for (const lookups::Department &department : departments) {
        auto *item = new QListWidgetItem(dep_list_item(department.college, department.short_name), list_program_dep);
        item->setData(class_code_role, department.class_id);
    }
}

void ProgramDepPanel::btn_program_depClick(const QString &program_type)
{
    // A college refuses any type text containing 選修學程, and the panel stays hidden.
    if (context.cur_unit_kind() == unit_kind::college && program_type.contains(QStringLiteral("選修學程"))) {
        Dialogs::instance().notice(QStringLiteral("『專業選修學程』不需維護『適用系所』!!"));
        return;
    }
    show();
    // Clearing first prevents a reopened panel from listing each class twice. list_program_dep is
    // left as show_program_deps set it.
    list_dep->clear();
    fill_list_dep();
}

// The departments of the current unit's college, the ones a college's
// program may apply to.
void ProgramDepPanel::fill_list_dep()
{
    ClientDataSet &query = DM.q_tmp;
    open_query(query, college_classes_statement(context.cur_dep_id()));
    for (query.First(); !query.Eof(); query.Next()) {
        const QString short_name = field_text(query, "short_name");
        auto *item = new QListWidgetItem(
            dep_list_item(field_text(query, "college"), short_name), list_dep);
        item->setData(class_code_role, field_text(query, "class_id"));
    }
}

void ProgramDepPanel::list_depDblClick()
{
    const QListWidgetItem *chosen = selected_item(list_dep);
    if (!chosen)
        return;
    // The duplicate check compares the displayed text exactly, so two classes showing the same
    // text cannot both be added.
    if (!list_program_dep->findItems(chosen->text(), Qt::MatchExactly).isEmpty()) {
        Dialogs::instance().notice(chosen->text() + QStringLiteral("重複選項，請確認!!"));
        return;
    }
    // The clone keeps the text and the class_code_role data.
    list_program_dep->addItem(chosen->clone());
}

void ProgramDepPanel::list_program_depDblClick()
{
    // Deleting the item takes it out of the list; with nothing selected this deletes null and does
    // nothing.
    delete selected_item(list_program_dep);
}

void ProgramDepPanel::ColorButton3Click()
{
    QString codes;
    QString names;
    for (int row = 0; row < list_program_dep->count(); ++row) {
        const QListWidgetItem *item = list_program_dep->item(row);
        const QString text = item->text();
        // For example, items "[C1]:Math" coded A1 and "[C2]:Art" coded B2 give "A1/B2/" and
        // "Math/Art/". An empty list gives two empty strings.
        codes += item->data(class_code_role).toString() + u'/';
        names += text.mid(text.indexOf(u':') + 1) + u'/';
    }
    emit departments_chosen(codes, names);
    hide();
}

void ProgramDepPanel::ColorButton4Click()
{
    hide();
}
