#include "workspace/programs/program_page.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "core/input_screen.h"
#include "core/number_text.h"
#include "core/sql_literal.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "core/unit_kind.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/common/enter_key_filter.h"
#include "workspace/common/lookups.h"
#include "workspace/common/unit_sql.h"
#include "workspace/common/whole_write.h"
#include "workspace/common/widget_factory.h"
#include "workspace/common/work_context.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int grid_columns = 11;
const char *const grid_headers[grid_columns] = {
    "學程序號", "學程代碼", "學程類別", "學程名稱", "學程英文名稱", "學分數",
    "必選修", "學程選修N選M", "學程重要相關規定", "學程備註", "院系學程",
};
constexpr int col_program_id = 1;
constexpr int last_col = grid_columns - 1;

const QString msg_credit_not_number = QStringLiteral("『學程學分數』須為數字，請確認!!");
const QString msg_department_basic = QStringLiteral("目前『系』不需維護『基礎學程』，由『院』維護基礎學程!");

// The programs a unit owns or uses (a), each with its owner's row (b) and
// its place in the unit's program N-choose-M rule (g); the condition names
// the unit on the columns of a.
QString program_query(const QString &id_column, const QString &sub_class_hint, const QString &condition)
{
    return QStringLiteral(
               "select a.rule_year, a.depyr_code, b.program_seq, %1, b.program_type_id, b.program_name, "
               "b.program_engname, a.program_credit, b.program_must_sele, b.program_memo, b.program_engmemo, "
               "b.program_note, b.program_dep_id, b.unit_level, g.program_n, g.program_m "
               "from %4 "
               "left outer join velm_dbase..rule_program_basic b (nolock) "
               "on a.rule_year = b.rule_year and a.program_id = b.program_id "
               "left join velm_dbase..sub_class d%2 on a.dep_id = d.class_id "
               "left join (select e.rule_year, e.dep_id, e.depyr_code, e.program_n, e.program_m, f.program_id "
               "from velm_dbase..rule_program_selmas e (nolock) "
               "left outer join velm_dbase..rule_program_seldet f (nolock) "
               "on e.rule_year = f.rule_year and e.program_selmas_id = f.program_selmas_id) g "
               "on a.rule_year = g.rule_year and a.dep_id = g.dep_id and a.depyr_code = g.depyr_code "
               "and a.program_id = g.program_id "
               "where %3 "
               "order by d.college, d.dep_level, a.dep_id, a.depyr_code, b.program_seq")
        .arg(id_column, sub_class_hint, condition, unit_program_set());
}

} // namespace

QString program_grid_statement(int rule_year, const QString &dep_id, const QString &depyr_code)
{
    return program_query(QStringLiteral("a.program_id"), QStringLiteral(" (nolock)"),
                         unit_condition(rule_year, dep_id, depyr_code, QStringLiteral("a.")));
}

ProgramPage::ProgramPage(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("program_page"));

    // Button bar.
    btn_add = make_button(QStringLiteral("btn_add"), QStringLiteral("新增&A"), face::yellow, this);
    btn_upd = make_button(QStringLiteral("btn_upd"), QStringLiteral("修改&U"), face::yellow, this);
    btn_del = make_button(QStringLiteral("btn_del"), QStringLiteral("刪除&D"), face::yellow, this);
    btn_sure = make_button(QStringLiteral("btn_sure"), QStringLiteral("確定&S"), face::money_green, this);
    btn_cls = make_button(QStringLiteral("btn_cls"), QStringLiteral("取消&C"), face::money_green, this);

    // Editor, created in tab order.
    e_program_id = make_field<QLineEdit>(QStringLiteral("e_program_id"), this);
    e_program_type_id = make_field<QComboBox>(QStringLiteral("e_program_type_id"), this);
    e_program_must_sele = make_field<QComboBox>(QStringLiteral("e_program_must_sele"), this);
    e_program_must_sele->setEditable(true);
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
        memo->setTabChangesFocus(true);
    }
    e_program_dep_id = make_field<QLineEdit>(QStringLiteral("e_program_dep_id"), this);
    e_program_dep_name = make_field<QLineEdit>(QStringLiteral("e_program_dep_name"), this);
    btn_program_dep = make_button(QStringLiteral("btn_program_dep"), QStringLiteral("適用系所"), face::yellow, this);
    // The departments travel with each program; no control of the window edits them.
    for (QWidget *hidden : {static_cast<QWidget *>(e_program_dep_id), static_cast<QWidget *>(e_program_dep_name),
                            static_cast<QWidget *>(btn_program_dep)})
        hidden->hide();

    // Reorder bar and grid.
    btn_program_up = make_button(QStringLiteral("btn_program_up"), QStringLiteral("上移"), face::yellow, this);
    btn_program_down = make_button(QStringLiteral("btn_program_down"), QStringLiteral("下移&N"), face::yellow, this);
    btn_save = make_button(QStringLiteral("btn_save"), QStringLiteral("移動存檔&V"), face::yellow, this);
    adg_program = new StringGrid(this);
    adg_program->setObjectName(QStringLiteral("adg_program"));
    adg_program->SetColCount(grid_columns);
    adg_program->SetRowCount(2);
    adg_program->SetFixedColors(face::yellow, face::green);
    adg_program->SetNormalFontColor(Qt::blue);

    auto *button_bar = new QHBoxLayout;
    for (QWidget *button : {btn_add, btn_upd, btn_del, btn_sure, btn_cls})
        button_bar->addWidget(button);
    button_bar->addStretch(1);

    auto *fields = new QGridLayout;
    fields->addWidget(make_label(QStringLiteral("學程代號"), this), 0, 0);
    fields->addWidget(e_program_id, 0, 1);
    fields->addWidget(make_label(QStringLiteral("學程類別"), this), 0, 2);
    fields->addWidget(e_program_type_id, 0, 3);
    fields->addWidget(make_label(QStringLiteral("必選修"), this), 0, 4);
    fields->addWidget(e_program_must_sele, 0, 5);
    fields->addWidget(make_label(QStringLiteral("學程學分數"), this), 0, 6);
    fields->addWidget(e_program_credit, 0, 7);
    fields->addWidget(make_label(QStringLiteral("學程名稱"), this), 1, 0);
    fields->addWidget(e_program_name, 1, 1, 1, 3);
    fields->addWidget(make_label(QStringLiteral("學程英文名稱"), this), 1, 4);
    fields->addWidget(e_program_engname, 1, 5, 1, 3);
    fields->addWidget(make_label(QStringLiteral("學程備註(至多25個字)"), this), 2, 0);
    fields->addWidget(e_program_note, 2, 1, 1, 3);
    fields->addWidget(btn_program_dep, 2, 4);
    fields->addWidget(e_program_dep_id, 2, 5);
    fields->addWidget(e_program_dep_name, 2, 6, 1, 2);
    fields->addWidget(make_label(QStringLiteral("重要相關規定_中文"), this), 3, 0, Qt::AlignTop);
    fields->addWidget(e_program_memo, 3, 1, 1, 3);
    fields->addWidget(make_label(QStringLiteral("重要相關規定_英文"), this), 3, 4, Qt::AlignTop);
    fields->addWidget(e_program_engmemo, 3, 5, 1, 3);
    for (int col : {1, 3, 5, 7})
        fields->setColumnStretch(col, 1);
    e_program_memo->setFixedHeight(80);
    e_program_engmemo->setFixedHeight(80);

    auto *move_bar = new QHBoxLayout;
    for (QWidget *button : {btn_program_up, btn_program_down, btn_save})
        move_bar->addWidget(button);
    move_bar->addStretch(1);

    auto *bands = new QVBoxLayout(this);
    bands->addLayout(button_bar);
    bands->addLayout(fields);
    bands->addLayout(move_bar);
    bands->addWidget(adg_program, 1);

    using Opened = RecordEditor::Opened;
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
        });
    m_editor->follow_in_grid(adg_program, col_program_id);
    m_editor->end_edit();

    EnterKeyFilter::install({e_program_type_id, e_program_must_sele, e_program_credit, e_program_name,
                             e_program_engname, e_program_note, e_program_dep_name});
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
    // A unit change ends whatever was armed for the unit before.
    connect(&context, &WorkContext::unit_changed, this, [this] { editor().end_edit(); });
}

ProgramPage::~ProgramPage() = default;

bool ProgramPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == e_program_type_id && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        run_guarded([this] { e_program_type_idChange(); });
    return QWidget::eventFilter(watched, event);
}

void ProgramPage::load_program_grid()
{
    ClientDataSet &query = DM.q_program;
    clear_program_grid();
    open_query(query, program_grid_statement(str_to_int(context.cur_rule_year()), context.cur_dep_id(),
                                             context.cur_depyr_code()));

    adg_program->SetRowCount(query.RecordCount() + 1);
    for (int col = 0; col < grid_columns; ++col)
        adg_program->SetCells(col, 0, QString::fromUtf8(grid_headers[col]));

    // The program lists of the other tabs follow the grid: emptied now, so
    // that no list keeps the programs of a unit chosen before, and refilled
    // below in grid order.
    emit programs_listed({});
    QStringList programs;
    int row = 1;
    for (query.First(); !query.Eof(); query.Next(), ++row) {
        const QString program_id = field_text(query, "program_id");
        const QString program_name = field_text(query, "program_name");
        const QString type_name = lookups::get_program_type_name(DM, field_text(query, "program_type_id"));
        const QString program_n = field_text(query, "program_n");
        const QString cells[grid_columns] = {
            field_text(query, "program_seq"),
            program_id,
            type_name,
            program_name,
            field_text(query, "program_engname"),
            field_text(query, "program_credit"),
            field_text(query, "program_must_sele"),
            program_n.isEmpty() ? QString() : program_n + QStringLiteral("選") + field_text(query, "program_m"),
            field_text(query, "program_memo"),
            field_text(query, "program_note"),
            field_text(query, "unit_level"),
        };
        for (int col = 0; col < grid_columns; ++col)
            adg_program->SetCells(col, row, cells[col]);
        programs << program_id + u':' + program_name;
    }
    adg_program->AutoSizeColumns();
    emit programs_listed(programs);
}

void ProgramPage::clear_program_grid()
{
    adg_program->Clear();
    adg_program->SetRowCount(2);
}

QString ProgramPage::get_max_program_id()
{
    ClientDataSet &query = DM.q_aprogram;
    open_query(query, QStringLiteral("select max(program_id) as str_program_id from velm_dbase..rule_program_basic "
                                     "where %1")
                          .arg(unit_condition(context, {})));
    return field_text(query, "str_program_id");
}

void ProgramPage::show_program(const QString &program_id)
{
    emit departments_shown({});
    ClientDataSet &query = DM.q_aprogram;
    open_query(query, program_query(QStringLiteral("b.program_id"), {},
                                    unit_condition(context, QStringLiteral("a."))
                                        + QStringLiteral(" and a.program_id = %1").arg(sql_text(program_id))));
    const bool found = query.RecordCount() > 0;
    if (found) {
        e_program_id->setText(field_text(query, "program_id"));
        const QString type_id = field_text(query, "program_type_id");
        const QString type_name = lookups::get_program_type_name(DM, type_id);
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
        prg_can_edit = shown_unit_level == context.cur_unit_kind();
    }
    editor().shown(program_id, found);
    editor().end_edit();
}

void ProgramPage::clear_program_fields()
{
    for (QWidget *text : std::initializer_list<QWidget *>{e_program_id, e_program_must_sele, e_program_name,
                                                           e_program_engname, e_program_memo, e_program_engmemo,
                                                           e_program_note, e_program_dep_id, e_program_dep_name})
        RecordEditor::clear_field(text);
    e_program_type_id->setCurrentIndex(-1);
    e_program_credit->setText(QStringLiteral("0"));
    emit departments_shown({});
    emit fields_cleared();
}

void ProgramPage::set_program_types(const QStringList &types)
{
    e_program_type_id->clear();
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
    if (!prg_can_edit) {
        Dialogs::instance().notice(QStringLiteral("此筆資料只有『%1』才有權限更改!!").arg(shown_unit_level));
        return;
    }
    editor().start_update(e_program_id->text());
}

void ProgramPage::refuse_delete(const QString &first, const QString &third, const QString &name)
{
    Dialogs::instance().notice(Dialogs::lines({
        first.arg(name),
        QStringLiteral("若想刪除『%1』，").arg(name),
        third.arg(name),
    }));
}

bool ProgramPage::has_rows(ClientDataSet &data_set, const QString &table, const QString &program_id)
{
    open_query(data_set, QStringLiteral("select * from velm_dbase..%1 where program_id = %2 order by program_id")
                             .arg(table, sql_text(program_id)));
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
    if (has_rows(DM.q_relation, QStringLiteral("rule_program_relation"), program_id)) {
        refuse_delete(QStringLiteral("課規科目明細已維護『%1』資料，不可刪除!!"),
                      QStringLiteral("請先刪除課規『%1』的相關科目明細!!"), name);
        return;
    }
    if (has_rows(DM.q_tmp, QStringLiteral("rule_program_seldet"), program_id)) {
        refuse_delete(QStringLiteral("學程n選m已維護『%1』資料，不可刪除!!"),
                      QStringLiteral("請先刪除學程n選m『%1』的相關相關資料!!"), name);
        return;
    }
    if (has_rows(DM.q_tmp, QStringLiteral("rule_subject_previous"), program_id)) {
        if (has_rows(DM.q1, QStringLiteral("rule_program_relation"), program_id)) {
            refuse_delete(QStringLiteral("課規科目先修明細已維護『%1』資料，不可刪除!!"),
                          QStringLiteral("請先刪除課規科目先修『%1』的相關資料!!"), name);
            return;
        }
        // Prerequisites of subjects the program no longer has: removed now,
        // whatever the user answers next.
        exec_statement(DM.q2, QStringLiteral("delete from velm_dbase..rule_subject_previous where program_id = %1")
                                  .arg(sql_text(program_id)));
    }
    ed.arm_delete(program_id, name);
}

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
        if (DM.check_sql_word(field.text)) {
            Dialogs::instance().notice(sql_alert_msg);
            return false;
        }
        if (field.text.isEmpty()) {
            Dialogs::instance().notice(QString::fromUtf8(field.empty_message));
            return false;
        }
    }
    if (context.cur_unit_kind() == unit_kind::department
        && e_program_type_id->currentText().contains(QStringLiteral("基礎學程"))) {
        Dialogs::instance().notice(msg_department_basic);
        return false;
    }
    if (!credit_value(e_program_credit->text())) {
        Dialogs::instance().notice(msg_credit_not_number);
        return false;
    }
    return true;
}

void ProgramPage::btn_sureClick()
{
    if (!check_fields())
        return;
    const double credit = *credit_value(e_program_credit->text());
    switch (editor().mode()) {
    case RecordEditor::Add:
        add_program(credit);
        break;
    case RecordEditor::Update:
        update_program(credit);
        break;
    case RecordEditor::Delete:
        delete_program();
        break;
    default:
        break;
    }
}

void ProgramPage::add_program(double credit)
{
    ClientDataSet &seq = DM.q_tmp;
    open_query(seq, QStringLiteral("select max(isnull(program_seq,0)) as str_m from velm_dbase..rule_program_basic "
                                   "where %1")
                        .arg(unit_condition(context, {})));
    const int program_seq = seq.FieldByName(QStringLiteral("str_m")).AsInteger() + 10;

    const int rule_year = str_to_int(context.cur_rule_year());
    const QStringList values = {
        QStringLiteral("@pkey"),
        sql_int(rule_year),
        sql_text(context.cur_dep_id()),
        sql_text(context.cur_depyr_code()),
        sql_int(str_to_int(e_program_type_id->currentText().left(1))),
        sql_text(e_program_must_sele->currentText()),
        sql_number(credit),
        sql_text(e_program_name->text()),
        sql_text(e_program_engname->text()),
        sql_text(e_program_memo->toPlainText()),
        sql_text(escape_sql_text(e_program_engmemo->toPlainText())),
        sql_text(e_program_note->text()),
        sql_text(context.cur_unit_kind()),
        sql_text(e_program_dep_id->text()),
        sql_int(program_seq),
        QStringLiteral("getdate()"),
        QStringLiteral("getdate()"),
        QStringLiteral("@pkey"),
    };
    exec_statement(DM.q_program,
        QStringLiteral("declare @pkey int, @s1 int "
                       "exec ACADEMIC..pGetUniqueKey 710, 4, 1, @pkey output "
                       "set @s1 = ")
            + sql_text(QString::number(rule_year))
            + QStringLiteral(" set @pkey = @s1 * 10000000 + @pkey "
                             "insert into velm_dbase..rule_program_basic (program_id, rule_year, dep_id, depyr_code, "
                             "program_type_id, program_must_sele, program_credit, program_name, program_engname, "
                             "program_memo, program_engmemo, program_note, unit_level, program_dep_id, program_seq, "
                             "create_date, update_date, program_dna) values (")
            + values.join(QStringLiteral(", ")) + u')');

    load_program_grid();
    show_program(get_max_program_id());
    Dialogs::instance().notice(record_editor_msg::done_add);
}

void ProgramPage::update_program(double credit)
{
    ClientDataSet &statement = DM.q_program;
    const QStringList assignments = {
        QStringLiteral("program_type_id = ") + sql_int(str_to_int(e_program_type_id->currentText().left(1))),
        QStringLiteral("program_must_sele = ") + sql_text(e_program_must_sele->currentText()),
        QStringLiteral("program_credit = ") + sql_number(credit),
        QStringLiteral("program_name = ") + sql_text(e_program_name->text()),
        QStringLiteral("program_engname = ") + sql_text(escape_sql_text(e_program_engname->text())),
        QStringLiteral("program_note = ") + sql_text(e_program_note->text()),
        QStringLiteral("program_memo = ") + sql_text(e_program_memo->toPlainText()),
        QStringLiteral("program_engmemo = ") + sql_text(escape_sql_text(e_program_engmemo->toPlainText())),
        QStringLiteral("program_dep_id = ") + sql_text(e_program_dep_id->text()),
        QStringLiteral("update_date = getdate()"),
    };
    exec_statement(statement, QStringLiteral("update velm_dbase..rule_program_basic with (rowlock) set ")
                                  + assignments.join(QStringLiteral(", ")) + QStringLiteral(" where program_id = ")
                                  + sql_text(editor().edit_id()) + QStringLiteral(" and ")
                                  + unit_condition(context, {}));
    if (statement.RowsAffected() == 0) {
        Dialogs::instance().notice(record_editor_msg::not_updated);
        return;
    }
    load_program_grid();
    show_program(editor().edit_id());
    Dialogs::instance().notice(record_editor_msg::done_update);
}

void ProgramPage::delete_program()
{
    RecordEditor &ed = editor();
    if (!ed.confirm_delete())
        return;
    ClientDataSet &statement = DM.q_tmp;
    exec_statement(statement, QStringLiteral("delete from velm_dbase..rule_program_basic where program_id = %1 and %2")
                                  .arg(sql_text(ed.edit_id()), unit_condition(context, {})));
    if (statement.RowsAffected() == 0) {
        Dialogs::instance().notice(record_editor_msg::not_deleted);
        return;
    }
    Dialogs::instance().information(record_editor_msg::done_delete);
    load_program_grid();
    show_program(get_max_program_id());
}

void ProgramPage::btn_clsClick()
{
    editor().cancel(
        [this] {
            clear_program_fields();
            show_program(get_max_program_id());
        },
        [this](const QString &key) { show_program(key); });
    editor().end_edit();
}

void ProgramPage::btn_program_upClick()
{
    editor().move_shown_row(*adg_program, -1, col_program_id, last_col);
}

void ProgramPage::btn_program_downClick()
{
    editor().move_shown_row(*adg_program, +1, col_program_id, last_col);
}

void ProgramPage::btn_saveClick()
{
    if (!editor().check_loaded_for_move())
        return;
    // Only the unit's own rows take the new order: a program it uses keeps
    // the order its owner gave it. Every update is composed before the first is sent.
    WholeWrite order;
    const bool composed = order.compose([&](WholeWrite &statements) {
        for (int row = 1; row < adg_program->RowCount(); ++row)
            statements.add(DM.q_tmp, QStringLiteral("update velm_dbase..rule_program_basic with (rowlock) "
                                                    "set program_seq = %1 where program_id = %2 and %3")
                                         .arg(sql_int(row * 10), sql_text(adg_program->Cells(col_program_id, row)),
                                              unit_condition(context, {})));
    });
    if (!composed)
        return;
    order.send(std::chrono::milliseconds(10)); // the short pause the workspace has always made after each
    Dialogs::instance().notice(record_editor_msg::order_saved);
    load_program_grid();
}

void ProgramPage::adg_programClickCell(int row, int)
{
    if (row < 1 || !editor().check_grid_click())
        return;
    show_program(adg_program->Cells(col_program_id, row));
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
    const QString type_text = e_program_type_id->currentText();
    for (const Rule &rule : rules)
        if (type_text.contains(QString::fromUtf8(rule.type_part)))
            RecordEditor::set_field_text(e_program_must_sele, QString::fromUtf8(rule.must_sele));
}
