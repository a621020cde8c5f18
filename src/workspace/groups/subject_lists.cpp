/*
 * Layout pieces and behaviour shared by the two pages kept for one subject of one program. They
 * cover opening a page for the context's subject and hiding and emptying it when the subject level
 * changes. They also cover the check before a write and the delete of ticked rows.
 */
#include "workspace/groups/subject_lists.h"
#include "core/dialogs.h"
#include "core/statement.h"
#include "text/text_trim.h"
#include "widgets/check_list_view.h"
#include "workspace/common/tab_pages.h"
#include "workspace/common/widget_factory.h"
#include "workspace/common/work_context.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

QBoxLayout *subject_row(QWidget *page, QLineEdit *subject_sysno, QLineEdit *subject_name)
{
    subject_sysno->setReadOnly(true);
    for (QLineEdit *field : {subject_sysno, subject_name})
        set_blue_text(field);
    auto *row = new QHBoxLayout;
    row->addWidget(make_label(QStringLiteral("科目系統號"), page));
    row->addWidget(subject_sysno);
    row->addWidget(make_label(QStringLiteral("科目名稱"), page));
    row->addWidget(subject_name, 1);
    return row;
}

QGroupBox *list_box(const QString &title, CheckListView *list, std::initializer_list<QWidget *> buttons,
                    QWidget *page)
{
    auto *box = new QGroupBox(title, page);
    auto *rows = new QVBoxLayout(box);
    rows->addWidget(list, 1);
    auto *bar = new QHBoxLayout;
    for (QWidget *button : buttons)
        bar->addWidget(button);
    // The stretch after the buttons keeps them to the left.
    bar->addStretch(1);
    rows->addLayout(bar);
    return box;
}

namespace {

void empty_page(QLineEdit *sysno_field, QLineEdit *name_field, CheckListView *choices, CheckListView *present)
{
    sysno_field->clear();
    name_field->clear();
    choices->Clear();
    present->Clear();
}

} // namespace

bool open_subject_page(const WorkContext &context, QWidget *tab, QLineEdit *sysno_field, QLineEdit *name_field,
                       CheckListView *choices, CheckListView *present)
{
    // The tab is activated before the subject test, so an empty page is still shown.
    activate_tab(tab);
    if (!context.has_subject()) {
        empty_page(sysno_field, name_field, choices, present);
        return false;
    }
    // Only the number and name are copied; callers load the lists afterwards.
    sysno_field->setText(context.subject().subject_sysno);
    name_field->setText(context.subject().subject_name);
    return true;
}

bool check_subject_held(const QLineEdit *sysno_field)
{
    // Trimmed, so a number of spaces alone counts as no subject.
    if (!AllTrim(sysno_field->text()).isEmpty())
        return true;
    Dialogs::instance().notice(msg_no_subject_held);
    return false;
}

void close_on_another_subject(QObject *page, const WorkContext &context, QWidget *tab, QLineEdit *program_field,
                              QLineEdit *sysno_field, QLineEdit *name_field, CheckListView *choices,
                              CheckListView *present)
{
    // Also runs on every unit change, since set_unit emits subject_changed too. Captures the
    // context by reference and the widgets by pointer. The connection's receiver is the page, so
    // Qt drops it when the page is destroyed.
    const auto close_page = [&context, tab, program_field, sysno_field, name_field, choices, present] {
        // Hidden only when shown; the page is emptied either way.
        if (tab_shown(tab))
            hide_tab(tab);
        empty_page(sysno_field, name_field, choices, present);
        // Empty when no program is chosen.
        program_field->setText(context.program().program_id);
    };
    // Every program change also announces the subject level.
    QObject::connect(&context, &WorkContext::subject_changed, page, close_page);
}

void delete_ticked_rows(ClientDataSet &statement, const CheckListView &list, int ident_position,
                        QString (*delete_statement)(const QString &ident))
{
    // Rows are handled in the order CheckedRows returns them, one statement each; a failure
    // partway leaves the earlier deletes done.
    for (int row : list.CheckedRows())
        exec_statement(statement, delete_statement(list.Text(row, ident_position)));
}
