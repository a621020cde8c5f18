/*
 * Builds the page that maintains the current unit's subject groups: a grid of the groups, an
 * editor for one group and a bar to reorder them. The mode, the loaded state and the edited key
 * live in a RecordEditor. That editor owns the five edit buttons and calls back into the page
 * through the RecordPage overrides for showing, checking, adding, updating, deleting, reloading
 * and finding the newest key. A double-click on a grid row loads that group through show_group,
 * which tells the editor whether the row was found. Statements are built from the context's
 * current unit, and a unit change ends any armed edit.
 */
#include "workspace/groups/subject_group_page.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "text/number_text.h"
#include "statements/group_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "text/text_trim.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/common/enter_key_filter.h"
#include "workspace/common/grid_fill.h"
#include "workspace/common/unit_sql.h"
#include "workspace/common/widget_factory.h"
#include "workspace/common/work_context.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QVBoxLayout>

namespace {

const QStringList grid_headers = {
    QStringLiteral("課群/學群序號"), QStringLiteral("課群/學群代碼"), QStringLiteral("課群/學群名稱"),
    QStringLiteral("課群/學群英文"),
};
// Column of 課群/學群代碼: both the key the editor follows in the grid and the cell a double-click
// reads.
constexpr int col_group_id = 1;

const QString msg_no_name = QStringLiteral("請填寫 \"課程課群名稱\" !");
const QString msg_no_ename = QStringLiteral("請填寫 \"課程課群英文\" !");

} // namespace

SubjectGroupPage::SubjectGroupPage(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("subject_group_page"));
    build_fields();
    build_grid();
    lay_out();
    build_editor();
    connect_handlers();
}

// Button bar and editor, created in tab order.
void SubjectGroupPage::build_fields()
{
    std::tie(grp_btn_add, grp_btn_upd, grp_btn_del, grp_btn_sure, grp_btn_cls) =
        make_edit_buttons(QStringLiteral("grp_btn_"), this).tied();

    e_subject_group_id = make_field<QLineEdit>(QStringLiteral("e_subject_group_id"), this);
    e_group_ident = make_field<QLineEdit>(QStringLiteral("e_group_ident"), this);
    e_subject_group_name = make_field<QLineEdit>(QStringLiteral("e_subject_group_name"), this);
    e_subject_group_ename = make_field<QLineEdit>(QStringLiteral("e_subject_group_ename"), this);
    // The key and the identity are the server's: never typed.
    for (QLineEdit *key : {e_subject_group_id, e_group_ident})
        key->setEnabled(false);
    // The identity is kept for the editor but never shown.
    e_group_ident->hide();
}

// Reorder bar and grid.
void SubjectGroupPage::build_grid()
{
    btn_group_upClick = make_button(QStringLiteral("btn_group_upClick"), QStringLiteral("上移"), face::yellow, this);
    btn_group_down = make_button(QStringLiteral("btn_group_down"), QStringLiteral("下移&N"), face::yellow, this);
    group_btn_save = make_button(QStringLiteral("group_btn_save"), QStringLiteral("移動存檔&V"), face::yellow, this);
    adg_group = make_field<StringGrid>(QStringLiteral("adg_group"), this);
    adg_group->SetColCount(grid_headers.size());
    // Row 0 is the heading, so an empty grid has one row; double-clicks on it are ignored.
    adg_group->SetRowCount(1);
    adg_group->SetFixedColors(face::yellow, face::green);
    adg_group->SetNormalFontColor(Qt::blue);
}

void SubjectGroupPage::lay_out()
{
    // The identity's caption goes with its hidden field.
    QLabel *ident_caption = make_label(QStringLiteral("系統號ident"), this);
    ident_caption->hide();
    auto *fields = new QGridLayout;
    place_fields(fields,
                 {
                     {QStringLiteral("課群/學群代號"), e_subject_group_id, 0, 1},
                     {{}, ident_caption, 0, 2},
                     {{}, e_group_ident, 0, 3},
                     {QStringLiteral("課群/學群名稱"), e_subject_group_name, 1, 1, 3},
                     {QStringLiteral("課群/學群英文"), e_subject_group_ename, 2, 1, 3},
                 },
                 this);
    // Column 3 stretches, so the two name fields spanning columns 1 to 3 take the spare width.
    fields->setColumnStretch(3, 1);

    auto *bands = new QVBoxLayout(this);
    bands->addLayout(make_bar({grp_btn_add, grp_btn_upd, grp_btn_del, grp_btn_sure, grp_btn_cls}));
    bands->addLayout(fields);
    bands->addLayout(make_bar({btn_group_upClick, btn_group_down, group_btn_save}));
    bands->addWidget(adg_group, 1);
}

void SubjectGroupPage::build_editor()
{
    using Opened = RecordEditor::Opened;
    // The code and the identity stay locked in every mode; only the two names are edited.
    m_editor = std::make_unique<RecordEditor>(
        RecordEditor::Buttons{grp_btn_add, grp_btn_upd, grp_btn_del, grp_btn_sure, grp_btn_cls},
        QList<RecordEditor::Field>{
            {e_group_ident, Opened::ReadOnlyLocked},
            {e_subject_group_id, Opened::ReadOnlyLocked},
            {e_subject_group_name},
            {e_subject_group_ename},
        },
        static_cast<RecordPage *>(this));
    // Ties the editor to the grid by the code column.
    m_editor->follow_in_grid(adg_group, col_group_id);
    m_editor->end_edit();
    // A unit change ends whatever was armed for the unit before.
    m_editor->end_when(&context, &WorkContext::unit_changed, this);
}

void SubjectGroupPage::connect_handlers()
{
    EnterKeyFilter::install({e_subject_group_name, e_subject_group_ename});

    connect_guarded(grp_btn_add, &QAbstractButton::clicked, this, &SubjectGroupPage::grp_btn_addClick);
    connect_guarded(grp_btn_upd, &QAbstractButton::clicked, this, &SubjectGroupPage::grp_btn_updClick);
    connect_guarded(grp_btn_del, &QAbstractButton::clicked, this, &SubjectGroupPage::grp_btn_delClick);
    connect_guarded(grp_btn_sure, &QAbstractButton::clicked, this, &SubjectGroupPage::grp_btn_sureClick);
    connect_guarded(grp_btn_cls, &QAbstractButton::clicked, this, &SubjectGroupPage::grp_btn_clsClick);
    connect_guarded(btn_group_upClick, &QAbstractButton::clicked, this, &SubjectGroupPage::btn_group_upClickClick);
    connect_guarded(btn_group_down, &QAbstractButton::clicked, this, &SubjectGroupPage::btn_group_downClick);
    connect_guarded(group_btn_save, &QAbstractButton::clicked, this, &SubjectGroupPage::group_btn_saveClick);
    connect_guarded(adg_group, &StringGrid::DblClickCell, this, &SubjectGroupPage::adg_groupDblClickCell);
}

SubjectGroupPage::~SubjectGroupPage() = default;

void SubjectGroupPage::load_group_grid()
{
    // Each row fills the grid in heading order: sequence, code, name, English name.
    ClientDataSet &query = DM.q_group;
    open_query(query, groups_statement(current_unit(context)));
    fill_grid(*adg_group, grid_headers, query, [](const ClientDataSet &row, int) {
        return QStringList{
            field_text(row, "group_seq"),
            field_text(row, "subject_group_id"),
            field_text(row, "subject_group_name"),
            field_text(row, "subject_group_ename"),
        };
    });
}

QString SubjectGroupPage::get_max_group_id()
{
    ClientDataSet &query = DM.q_agroup;
    open_query(query, newest_group_statement(current_unit(context)));
    QThread::msleep(5); // the short pause the workspace has always made after this read
    return field_text(query, "str_subject_group_id");
}

void SubjectGroupPage::show_group(const QString &subject_group_id)
{
    ClientDataSet &query = DM.q_agroup;
    open_query(query, group_statement(current_unit(context), subject_group_id));
    // A missing group leaves the fields as they were; the editor is told the row was not found.
    const bool found = query.RecordCount() > 0;
    if (found) {
        e_group_ident->setText(field_text(query, "ident"));
        e_subject_group_id->setText(field_text(query, "subject_group_id"));
        e_subject_group_name->setText(field_text(query, "subject_group_name"));
        e_subject_group_ename->setText(field_text(query, "subject_group_ename"));
    }
    editor().shown(subject_group_id, found);
}

void SubjectGroupPage::clear_group_fields()
{
    for (QLineEdit *field : {e_group_ident, e_subject_group_id, e_subject_group_name, e_subject_group_ename})
        field->clear();
}

void SubjectGroupPage::grp_btn_addClick()
{
    // The fields are emptied before the editor starts adding, so a new group starts blank. Focus
    // goes to the name, since the code and identity come from the server.
    clear_group_fields();
    editor().start_add();
    e_subject_group_name->setFocus();
}

void SubjectGroupPage::grp_btn_updClick()
{
    // Nothing starts unless a group is loaded; the key handed over is the shown code.
    if (editor().check_loaded_for_update())
        editor().start_update(e_subject_group_id->text());
}

void SubjectGroupPage::grp_btn_delClick()
{
    RecordEditor &ed = editor();
    if (!ed.check_loaded_for_delete())
        return;
    // The shown group's row is still the current row of q_agroup.
    const QString group_id = field_text(DM.q_agroup, "subject_group_id");
    const QString name = field_text(DM.q_agroup, "subject_group_name");
    // Assignments of every unit count.
    ClientDataSet &uses = DM.q_relation;
    open_query(uses, group_uses_statement(group_id));
    // Any row of use blocks the delete. The notice names the group three times.
    if (uses.RecordCount() > 0) {
        Dialogs::instance().notice(Dialogs::lines({
            QStringLiteral("課規科目明細已維護『%1』資料，不可刪除!!").arg(name),
            QStringLiteral("若想刪除『%1』，").arg(name),
            QStringLiteral("請先刪除課規『%1』的相關科目明細!!").arg(name),
        }));
        return;
    }
    // Only arms the delete; no row is removed here.
    ed.arm_delete(group_id, name);
}

// Both names are required in every mode; a name of spaces alone counts as empty.
bool SubjectGroupPage::check_fields()
{
    if (AllTrim(e_subject_group_name->text()).isEmpty()) {
        Dialogs::instance().notice(msg_no_name);
        return false;
    }
    if (AllTrim(e_subject_group_ename->text()).isEmpty()) {
        Dialogs::instance().notice(msg_no_ename);
        return false;
    }
    return true;
}

void SubjectGroupPage::grp_btn_sureClick()
{
    editor().confirm();
}

void SubjectGroupPage::add_row()
{
    const UnitOfYear unit = current_unit(context);
    ClientDataSet &statement = DM.q_tmp;
    // The new group goes ten past the largest sequence, e.g. 40 gives 50, leaving room to reorder.
    open_query(statement, largest_group_seq_statement(unit));
    const int group_seq = statement.FieldByName(QStringLiteral("str_m")).AsInteger() + 10;
    // The insert takes the department and year codes trimmed and the rule year as it stands;
    // update and delete use the unit untrimmed.
    const UnitOfYear trimmed{unit.rule_year, AllTrim(unit.dep_id), AllTrim(unit.depyr_code)};
    exec_statement(statement, group_insert_batch(trimmed, AllTrim(e_subject_group_name->text()),
                                                 AllTrim(e_subject_group_ename->text()), group_seq));
    editor().added();
}

void SubjectGroupPage::update_row()
{
    ClientDataSet &statement = DM.q_tmp;
    exec_statement(statement, group_update_statement(current_unit(context), editor().edit_id(),
                                                     AllTrim(e_subject_group_name->text()),
                                                     AllTrim(e_subject_group_ename->text())));
    // No row changed means no reload and the fields stay as typed.
    if (statement.RowsAffected() == 0) {
        Dialogs::instance().notice(record_editor_msg::not_updated);
        return;
    }
    Dialogs::instance().notice(record_editor_msg::done_update);
    // The grid is reloaded before the group is shown again, so both show the stored names.
    load_group_grid();
    show_group(editor().edit_id());
}

void SubjectGroupPage::delete_row()
{
    // The lambda runs the delete and reports whether any row went, which the editor uses to decide
    // what follows.
    editor().remove_row([this] {
        ClientDataSet &statement = DM.q_tmp;
        exec_statement(statement, group_delete_statement(current_unit(context), editor().edit_id()));
        return statement.RowsAffected() > 0;
    });
}

void SubjectGroupPage::grp_btn_clsClick()
{
    editor().cancel();
}

void SubjectGroupPage::btn_group_upClickClick()
{
    editor().move_up();
}

void SubjectGroupPage::btn_group_downClick()
{
    editor().move_down();
}

void SubjectGroupPage::group_btn_saveClick()
{
    // The editor hands each group its sequence; note the statement takes the id first, then the
    // sequence.
    editor().save_order(DM.q_tmp, [](int seq, const QString &group_id) { return group_order_statement(group_id, seq); });
}

void SubjectGroupPage::adg_groupDblClickCell(int row, int)
{
    // Row 0 is the heading; the editor may also refuse the click.
    if (row < 1 || !editor().check_grid_click())
        return;
    show_group(adg_group->Cells(col_group_id, row));
}
