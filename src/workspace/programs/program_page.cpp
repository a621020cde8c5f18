/*
 * Maintains the program rows of the current unit. A grid lists the programs, editor fields show
 * one, and a RecordEditor drives add, update, delete, confirm, cancel and the grid reordering. The
 * constructor builds the widgets before the editor because the editor takes them as arguments.
 * load_program_grid fills the grid and passes the id:name list to other tabs through
 * programs_listed. show_program loads one row and sets prg_can_edit, which gates updating and
 * deleting. check_fields validates the fields, typed_program reads them for add_row and
 * update_row, and delete_row removes the row being edited.
 */
#include "workspace/programs/program_page.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "core/input_screen.h"
#include "text/number_text.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "core/unit_kind.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/common/enter_key_filter.h"
#include "workspace/common/grid_fill.h"
#include "workspace/common/lookups.h"
#include "workspace/common/unit_sql.h"
#include "workspace/common/widget_factory.h"
#include "workspace/common/work_context.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The order must match the list returned in fill_program_grid. Column 1 (學程代碼) is the key that the
// editor follows and that a cell click reads.
const QStringList grid_headers = {
    QStringLiteral("學程序號"), QStringLiteral("學程代碼"), QStringLiteral("學程類別"), QStringLiteral("學程名稱"),
    QStringLiteral("學程英文名稱"), QStringLiteral("學分數"), QStringLiteral("必選修"), QStringLiteral("學程選修N選M"),
    QStringLiteral("學程重要相關規定"), QStringLiteral("學程備註"), QStringLiteral("院系學程"),
};
constexpr int col_program_id = 1;

const QString msg_credit_not_number = QStringLiteral("『學程學分數』須為數字，請確認!!");
const QString msg_department_basic = QStringLiteral("目前『系』不需維護『基礎學程』，由『院』維護基礎學程!");

} // namespace

ProgramPage::ProgramPage(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("program_page"));
    // Fields and the grid come first, then the layout that places them, then the editor that takes
    // them, and finally the handlers.
    build_fields();
    build_grid();
    lay_out();
    build_editor();
    connect_handlers();
}

// Button bar and editor, created in tab order.
void ProgramPage::build_fields()
{
    // Unpacks the five edit buttons in the order that make_edit_buttons returns them.
    std::tie(btn_add, btn_upd, btn_del, btn_sure, btn_cls) = make_edit_buttons(QStringLiteral("btn_"), this).tied();

    e_program_id = make_field<QLineEdit>(QStringLiteral("e_program_id"), this);
    e_program_type_id = make_field<QComboBox>(QStringLiteral("e_program_type_id"), this);
    e_program_must_sele = make_field<QComboBox>(QStringLiteral("e_program_must_sele"), this);
    e_program_must_sele->setEditable(true);
    // The field is editable, but typed text is never added as a new item; only 必 and 選 are listed.
    e_program_must_sele->setInsertPolicy(QComboBox::NoInsert);
    e_program_must_sele->addItems({QStringLiteral("必"), QStringLiteral("選")});
    e_program_credit = make_field<QLineEdit>(QStringLiteral("e_program_credit"), this);
    e_program_name = make_field<QLineEdit>(QStringLiteral("e_program_name"), this);
    e_program_engname = make_field<QLineEdit>(QStringLiteral("e_program_engname"), this);
    e_program_note = make_field<QLineEdit>(QStringLiteral("e_program_note"), this);
    e_program_memo = make_field<QPlainTextEdit>(QStringLiteral("e_program_memo"), this);
    e_program_engmemo = make_field<QPlainTextEdit>(QStringLiteral("e_program_engmemo"), this);
    for (QPlainTextEdit *memo : {e_program_memo, e_program_engmemo}) {
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves focus out of a memo instead of inserting a tab character.
        memo->setTabChangesFocus(true);
        memo->setFixedHeight(80);
    }
    e_program_dep_id = make_field<QLineEdit>(QStringLiteral("e_program_dep_id"), this);
    e_program_dep_name = make_field<QLineEdit>(QStringLiteral("e_program_dep_name"), this);
    btn_program_dep = make_button(QStringLiteral("btn_program_dep"), QStringLiteral("適用系所"), face::yellow, this);
    // The departments travel with each program; no control of the window edits them.
    for (QWidget *hidden : {static_cast<QWidget *>(e_program_dep_id), static_cast<QWidget *>(e_program_dep_name),
                            static_cast<QWidget *>(btn_program_dep)})
        hidden->hide();
}

// Reorder bar and grid.
void ProgramPage::build_grid()
{
    btn_program_up = make_button(QStringLiteral("btn_program_up"), QStringLiteral("上移"), face::yellow, this);
    btn_program_down = make_button(QStringLiteral("btn_program_down"), QStringLiteral("下移&N"), face::yellow, this);
    btn_save = make_button(QStringLiteral("btn_save"), QStringLiteral("移動存檔&V"), face::yellow, this);
    adg_program = make_field<StringGrid>(QStringLiteral("adg_program"), this);
    adg_program->SetColCount(grid_headers.size());
    // A header row plus one empty row; clear_program_grid restores the same shape.
    adg_program->SetRowCount(2);
    adg_program->SetFixedColors(face::yellow, face::green);
    adg_program->SetNormalFontColor(Qt::blue);
}

void ProgramPage::lay_out()
{
    auto *fields = new QGridLayout;
    place_fields(fields,
                 {
                     {QStringLiteral("學程代號"), e_program_id, 0, 1},
                     {QStringLiteral("學程類別"), e_program_type_id, 0, 3},
                     {QStringLiteral("必選修"), e_program_must_sele, 0, 5},
                     {QStringLiteral("學程學分數"), e_program_credit, 0, 7},
                     {QStringLiteral("學程名稱"), e_program_name, 1, 1, 3},
                     {QStringLiteral("學程英文名稱"), e_program_engname, 1, 5, 3},
                     {QStringLiteral("學程備註(至多25個字)"), e_program_note, 2, 1, 3},
                     {{}, btn_program_dep, 2, 4},
                     {{}, e_program_dep_id, 2, 5},
                     {{}, e_program_dep_name, 2, 6, 2},
                     {QStringLiteral("重要相關規定_中文"), e_program_memo, 3, 1, 3, Qt::AlignTop},
                     {QStringLiteral("重要相關規定_英文"), e_program_engmemo, 3, 5, 3, Qt::AlignTop},
                 },
                 this);
    // Odd columns hold the fields, so only they stretch and the labels keep their width.
    for (int col : {1, 3, 5, 7})
        fields->setColumnStretch(col, 1);

    auto *bands = new QVBoxLayout(this);
    bands->addLayout(make_bar({btn_add, btn_upd, btn_del, btn_sure, btn_cls}));
    bands->addLayout(fields);
    bands->addLayout(make_bar({btn_program_up, btn_program_down, btn_save}));
    bands->addWidget(adg_program, 1);
}

void ProgramPage::build_editor()
{
    using Opened = RecordEditor::Opened;
    // Each field's Opened mode controls how it opens for editing. The program id and department
    // names are locked, and the department ids are read-only but white.
    m_editor = std::make_unique<RecordEditor>(
        RecordEditor::Buttons{btn_add, btn_upd, btn_del, btn_sure, btn_cls},
        QList<RecordEditor::Field>{
            {e_program_id, Opened::ReadOnlyLocked},
            {e_program_type_id},
            {e_program_must_sele},
            {e_program_credit},
            {e_program_name},
            {e_program_engname},
            {e_program_note},
            {e_program_memo},
            {e_program_engmemo},
            {e_program_dep_id, Opened::ReadOnlyWhite},
            {e_program_dep_name, Opened::ReadOnlyLocked},
        },
        static_cast<RecordPage *>(this));
    m_editor->follow_in_grid(adg_program, col_program_id);
    // The page starts with no edit in progress.
    m_editor->end_edit();
    // A unit change ends whatever was armed for the unit before.
    m_editor->end_when(&context, &WorkContext::unit_changed, this);
}

void ProgramPage::connect_handlers()
{
    EnterKeyFilter::install({e_program_type_id, e_program_must_sele, e_program_credit, e_program_name,
                             e_program_engname, e_program_note, e_program_dep_name});
    // Focus changes run the type rule as well as activation, so leaving the combo also sets 必選修.
    e_program_type_id->installEventFilter(this); // entering and leaving apply the type rule

    connect_guarded(btn_add, &QAbstractButton::clicked, this, &ProgramPage::btn_addClick);
    connect_guarded(btn_upd, &QAbstractButton::clicked, this, &ProgramPage::btn_updClick);
    connect_guarded(btn_del, &QAbstractButton::clicked, this, &ProgramPage::btn_delClick);
    connect_guarded(btn_sure, &QAbstractButton::clicked, this, &ProgramPage::btn_sureClick);
    connect_guarded(btn_cls, &QAbstractButton::clicked, this, &ProgramPage::btn_clsClick);
    connect_guarded(btn_program_up, &QAbstractButton::clicked, this, &ProgramPage::btn_program_upClick);
    connect_guarded(btn_program_down, &QAbstractButton::clicked, this, &ProgramPage::btn_program_downClick);
    connect_guarded(btn_save, &QAbstractButton::clicked, this, &ProgramPage::btn_saveClick);
    connect_guarded(adg_program, &StringGrid::ClickCell, this, &ProgramPage::adg_programClickCell);
    connect_guarded(e_program_type_id, &QComboBox::activated, this, &ProgramPage::e_program_type_idChange);
}

ProgramPage::~ProgramPage() = default;

bool ProgramPage::eventFilter(QObject *watched, QEvent *event)
{
    // The event is passed on afterwards, so focus handling itself is unchanged.
    if (watched == e_program_type_id && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        run_guarded([this] { e_program_type_idChange(); });
    return QWidget::eventFilter(watched, event);
}

void ProgramPage::load_program_grid()
{
    ClientDataSet &query = DM.q_program;
    // Clearing before the query leaves the grid empty if the load throws.
    clear_program_grid();

    // The program lists of the other tabs follow the grid, in grid order,
    // once it is filled: a program chosen there and still listed stays
    // chosen. A load that fails, its query included, empties them, so that
    // no list keeps the programs of a unit chosen before.
    QStringList programs;
    try {
        open_query(query, program_grid_statement(current_unit(context)));
        fill_program_grid(query, programs);
    } catch (...) {
        emit programs_listed({}, false);
        throw;
    }
    emit programs_listed(programs, true);
}

void ProgramPage::fill_program_grid(ClientDataSet &query, QStringList &programs)
{
    fill_grid(*adg_program, grid_headers, query, [&](const ClientDataSet &row, int) {
        const QString program_id = field_text(row, "program_id");
        const QString program_name = field_text(row, "program_name");
        const QString program_n = field_text(row, "program_n");
        // The "id:name" form is the one cmb_bs_prt shows and PrintPage splits at the first ':'.
        programs << program_id + u':' + program_name;
        return QStringList{
            field_text(row, "program_seq"),
            program_id,
            lookups::get_program_type_name(DM, field_text(row, "program_type_id")),
            program_name,
            field_text(row, "program_engname"),
            field_text(row, "program_credit"),
            field_text(row, "program_must_sele"),
            program_n.isEmpty() ? QString() : program_n + QStringLiteral("選") + field_text(row, "program_m"),
            field_text(row, "program_memo"),
            field_text(row, "program_note"),
            field_text(row, "unit_level"),
        };
    });
}

void ProgramPage::clear_program_grid()
{
    adg_program->Clear();
    adg_program->SetRowCount(2);
}

QString ProgramPage::get_max_program_id()
{
    ClientDataSet &query = DM.q_aprogram;
    open_query(query, newest_program_statement(current_unit(context)));
    return field_text(query, "str_program_id");
}

void ProgramPage::show_program(const QString &program_id)
{
    // Clearing the departments first means a program that is not found shows none.
    emit departments_shown({});
    ClientDataSet &query = DM.q_aprogram;
    open_query(query, program_statement(current_unit(context), program_id));
    const bool found = query.RecordCount() > 0;
    if (found) {
        e_program_id->setText(field_text(query, "program_id"));
        const QString type_id = field_text(query, "program_type_id");
        const QString type_name = lookups::get_program_type_name(DM, type_id);
        // The combo item is matched by "id:name". With no match the index is -1 and no type is
        // shown.
        e_program_type_id->setCurrentIndex(e_program_type_id->findText(type_id + u':' + type_name));
        RecordEditor::set_field_text(e_program_must_sele, field_text(query, "program_must_sele"));
        e_program_credit->setText(field_text(query, "program_credit"));
        e_program_name->setText(field_text(query, "program_name"));
        e_program_engname->setText(field_text(query, "program_engname"));
        e_program_memo->setPlainText(field_text(query, "program_memo"));
        e_program_note->setText(field_text(query, "program_note"));
        const QString dep_ids = field_text(query, "program_dep_id");
        e_program_dep_id->setText(dep_ids);
        const lookups::Departments departments = lookups::get_dep_names(DM, dep_ids);
        e_program_dep_name->setText(departments.names);
        emit departments_shown(departments.items);
        // The look-ups above ran on other data sets; the program row is still current.
        e_program_engmemo->setPlainText(field_text(query, "program_engmemo"));

        shown_unit_level = field_text(query, "unit_level");
        shown_program_name = field_text(query, "program_name");
        // Set only when the row is found, and true only when the row's unit_level equals the
        // current unit kind. A miss keeps the previous value.
        prg_can_edit = shown_unit_level == context.cur_unit_kind();
    }
    // The editor is told about every lookup, found or not.
    editor().shown(program_id, found);
}

void ProgramPage::clear_program_fields()
{
    for (QWidget *text : std::initializer_list<QWidget *>{e_program_id, e_program_must_sele, e_program_name,
                                                           e_program_engname, e_program_memo, e_program_engmemo,
                                                           e_program_note, e_program_dep_id, e_program_dep_name})
        RecordEditor::clear_field(text);
    e_program_type_id->setCurrentIndex(-1);
    // The credit becomes "0" rather than empty, so an untouched field still passes the number
    // check.
    e_program_credit->setText(QStringLiteral("0"));
    emit departments_shown({});
    emit fields_cleared();
}

void ProgramPage::set_program_types(const QStringList &types)
{
    e_program_type_id->clear();
    // The items are expected as "id:name". show_program matches them that way, and typed_program
    // reads the id from the first character.
    e_program_type_id->addItems(types);
}

void ProgramPage::set_program_departments(const QString &class_ids, const QString &names)
{
    e_program_dep_id->setText(class_ids);
    e_program_dep_name->setText(names);
}

QString ProgramPage::program_type_text() const
{
    return e_program_type_id->currentText();
}

void ProgramPage::btn_addClick()
{
    clear_program_fields();
    editor().start_add();
    e_program_type_id->setFocus();
}

void ProgramPage::btn_updClick()
{
    if (!editor().check_loaded_for_update())
        return;
    // Depends on the last show_program, which recorded the shown row's owner in shown_unit_level.
    if (!prg_can_edit) {
        Dialogs::instance().notice(QStringLiteral("此筆資料只有『%1』才有權限更改!!").arg(shown_unit_level));
        return;
    }
    editor().start_update(e_program_id->text());
}

// first and third are templates with %1 for the program name; the middle line is fixed.
void ProgramPage::refuse_delete(const QString &first, const QString &third, const QString &name)
{
    Dialogs::instance().notice(Dialogs::lines({
        first.arg(name),
        QStringLiteral("若想刪除『%1』，").arg(name),
        third.arg(name),
    }));
}

bool ProgramPage::has_rows(ClientDataSet &data_set, ProgramDependants dependants, const QString &program_id)
{
    // True when the statement returns any row at all.
    open_query(data_set, program_dependants_statement(dependants, program_id));
    return data_set.RecordCount() > 0;
}

void ProgramPage::btn_delClick()
{
    RecordEditor &ed = editor();
    if (!ed.check_loaded_for_delete())
        return;
    if (!prg_can_edit) {
        Dialogs::instance().notice(QStringLiteral("此筆資料只有『%1』才有權限刪除!!").arg(shown_unit_level));
        return;
    }
    // Rows of every unit count: a program id belongs to one rule year.
    const QString program_id = e_program_id->text();
    const QString name = shown_program_name;
    // The checks run in order: subjects, then program rules, then prerequisites. The first hit
    // refuses the delete with its own message.
    if (has_rows(DM.q_relation, ProgramDependants::subjects, program_id)) {
        refuse_delete(QStringLiteral("課規科目明細已維護『%1』資料，不可刪除!!"),
                      QStringLiteral("請先刪除課規『%1』的相關科目明細!!"), name);
        return;
    }
    if (has_rows(DM.q_tmp, ProgramDependants::program_rules, program_id)) {
        refuse_delete(QStringLiteral("學程n選m已維護『%1』資料，不可刪除!!"),
                      QStringLiteral("請先刪除學程n選m『%1』的相關相關資料!!"), name);
        return;
    }
    if (has_rows(DM.q_tmp, ProgramDependants::prerequisites, program_id)) {
        if (has_rows(DM.q1, ProgramDependants::subjects, program_id)) {
            refuse_delete(QStringLiteral("課規科目先修明細已維護『%1』資料，不可刪除!!"),
                          QStringLiteral("請先刪除課規科目先修『%1』的相關資料!!"), name);
            return;
        }
        // Prerequisites of subjects the program no longer has: removed now,
        // whatever the user answers next.
        exec_statement(DM.q2, drop_program_prerequisites_statement(program_id));
    }
    // Only arms the delete with its id and name; delete_row later removes the row.
    ed.arm_delete(program_id, name);
}

// In every mode, delete included; the first check that fails shows its message.
bool ProgramPage::check_fields()
{
    struct Required {
        QString text;
        const char *empty_message;
    };
    const Required required[] = {
        {e_program_type_id->currentText(), "請填寫『學程類別』!"},
        {e_program_must_sele->currentText(), "請填寫『必選修』!"},
        {e_program_credit->text(), "請填寫『學程學分數』!"},
        {e_program_name->text(), "請填寫 『學程名稱』!"},
        {e_program_engname->text(), "請填寫 『學程英文名稱』!"},
    };
    for (const Required &field : required) {
        // For each field, the statement-word check comes before the empty check. For example, an
        // empty type shows 請填寫『學程類別』! and stops the remaining checks.
        if (DM.check_sql_word(field.text)) {
            Dialogs::instance().notice(sql_alert_msg);
            return false;
        }
        if (field.text.isEmpty()) {
            Dialogs::instance().notice(QString::fromUtf8(field.empty_message));
            return false;
        }
    }
    // A department may not keep a type containing 基礎學程; the college maintains those.
    if (context.cur_unit_kind() == unit_kind::department
        && e_program_type_id->currentText().contains(QStringLiteral("基礎學程"))) {
        Dialogs::instance().notice(msg_department_basic);
        return false;
    }
    // typed_program dereferences this value, so check_fields must pass before it is called.
    if (!credit_value(e_program_credit->text())) {
        Dialogs::instance().notice(msg_credit_not_number);
        return false;
    }
    return true;
}

ProgramFields ProgramPage::typed_program() const
{
    // The type id is the first character of the "id:name" item, converted to a number.
    return {
        str_to_int(e_program_type_id->currentText().left(1)),
        e_program_must_sele->currentText(),
        *credit_value(e_program_credit->text()),
        e_program_name->text(),
        e_program_engname->text(),
        e_program_note->text(),
        e_program_memo->toPlainText(),
        e_program_engmemo->toPlainText(),
        e_program_dep_id->text(),
    };
}

void ProgramPage::add_row()
{
    const UnitOfYear unit = current_unit(context);
    ClientDataSet &seq = DM.q_tmp;
    open_query(seq, largest_program_seq_statement(unit));
    // The new sequence number is 10 above the unit's largest. For example, a largest of 30 gives
    // 40, leaving room for reordering.
    const int program_seq = seq.FieldByName(QStringLiteral("str_m")).AsInteger() + 10;
    exec_statement(DM.q_program, program_insert_batch(unit, context.cur_unit_kind(), typed_program(), program_seq));
    editor().added();
}

void ProgramPage::update_row()
{
    ClientDataSet &statement = DM.q_program;
    exec_statement(statement, program_update_statement(current_unit(context), editor().edit_id(), typed_program()));
    // When no row changed, the grid and fields are left as they were and no success notice
    // appears.
    if (statement.RowsAffected() == 0) {
        Dialogs::instance().notice(record_editor_msg::not_updated);
        return;
    }
    // The grid is reloaded before the row is shown again, so both reflect the update.
    load_program_grid();
    show_program(editor().edit_id());
    Dialogs::instance().notice(record_editor_msg::done_update);
}

void ProgramPage::delete_row()
{
    editor().remove_row([this] {
        ClientDataSet &statement = DM.q_tmp;
        exec_statement(statement, program_delete_statement(current_unit(context), editor().edit_id()));
        // Counts as success only when a row was actually removed.
        return statement.RowsAffected() > 0;
    });
}

void ProgramPage::btn_sureClick()
{
    editor().confirm();
}

void ProgramPage::btn_clsClick()
{
    editor().cancel();
}

void ProgramPage::btn_program_upClick()
{
    editor().move_up();
}

void ProgramPage::btn_program_downClick()
{
    editor().move_down();
}

// Only the unit's own rows take the new order: a program it uses keeps the
// order its owner gave it.
void ProgramPage::btn_saveClick()
{
    // save_order supplies each grid row's new sequence number and program id, one statement per
    // row.
    editor().save_order(DM.q_tmp, [this](int seq, const QString &program_id) {
        return program_order_statement(current_unit(context), program_id, seq);
    });
}

void ProgramPage::adg_programClickCell(int row, int)
{
    // Row 0 is the header, and the editor may refuse clicks while an edit is open.
    if (row < 1 || !editor().check_grid_click())
        return;
    show_program(adg_program->Cells(col_program_id, row));
    // The program is still shown read-only, and the notice names the unit that owns it.
    if (editor().loaded && !prg_can_edit)
        Dialogs::instance().notice(QStringLiteral("此筆資料只有『%1』才有權限更改!!").arg(shown_unit_level));
}

void ProgramPage::e_program_type_idChange()
{
    struct Rule {
        const char *type_part;
        const char *must_sele;
    };
    // In this order; a later match overwrites an earlier one.
    static const Rule rules[] = {
        {"基礎學程", "必"},
        {"核心學程", "必"},
        {"選修學程", "選"},
        {"跨域學程", "選"},
    };
    // Type text matching no rule leaves 必選修 unchanged. Text containing both 核心學程 and 選修學程 ends
    // with 選.
    const QString type_text = e_program_type_id->currentText();
    for (const Rule &rule : rules)
        if (type_text.contains(QString::fromUtf8(rule.type_part)))
            RecordEditor::set_field_text(e_program_must_sele, QString::fromUtf8(rule.must_sele));
}
