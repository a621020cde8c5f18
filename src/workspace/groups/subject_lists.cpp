#include "workspace/groups/subject_lists.h"
#include "core/sql_literal.h"
#include "core/statement.h"
#include "core/text_trim.h"
#include "widgets/check_list_view.h"
#include "workspace/common/widget_factory.h"
#include "workspace/shell/f_kestrova.h"
#include "workspace/subjects/subject_page.h"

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
    bar->addStretch(1);
    rows->addLayout(bar);
    return box;
}

bool open_subject_page(Tf_kestrova &window, QWidget *tab, QLineEdit *sysno_field, QLineEdit *name_field,
                       CheckListView *choices, CheckListView *present)
{
    Tf_kestrova::activate_tab(tab);
    const QString subject_sysno = window.subject_page->e_subject_sysno->text();
    if (AllTrim(subject_sysno).isEmpty()) {
        sysno_field->clear();
        name_field->clear();
        choices->Clear();
        present->Clear();
        return false;
    }
    sysno_field->setText(subject_sysno);
    name_field->setText(window.subject_page->e_subject_name->text());
    return true;
}

void leave_subject_page(Tf_kestrova &window, QWidget *tab, const QString &program_id)
{
    Tf_kestrova::hide_tab(tab);
    Tf_kestrova::activate_tab(window.tab_bs_det);
    window.load_subject_grid(program_id);
}

void delete_ticked_rows(ClientDataSet &statement, const CheckListView &list, int ident_position,
                        const QString &table)
{
    for (int row : list.CheckedRows())
        exec_statement(statement, QStringLiteral("delete from velm_dbase..%1 where ident = %2")
                                      .arg(table, sql_text(list.Text(row, ident_position))));
}
