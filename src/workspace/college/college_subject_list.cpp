/*
 * Builds the group box that lists one class's subject rows for a program and lets the user delete
 * single rows. show_list records the rule year, class, unit-year code and program in m_listed and
 * fills the grid through DM.q_tmp; hide_list clears both. A click copies the row's relation ident
 * and subject name into two fields. The 刪除 button, or a double click, passes them to
 * remove_subject, which asks, deletes with a statement built from m_listed, and refills the list
 * when the user agreed. The box starts hidden.
 */
#include "workspace/college/college_subject_list.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "text/number_text.h"
#include "statements/college_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "text/text_trim.h"
#include "core/unit_kind.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/common/lookups.h"
#include "workspace/common/record_editor.h"
#include "workspace/common/grid_fill.h"
#include "workspace/common/widget_factory.h"
#include "workspace/common/work_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Thirteen columns; the last two carry the relation and subject idents rather than text for
// reading.
const QStringList grid_headers = {
    QStringLiteral("科目序號"), QStringLiteral("科目代碼"), QStringLiteral("科目名稱"), QStringLiteral("科目英文名稱"),
    QStringLiteral("學分數"), QStringLiteral("年級"), QStringLiteral("學期"), QStringLiteral("必選修"),
    QStringLiteral("先修科目"), QStringLiteral("課程分類"), QStringLiteral("備註"), QStringLiteral("rel流水號"),
    QStringLiteral("sub流水號"),
};
// Indices into grid_headers: 2 is 科目名稱, 11 is rel流水號, the ident a deletion needs.
constexpr int col_subject_name = 2;
constexpr int col_rel_ident = 11;

const QString msg_removed = QStringLiteral("移除成功!!");

} // namespace

CollegeSubjectList::CollegeSubjectList(const WorkContext &context, TDM &dm, QWidget *parent)
    : QGroupBox(QStringLiteral("院基礎學程在各系科目明細"), parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("grp_college"));

    adg_csubj = make_field<StringGrid>(QStringLiteral("adg_csubj"), this);
    adg_csubj->SetColCount(grid_headers.size());
    // A single row before any fill; the handlers act only on rows from 1 on.
    adg_csubj->SetRowCount(1);
    adg_csubj->SetFixedColors(face::yellow, face::green);
    adg_csubj->SetNormalFontColor(Qt::blue);
    e_csubj_name = make_field<QLineEdit>(QStringLiteral("e_csubj_name"), this);
    e_csubj_name->setReadOnly(true);
    set_blue_text(e_csubj_name);
    e_college_relid = make_field<QLineEdit>(QStringLiteral("e_college_relid"), this);
    // Hidden: it only carries the clicked row's ident to ColorButton5Click.
    e_college_relid->hide();
    ColorButton5 = make_button(QStringLiteral("ColorButton5"), QStringLiteral("刪除"), face::yellow, this);

    auto *bar = new QHBoxLayout;
    bar->addWidget(make_label(QStringLiteral("科目名稱"), this));
    bar->addWidget(e_csubj_name, 1);
    bar->addWidget(e_college_relid);
    bar->addWidget(ColorButton5);
    auto *rows = new QVBoxLayout(this);
    rows->addLayout(bar);
    rows->addWidget(adg_csubj, 1);

    connect_guarded(adg_csubj, &StringGrid::ClickCell, this, &CollegeSubjectList::adg_csubjClickCell);
    connect_guarded(adg_csubj, &StringGrid::DblClickCell, this, &CollegeSubjectList::adg_csubjDblClickCell);
    connect_guarded(ColorButton5, &QAbstractButton::clicked, this, &CollegeSubjectList::ColorButton5Click);
    // The box stays hidden until show_list.
    hide();
}

void CollegeSubjectList::show_list(const QString &class_id, const QString &depyr_code, const QString &program_id)
{
    // The rule year is read from the context here, so a later change in the context does not alter
    // what the list and its removals are bound to.
    m_listed = {str_to_int(context.cur_rule_year()), class_id, depyr_code, program_id};
    show();
    fill_list();
}

void CollegeSubjectList::hide_list()
{
    hide();
    m_listed = {};
    // Clearing and resetting to one row returns the grid to its state after construction.
    adg_csubj->Clear();
    adg_csubj->SetRowCount(1);
    clear_chosen();
}

UnitOfYear CollegeSubjectList::listed_unit() const
{
    return {m_listed.rule_year, m_listed.class_id, m_listed.depyr_code};
}

void CollegeSubjectList::clear_chosen()
{
    e_college_relid->clear();
    e_csubj_name->clear();
}

// The subject rows the class holds for the program, the class's own rows
// and, through the program holders, none of another unit's.
void CollegeSubjectList::fill_list()
{
    ClientDataSet &query = DM.q_tmp;
    open_query(query, class_program_subjects_statement(listed_unit(), m_listed.program_id));
    fill_grid(*adg_csubj, grid_headers, query, [this](const ClientDataSet &row, int) {
        // Prerequisite names are looked up per row, from the row's own year, department, unit-year
        // code, program and subject number.
        const QString pre_subjects =
            lookups::get_pre_subjects(DM, field_text(row, "rule_year"), field_text(row, "dep_id"),
                                      field_text(row, "depyr_code"), field_text(row, "program_id"),
                                      field_text(row, "subject_sysno"))
                .names;
        // Only a credit of exactly "0" shows as an empty cell; any other text, such as "0.0",
        // shows as it is.
        const QString credit = field_text(row, "subject_credit");
        return QStringList{
            field_text(row, "subject_seq"),
            field_text(row, "subject_id"),
            field_text(row, "subject_name"),
            field_text(row, "subject_engname"),
            credit == QLatin1String("0") ? QString() : credit,
            field_text(row, "subject_level"),
            field_text(row, "subject_seme"),
            field_text(row, "subject_must_sele"),
            pre_subjects,
            field_text(row, "program_id"),
            field_text(row, "subject_note"),
            field_text(row, "rel_ident"),
            field_text(row, "subj_ident"),
        };
    });
    // A refill drops any earlier choice, since its row may be gone or moved.
    clear_chosen();
}

void CollegeSubjectList::adg_csubjClickCell(int row, int)
{
    // Row 0 is never taken as a data row.
    if (row < 1)
        return;
    e_college_relid->setText(adg_csubj->Cells(col_rel_ident, row));
    e_csubj_name->setText(adg_csubj->Cells(col_subject_name, row));
}

void CollegeSubjectList::adg_csubjDblClickCell(int row, int)
{
    if (row < 1)
        return;
    // The double click deletes straight from the grid cells, without going through the chosen
    // fields. The list is refilled only when the user agreed.
    if (remove_subject(adg_csubj->Cells(col_rel_ident, row), adg_csubj->Cells(col_subject_name, row)))
        fill_list();
}

void CollegeSubjectList::ColorButton5Click()
{
    // The ident is trimmed. The choice is cleared whether or not anything was removed, so a second
    // 刪除 finds no row chosen.
    const bool answered_yes = remove_subject(AllTrim(e_college_relid->text()), e_csubj_name->text());
    clear_chosen();
    if (answered_yes)
        fill_list();
}

// Asks, and on Yes deletes the relation row, provided it still belongs to
// the class and program of the list shown. True when the user said Yes.
bool CollegeSubjectList::remove_subject(const QString &rel_ident, const QString &subject_name)
{
    if (rel_ident.isEmpty()) { // no row chosen, or a row of a class without subject rows
        Dialogs::instance().notice(QStringLiteral("請點選欲刪除的資料!!"));
        return false;
    }
    // The maintenance check comes before the question, so a user who fails it is never asked.
    if (!context.check_maintenance(unit_kind::college))
        return false;
    if (!Dialogs::instance().question(QStringLiteral("確定要刪除『%1』資料嗎??").arg(subject_name)))
        return false;
    ClientDataSet &statement = DM.q_tmp;
    exec_statement(statement, class_program_subject_delete_statement(listed_unit(), m_listed.program_id, rel_ident));
    // A count of 0 means no row of this class and program had that ident; it gives the not-deleted
    // notice but still returns true, so the list is refilled.
    Dialogs::instance().notice(statement.RowsAffected() > 0 ? msg_removed : record_editor_msg::not_deleted);
    return true;
}
