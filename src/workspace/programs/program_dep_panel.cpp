#include "workspace/programs/program_dep_panel.h"
#include "core/dialogs.h"
#include "core/sql_literal.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "widgets/color_button.h"
#include "workspace/shell/f_kestrova.h"
#include "workspace/common/widget_factory.h"
#include "workspace/programs/lookups.h"
#include "workspace/programs/program_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

QListWidgetItem *selected_item(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

} // namespace

ProgramDepPanel::ProgramDepPanel(Tf_kestrova &owner, QWidget *parent)
    : QWidget(parent), f_kestrova(owner), DM(owner.DM)
{
    setObjectName(QStringLiteral("p_program_dep"));

    GroupBox6 = new QGroupBox(QStringLiteral("各系所"), this);
    GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
    list_dep = new QListWidget(GroupBox6);
    list_dep->setObjectName(QStringLiteral("list_dep"));
    (new QVBoxLayout(GroupBox6))->addWidget(list_dep);

    GroupBox7 = new QGroupBox(QStringLiteral("適用系所"), this);
    GroupBox7->setObjectName(QStringLiteral("GroupBox7"));
    // The window made the list before its page existed; the look-ups fill it.
    list_program_dep = owner.list_program_dep;
    list_program_dep->setParent(GroupBox7);
    list_program_dep->show();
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

    list_program_dep->installEventFilter(this);
    using W = Tf_kestrova;
    W::connect_guarded(list_dep, &QListWidget::itemDoubleClicked, this, &ProgramDepPanel::list_depDblClick);
    W::connect_guarded(list_program_dep, &QListWidget::itemDoubleClicked, this,
                       &ProgramDepPanel::list_program_depDblClick);
    W::connect_guarded(ColorButton3, &QAbstractButton::clicked, this, &ProgramDepPanel::ColorButton3Click);
    W::connect_guarded(ColorButton4, &QAbstractButton::clicked, this, &ProgramDepPanel::ColorButton4Click);
    hide();
}

bool ProgramDepPanel::eventFilter(QObject *watched, QEvent *event)
{
    // list_program_depKeyDown: the Delete key removes the selected item.
    if (watched == list_program_dep && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        run_guarded([this] { list_program_depDblClick(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ProgramDepPanel::add_program_dep(const QString &class_id, const QString &college, const QString &short_name)
{
    auto *item = new QListWidgetItem(dep_list_item(college, short_name), list_program_dep);
    item->setData(class_code_role, class_id);
}

void ProgramDepPanel::clear_program_deps()
{
    list_program_dep->clear();
}

void ProgramDepPanel::btn_program_depClick()
{
    if (f_kestrova.cur_unit_kind == unit_kind::college
        && f_kestrova.program_page->e_program_type_id->currentText().contains(QStringLiteral("選修學程"))) {
        Dialogs::instance().notice(QStringLiteral("『專業選修學程』不需維護『適用系所』!!"));
        return;
    }
    show();
    list_dep->clear();
    fill_list_dep();
}

// The departments of the current unit's college, the ones a college's
// program may apply to.
void ProgramDepPanel::fill_list_dep()
{
    ClientDataSet &query = DM.q_tmp;
    open_query(query, QStringLiteral("select class_id, short_name, college from velm_dbase..sub_class "
                                "where college in (select college from velm_dbase..sub_class where class_id = %1) "
                                "and class_id <> %1 order by dep_level, class_id")
                     .arg(sql_text(f_kestrova.cur_dep_id)));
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
    if (!list_program_dep->findItems(chosen->text(), Qt::MatchExactly).isEmpty()) {
        Dialogs::instance().notice(chosen->text() + QStringLiteral("重複選項，請確認!!"));
        return;
    }
    list_program_dep->addItem(chosen->clone());
}

void ProgramDepPanel::list_program_depDblClick()
{
    delete selected_item(list_program_dep);
}

void ProgramDepPanel::ColorButton3Click()
{
    QString codes;
    QString names;
    for (int row = 0; row < list_program_dep->count(); ++row) {
        const QListWidgetItem *item = list_program_dep->item(row);
        const QString text = item->text();
        codes += item->data(class_code_role).toString() + u'/';
        names += text.mid(text.indexOf(u':') + 1) + u'/';
    }
    f_kestrova.program_page->e_program_dep_id->setText(codes);
    f_kestrova.program_page->e_program_dep_name->setText(names);
    hide();
}

void ProgramDepPanel::ColorButton4Click()
{
    hide();
}

// Routines of the main window that other pages call.

void Tf_kestrova::add_program_dep_item(const QString &class_id, const QString &college, const QString &short_name)
{
    p_program_dep->add_program_dep(class_id, college, short_name);
}

void Tf_kestrova::hide_program_departments()
{
    p_program_dep->hide();
}
