#include "workspace/groups/subject_group_page.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "core/number_text.h"
#include "core/sql_literal.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "core/text_trim.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/common/enter_key_filter.h"
#include "workspace/common/unit_sql.h"
#include "workspace/common/widget_factory.h"
#include "workspace/common/work_context.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QVBoxLayout>

namespace {

constexpr int grid_columns = 4;
const char *const grid_headers[grid_columns] = {"課群/學群序號", "課群/學群代碼", "課群/學群名稱", "課群/學群英文"};
constexpr int col_group_id = 1;
constexpr int last_col = grid_columns - 1;

const QString msg_no_name = QStringLiteral("請填寫 \"課程課群名稱\" !");
const QString msg_no_ename = QStringLiteral("請填寫 \"課程課群英文\" !");

} // namespace

SubjectGroupPage::SubjectGroupPage(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("subject_group_page"));

    grp_btn_add = make_button(QStringLiteral("grp_btn_add"), QStringLiteral("新增&A"), face::yellow, this);
    grp_btn_upd = make_button(QStringLiteral("grp_btn_upd"), QStringLiteral("修改&U"), face::yellow, this);
    grp_btn_del = make_button(QStringLiteral("grp_btn_del"), QStringLiteral("刪除&D"), face::yellow, this);
    grp_btn_sure = make_button(QStringLiteral("grp_btn_sure"), QStringLiteral("確定&S"), face::money_green, this);
    grp_btn_cls = make_button(QStringLiteral("grp_btn_cls"), QStringLiteral("取消&C"), face::money_green, this);

    e_subject_group_id = make_field<QLineEdit>(QStringLiteral("e_subject_group_id"), this);
    e_group_ident = make_field<QLineEdit>(QStringLiteral("e_group_ident"), this);
    e_subject_group_name = make_field<QLineEdit>(QStringLiteral("e_subject_group_name"), this);
    e_subject_group_ename = make_field<QLineEdit>(QStringLiteral("e_subject_group_ename"), this);
    // The key and the identity are the server's: never typed.
    for (QLineEdit *key : {e_subject_group_id, e_group_ident})
        key->setEnabled(false);
    QLabel *ident_label = make_label(QStringLiteral("系統號ident"), this);
    ident_label->hide();
    e_group_ident->hide();

    btn_group_upClick = make_button(QStringLiteral("btn_group_upClick"), QStringLiteral("上移"), face::yellow, this);
    btn_group_down = make_button(QStringLiteral("btn_group_down"), QStringLiteral("下移&N"), face::yellow, this);
    group_btn_save = make_button(QStringLiteral("group_btn_save"), QStringLiteral("移動存檔&V"), face::yellow, this);
    adg_group = new StringGrid(this);
    adg_group->setObjectName(QStringLiteral("adg_group"));
    adg_group->SetColCount(grid_columns);
    adg_group->SetRowCount(1);
    adg_group->SetFixedColors(face::yellow, face::green);
    adg_group->SetNormalFontColor(Qt::blue);

    auto *button_bar = new QHBoxLayout;
    for (QWidget *button : {grp_btn_add, grp_btn_upd, grp_btn_del, grp_btn_sure, grp_btn_cls})
        button_bar->addWidget(button);
    button_bar->addStretch(1);

    auto *fields = new QGridLayout;
    fields->addWidget(make_label(QStringLiteral("課群/學群代號"), this), 0, 0);
    fields->addWidget(e_subject_group_id, 0, 1);
    fields->addWidget(ident_label, 0, 2);
    fields->addWidget(e_group_ident, 0, 3);
    fields->addWidget(make_label(QStringLiteral("課群/學群名稱"), this), 1, 0);
    fields->addWidget(e_subject_group_name, 1, 1, 1, 3);
    fields->addWidget(make_label(QStringLiteral("課群/學群英文"), this), 2, 0);
    fields->addWidget(e_subject_group_ename, 2, 1, 1, 3);
    fields->setColumnStretch(3, 1);

    auto *move_bar = new QHBoxLayout;
    for (QWidget *button : {btn_group_upClick, btn_group_down, group_btn_save})
        move_bar->addWidget(button);
    move_bar->addStretch(1);

    auto *bands = new QVBoxLayout(this);
    bands->addLayout(button_bar);
    bands->addLayout(fields);
    bands->addLayout(move_bar);
    bands->addWidget(adg_group, 1);

    using Opened = RecordEditor::Opened;
    m_editor = std::make_unique<RecordEditor>(
        RecordEditor::Buttons{grp_btn_add, grp_btn_upd, grp_btn_del, grp_btn_sure, grp_btn_cls},
        QList<RecordEditor::Field>{
            {e_group_ident, Opened::ReadOnlyLocked},
            {e_subject_group_id, Opened::ReadOnlyLocked},
            {e_subject_group_name},
            {e_subject_group_ename},
        });
    m_editor->follow_in_grid(adg_group, col_group_id);
    m_editor->end_edit();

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
    // A unit change ends whatever was armed for the unit before.
    connect(&context, &WorkContext::unit_changed, this, [this] { editor().end_edit(); });
}

SubjectGroupPage::~SubjectGroupPage() = default;

void SubjectGroupPage::load_group_grid()
{
    ClientDataSet &query = DM.q_group;
    open_query(query, QStringLiteral("select * from velm_dbase..rule_subject_group where %1 order by group_seq")
                          .arg(unit_condition(context, {})));
    adg_group->Clear();
    adg_group->SetRowCount(query.RecordCount() + 1);
    for (int col = 0; col < grid_columns; ++col)
        adg_group->SetCells(col, 0, QString::fromUtf8(grid_headers[col]));
    int row = 1;
    for (query.First(); !query.Eof(); query.Next(), ++row) {
        const QString cells[grid_columns] = {
            field_text(query, "group_seq"),
            field_text(query, "subject_group_id"),
            field_text(query, "subject_group_name"),
            field_text(query, "subject_group_ename"),
        };
        for (int col = 0; col < grid_columns; ++col)
            adg_group->SetCells(col, row, cells[col]);
    }
    adg_group->AutoSizeColumns();
}

QString SubjectGroupPage::get_max_group_id()
{
    ClientDataSet &query = DM.q_agroup;
    open_query(query, QStringLiteral("select max(isnull(subject_group_id,0)) as str_subject_group_id "
                                     "from velm_dbase..rule_subject_group where %1")
                          .arg(unit_condition(context, {})));
    QThread::msleep(5); // the short pause the workspace has always made after this read
    return field_text(query, "str_subject_group_id");
}

void SubjectGroupPage::show_group(const QString &subject_group_id)
{
    ClientDataSet &query = DM.q_agroup;
    open_query(query, QStringLiteral("select * from velm_dbase..rule_subject_group where %1 "
                                     "and subject_group_id = %2 order by group_seq")
                          .arg(unit_condition(context, {}), sql_text(subject_group_id)));
    const bool found = query.RecordCount() > 0;
    if (found) {
        e_group_ident->setText(field_text(query, "ident"));
        e_subject_group_id->setText(field_text(query, "subject_group_id"));
        e_subject_group_name->setText(field_text(query, "subject_group_name"));
        e_subject_group_ename->setText(field_text(query, "subject_group_ename"));
    }
    editor().shown(subject_group_id, found);
    editor().end_edit();
}

void SubjectGroupPage::clear_group_fields()
{
    for (QLineEdit *field : {e_group_ident, e_subject_group_id, e_subject_group_name, e_subject_group_ename})
        field->clear();
}

void SubjectGroupPage::grp_btn_addClick()
{
    clear_group_fields();
    editor().start_add();
    e_subject_group_name->setFocus();
}

void SubjectGroupPage::grp_btn_updClick()
{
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
    open_query(uses, QStringLiteral("select * from velm_dbase..rule_program_subject_group "
                                    "where subject_group_id = %1 order by subject_group_id")
                         .arg(sql_text(group_id)));
    if (uses.RecordCount() > 0) {
        Dialogs::instance().notice(Dialogs::lines({
            QStringLiteral("課規科目明細已維護『%1』資料，不可刪除!!").arg(name),
            QStringLiteral("若想刪除『%1』，").arg(name),
            QStringLiteral("請先刪除課規『%1』的相關科目明細!!").arg(name),
        }));
        return;
    }
    ed.arm_delete(group_id, name);
}

// Both names are required; a name of spaces alone counts as empty.
bool SubjectGroupPage::check_names()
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
    if (!check_names())
        return;
    switch (editor().mode()) {
    case RecordEditor::Add:
        add_group();
        break;
    case RecordEditor::Update:
        update_group();
        break;
    case RecordEditor::Delete:
        delete_group();
        break;
    default:
        break;
    }
}

void SubjectGroupPage::add_group()
{
    ClientDataSet &statement = DM.q_tmp;
    open_query(statement, QStringLiteral("select max(group_seq) as str_m from velm_dbase..rule_subject_group where %1")
                              .arg(unit_condition(context, {})));
    const int group_seq = statement.FieldByName(QStringLiteral("str_m")).AsInteger() + 10;

    const QString rule_year = sql_rule_year(context.cur_rule_year());
    const QStringList values = {
        QStringLiteral("@pkey"),
        rule_year,
        sql_text(AllTrim(context.cur_dep_id())),
        sql_text(AllTrim(context.cur_depyr_code())),
        sql_text(AllTrim(e_subject_group_name->text())),
        sql_text(AllTrim(e_subject_group_ename->text())),
        sql_text(QString::number(group_seq)),
        QStringLiteral("getdate()"),
        QStringLiteral("getdate()"),
    };
    exec_statement(statement,
        QStringLiteral("declare @pkey int, @s1 int "
                       "exec ACADEMIC..pGetUniqueKey 710, 9, 1, @pkey output "
                       "set @s1 = ")
            + rule_year
            + QStringLiteral(" set @pkey = @s1 * 10000000 + @pkey "
                             "insert into velm_dbase..rule_subject_group (subject_group_id, rule_year, dep_id, "
                             "depyr_code, subject_group_name, subject_group_ename, group_seq, create_date, "
                             "update_date) values (")
            + values.join(QStringLiteral(", ")) + u')');

    load_group_grid();
    show_group(get_max_group_id());
    Dialogs::instance().notice(record_editor_msg::done_add);
}

void SubjectGroupPage::update_group()
{
    ClientDataSet &statement = DM.q_tmp;
    exec_statement(statement, QStringLiteral("update velm_dbase..rule_subject_group set subject_group_name = %1, "
                                             "subject_group_ename = %2 where %3 and subject_group_id = %4")
                                  .arg(sql_text(AllTrim(e_subject_group_name->text())),
                                       sql_text(AllTrim(e_subject_group_ename->text())),
                                       unit_condition(context, {}), sql_text(editor().edit_id())));
    if (statement.RowsAffected() == 0) {
        Dialogs::instance().notice(record_editor_msg::not_updated);
        return;
    }
    Dialogs::instance().notice(record_editor_msg::done_update);
    load_group_grid();
    show_group(editor().edit_id());
}

void SubjectGroupPage::delete_group()
{
    RecordEditor &ed = editor();
    if (!ed.confirm_delete())
        return;
    ClientDataSet &statement = DM.q_tmp;
    exec_statement(statement, QStringLiteral("delete from velm_dbase..rule_subject_group "
                                             "where subject_group_id = %1 and %2")
                                  .arg(sql_text(ed.edit_id()), unit_condition(context, {})));
    if (statement.RowsAffected() == 0) {
        Dialogs::instance().notice(record_editor_msg::not_deleted);
        return;
    }
    Dialogs::instance().information(record_editor_msg::done_delete);
    load_group_grid();
    show_group(get_max_group_id());
}

void SubjectGroupPage::grp_btn_clsClick()
{
    editor().cancel(
        [this] {
            clear_group_fields();
            show_group(get_max_group_id());
        },
        [this](const QString &key) { show_group(key); });
    editor().end_edit();
}

void SubjectGroupPage::btn_group_upClickClick()
{
    editor().move_shown_row(*adg_group, -1, col_group_id, last_col);
}

void SubjectGroupPage::btn_group_downClick()
{
    editor().move_shown_row(*adg_group, +1, col_group_id, last_col);
}

void SubjectGroupPage::group_btn_saveClick()
{
    if (!editor().check_loaded_for_move())
        return;
    for (int row = 1; row < adg_group->RowCount(); ++row) {
        exec_statement(DM.q_tmp, QStringLiteral("update velm_dbase..rule_subject_group set group_seq = %1 "
                                                "where subject_group_id = %2")
                                     .arg(sql_text(QString::number(row * 10)),
                                          sql_text(adg_group->Cells(col_group_id, row))));
        QThread::msleep(10);
    }
    Dialogs::instance().notice(record_editor_msg::order_saved);
    load_group_grid();
}

void SubjectGroupPage::adg_groupDblClickCell(int row, int)
{
    if (row < 1 || !editor().check_grid_click())
        return;
    show_group(adg_group->Cells(col_group_id, row));
}
