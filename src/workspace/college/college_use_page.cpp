#include "workspace/college/college_use_page.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "core/input_screen.h"
#include "core/number_text.h"
#include "core/sql_literal.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "core/text_trim.h"
#include "core/unit_kind.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/college/college_subject_list.h"
#include "workspace/common/enter_key_filter.h"
#include "workspace/common/unit_sql.h"
#include "workspace/common/widget_factory.h"
#include "workspace/common/work_context.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int grid_columns = 8;
const char *const grid_headers[grid_columns] = {
    "序號", "學程代碼", "學程名稱", "適用系所", "班別", "學程學分", "系所碼", "適用班別碼",
};
constexpr int col_ident = 0;
constexpr int col_program_id = 1;
constexpr int col_program_name = 2;
constexpr int col_class_id = 6;
constexpr int col_depyr_code = 7;

const QString msg_no_class = QStringLiteral("請填寫『適用學制』!");

// The class list appears for this college and program only.
const QString listed_college = QStringLiteral("理工學院");
const QString listed_program = QStringLiteral("基礎科學學程");

// After each statement of a batch that must touch exactly one row.
const QString check_one_row =
    QStringLiteral("IF (@@ERROR<>0) OR (@@ROWCOUNT<>1)\nBEGIN\nROLLBACK TRANSACTION\nRETURN\nEND\n");
const QString check_error = QStringLiteral("IF (@@ERROR<>0)\nBEGIN\nROLLBACK TRANSACTION\nRETURN\nEND\n");

// Box texts are "code:name". The code is the part before the first ":"
// (empty without one); the name the part after it without trailing spaces
// (the whole text without one).
QString box_code(const QString &text)
{
    const int colon = text.indexOf(u':');
    return colon < 0 ? QString() : text.left(colon);
}

QString box_name(const QString &text)
{
    return RTrim(text.mid(text.indexOf(u':') + 1));
}

QString box_item(const QString &code, const QString &name)
{
    return AllTrim(code) + u':' + AllTrim(name);
}

// Replaces the items of a box without choosing one; an editable box then
// shows `text`.
void refill_box(QComboBox *box, const QStringList &items, const QString &text)
{
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->setEditText(text);
}

// The current college's use rows, on the columns of one table alias.
QString college_condition(const WorkContext &context, const QString &alias)
{
    return QStringLiteral("%1rule_year = %2 and %1college_id = %3 and %1college_depyr_code = %4")
        .arg(alias, sql_rule_year(context.cur_rule_year()), sql_text(context.cur_dep_id()),
             sql_text(context.cur_depyr_code()));
}

// The use rows of the college's basic programs whose class is a unit of the
// year with a department row; `more` narrows them.
QString college_use_query(const WorkContext &context, const QString &more)
{
    const QString rule_year = sql_rule_year(context.cur_rule_year());
    return QStringLiteral(
               "select b.ident, a.program_id, a.program_name, b.class_id, c.depyr_code, c.short_name, c.dep_name, "
               "b.program_credit "
               "from velm_dbase..rule_program_basic a (nolock) "
               "inner join velm_dbase..rule_college_use b (nolock) on b.college_id = a.dep_id "
               "and b.rule_year = a.rule_year and b.college_depyr_code = a.depyr_code and b.program_id = a.program_id "
               "inner join (select u.year, u.dep_code, u.depyr_code, u.dep_name, s.short_name "
               "from ACADEMIC..tbZT_DEPYEAR u (nolock) "
               "inner join velm_dbase..sub_class s (nolock) on u.dep_code = s.class_id where u.year = %1) c "
               "on c.year = b.rule_year and c.depyr_code = b.depyr_code "
               "where a.program_type_id = 1 and a.rule_year = %1 and a.dep_id = %2 and a.depyr_code = %3%4 "
               "order by a.program_id, a.dep_id, b.class_id")
        .arg(rule_year, sql_text(context.cur_dep_id()), sql_text(context.cur_depyr_code()), more);
}

} // namespace

CollegeUsePage::CollegeUsePage(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("college_use_page"));

    Panel22 = make_field<QWidget>(QStringLiteral("Panel22"), this);
    dep_btn_add = make_button(QStringLiteral("dep_btn_add"), QStringLiteral("新增&A"), face::yellow, Panel22);
    dep_btn_upd = make_button(QStringLiteral("dep_btn_upd"), QStringLiteral("修改&U"), face::yellow, Panel22);
    dep_btn_del = make_button(QStringLiteral("dep_btn_del"), QStringLiteral("刪除&D"), face::yellow, Panel22);
    dep_btn_sure = make_button(QStringLiteral("dep_btn_sure"), QStringLiteral("確定&S"), face::money_green, Panel22);
    dep_btn_cls = make_button(QStringLiteral("dep_btn_cls"), QStringLiteral("取消&C"), face::money_green, Panel22);
    btn_get_dep = make_button(QStringLiteral("btn_get_dep"), QStringLiteral("取得適用系所資料"), face::yellow, Panel22);
    btn_get_dep->hide();

    // Editor, created in tab order.
    e_prg_name = make_field<QComboBox>(QStringLiteral("e_prg_name"), Panel22);
    e_prg_dep = make_field<QComboBox>(QStringLiteral("e_prg_dep"), Panel22);
    e_prg_class = make_field<QComboBox>(QStringLiteral("e_prg_class"), Panel22);
    for (QComboBox *box : {e_prg_dep, e_prg_class}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    for (QComboBox *box : {e_prg_name, e_prg_dep, e_prg_class})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    e_prg_credit = make_field<QLineEdit>(QStringLiteral("e_prg_credit"), Panel22);
    e_prg_ident = make_field<QLineEdit>(QStringLiteral("e_prg_ident"), Panel22);
    e_fdep_id = make_field<QLineEdit>(QStringLiteral("e_fdep_id"), Panel22);
    e_prg_ident->hide();
    e_fdep_id->hide();

    auto *button_bar = new QHBoxLayout;
    for (QWidget *button : {dep_btn_add, dep_btn_upd, dep_btn_del, dep_btn_sure, dep_btn_cls, btn_get_dep})
        button_bar->addWidget(button);
    button_bar->addStretch(1);
    auto *fields = new QGridLayout;
    fields->addWidget(make_label(QStringLiteral("學程名稱"), Panel22), 0, 0);
    fields->addWidget(e_prg_name, 0, 1);
    fields->addWidget(make_label(QStringLiteral("學程學分"), Panel22), 0, 2);
    fields->addWidget(e_prg_credit, 0, 3);
    fields->addWidget(e_prg_ident, 0, 4);
    fields->addWidget(make_label(QStringLiteral("適用系所"), Panel22), 1, 0);
    fields->addWidget(e_prg_dep, 1, 1);
    fields->addWidget(e_fdep_id, 1, 4);
    fields->addWidget(make_label(QStringLiteral("適用學制"), Panel22), 2, 0);
    fields->addWidget(e_prg_class, 2, 1);
    fields->setColumnStretch(1, 2);
    fields->setColumnStretch(3, 1);
    fields->setColumnStretch(5, 2);
    auto *panel_rows = new QVBoxLayout(Panel22);
    panel_rows->setContentsMargins(0, 0, 0, 0);
    panel_rows->addLayout(button_bar);
    panel_rows->addLayout(fields);

    adg_college = make_field<StringGrid>(QStringLiteral("adg_college"), this);
    adg_college->SetColCount(grid_columns);
    adg_college->SetRowCount(1);
    adg_college->SetFixedColors(face::yellow, face::green);
    adg_college->SetNormalFontColor(Qt::blue);
    grp_college = new CollegeSubjectList(context, dm, this);

    auto *bands = new QVBoxLayout(this);
    bands->addWidget(Panel22);
    bands->addWidget(adg_college, 1);
    bands->addWidget(grp_college, 1);

    m_editor = std::make_unique<RecordEditor>(
        RecordEditor::Buttons{dep_btn_add, dep_btn_upd, dep_btn_del, dep_btn_sure, dep_btn_cls},
        QList<RecordEditor::Field>{{e_prg_name}, {e_prg_dep}, {e_prg_class}, {e_prg_credit}, {e_prg_ident}});
    m_editor->follow_in_grid(adg_college, col_ident);
    m_editor->end_edit();

    EnterKeyFilter::install({e_prg_dep, e_prg_class, e_prg_credit});

    connect_guarded(btn_get_dep, &QAbstractButton::clicked, this, &CollegeUsePage::btn_get_depClick);
    connect_guarded(dep_btn_add, &QAbstractButton::clicked, this, &CollegeUsePage::dep_btn_addClick);
    connect_guarded(dep_btn_upd, &QAbstractButton::clicked, this, &CollegeUsePage::dep_btn_updClick);
    connect_guarded(dep_btn_del, &QAbstractButton::clicked, this, &CollegeUsePage::dep_btn_delClick);
    connect_guarded(dep_btn_sure, &QAbstractButton::clicked, this, &CollegeUsePage::dep_btn_sureClick);
    connect_guarded(dep_btn_cls, &QAbstractButton::clicked, this, &CollegeUsePage::dep_btn_clsClick);
    connect_guarded(adg_college, &StringGrid::ClickCell, this, &CollegeUsePage::adg_collegeClickCell);
    connect_guarded(e_prg_name, &QComboBox::activated, this, &CollegeUsePage::e_prg_nameChange);
    connect_guarded(e_prg_dep, &QComboBox::activated, this, &CollegeUsePage::e_prg_depChange);
    connect_guarded(e_prg_dep->lineEdit(), &QLineEdit::textEdited, this, &CollegeUsePage::e_prg_depChange);
    // A unit change ends whatever was armed for the unit before.
    connect(&context, &WorkContext::unit_changed, this, [this] { editor().end_edit(); });
}

CollegeUsePage::~CollegeUsePage() = default;

void CollegeUsePage::btn_get_depClick()
{
    load_college_grid();
    refill_box(e_prg_dep, {}, {});
    ClientDataSet &query = DM.q_tmp;
    open_query(query, QStringLiteral("select program_id, program_name from velm_dbase..rule_program_basic "
                                     "where %1 and program_type_id = 1")
                          .arg(unit_condition(context, {})));
    QStringList programs;
    for (query.First(); !query.Eof(); query.Next())
        programs << box_item(field_text(query, "program_id"), field_text(query, "program_name"));
    refill_box(e_prg_name, programs, {});
    show_college_use(get_max_college_ident());
}

void CollegeUsePage::load_college_grid()
{
    ClientDataSet &query = DM.q_tmp;
    open_query(query, college_use_query(context, {}));
    adg_college->Clear();
    adg_college->SetRowCount(query.RecordCount() + 1);
    for (int col = 0; col < grid_columns; ++col)
        adg_college->SetCells(col, 0, QString::fromUtf8(grid_headers[col]));
    int row = 1;
    for (query.First(); !query.Eof(); query.Next(), ++row) {
        const char *const columns[grid_columns] = {
            "ident", "program_id", "program_name", "short_name", "dep_name", "program_credit", "class_id", "depyr_code",
        };
        for (int col = 0; col < grid_columns; ++col)
            adg_college->SetCells(col, row, AllTrim(field_text(query, columns[col])));
    }
    adg_college->AutoSizeColumns();
}

QString CollegeUsePage::get_max_college_ident()
{
    ClientDataSet &query = DM.q_acollege;
    open_query(query, QStringLiteral("select max(ident) as str_ident from velm_dbase..rule_college_use where ")
                          + college_condition(context, {}));
    return field_text(query, "str_ident");
}

void CollegeUsePage::show_college_use(const QString &ident)
{
    ClientDataSet &use = DM.q_acollege;
    if (!ident.isEmpty())
        open_query(use, college_use_query(context, QStringLiteral(" and b.ident = ") + sql_int(str_to_int(ident))));
    if (ident.isEmpty() || use.RecordCount() == 0) {
        editor().shown(ident, false); // the editor keeps its texts
        editor().end_edit();
        return;
    }
    e_prg_name->setCurrentIndex(
        e_prg_name->findText(box_item(field_text(use, "program_id"), field_text(use, "program_name"))));

    // The department of the class: a D unit over a B class, or a B unit over a G class.
    const QString class_id = field_text(use, "class_id");
    ClientDataSet &department = DM.q1;
    open_query(department,
               QStringLiteral("select b.DEPYR_CODE, b.DEP_NAME from ACADEMIC..tbZT_DEPYEAR a "
                              "inner join ACADEMIC..tbZT_DEPYEAR b on b.parent = a.DEPYR_ID "
                              "inner join ACADEMIC..tbZT_DEPYEAR c on c.parent = b.DEPYR_ID "
                              "where ((c.D_TYPE = 'B' and b.D_TYPE = 'D') or (c.D_TYPE = 'G' and b.D_TYPE = 'B')) "
                              "and b.year = %1 and b.dep_code = %2 and c.depyr_code = %3")
                   .arg(sql_rule_year(context.cur_rule_year()), sql_text(class_id),
                        sql_text(AllTrim(field_text(use, "depyr_code")))));
    RecordEditor::set_field_text(
        e_prg_dep, department.RecordCount() == 0
                       ? QString()
                       : AllTrim(field_text(department, "DEPYR_CODE") + u':' + field_text(department, "DEP_NAME")));
    e_fdep_id->setText(class_id);
    RecordEditor::set_field_text(e_prg_class, box_item(field_text(use, "depyr_code"), field_text(use, "dep_name")));
    e_prg_credit->setText(field_text(use, "program_credit"));
    e_prg_ident->setText(AllTrim(field_text(use, "ident")));
    editor().shown(e_prg_ident->text(), true);
    editor().end_edit();
}

void CollegeUsePage::clear_college_use_fields()
{
    e_prg_name->setCurrentIndex(-1);
    RecordEditor::clear_field(e_prg_dep);
    // The classes offered belong to the department shown, and none is shown.
    refill_box(e_prg_class, {}, {});
    e_fdep_id->clear();
    e_prg_credit->setText(QStringLiteral("0"));
    e_prg_ident->clear();
}

void CollegeUsePage::dep_btn_addClick()
{
    clear_college_use_fields();
    editor().start_add();
    e_prg_name->setFocus();
}

void CollegeUsePage::dep_btn_updClick()
{
    if (!editor().check_loaded_for_update())
        return;
    editor().start_update(e_prg_ident->text());
    // The program and the department stay; the class may change within the department.
    e_prg_name->setEnabled(false);
    e_prg_dep->setEnabled(false);
    fill_class_list(box_code(e_prg_dep->currentText()), e_prg_class->currentText());
}

void CollegeUsePage::dep_btn_delClick()
{
    if (!editor().check_loaded_for_delete())
        return;
    editor().arm_delete(e_prg_ident->text(), box_name(e_prg_name->currentText()));
}

void CollegeUsePage::dep_btn_sureClick()
{
    if (!context.check_maintenance(unit_kind::college))
        return;
    const int mode = editor().mode();
    if (mode == RecordEditor::Delete) { // the row as stored: nothing typed to check
        delete_college_use();
        return;
    }
    if (mode != RecordEditor::Add && mode != RecordEditor::Update)
        return;
    const std::optional<UseRow> row = checked_use_row();
    if (!row || refuse_duplicate(*row, mode == RecordEditor::Update ? editor().edit_id() : QString()))
        return;
    if (mode == RecordEditor::Add)
        add_college_use(*row);
    else
        update_college_use(*row);
}

std::optional<CollegeUsePage::UseRow> CollegeUsePage::checked_use_row()
{
    Dialogs &dialogs = Dialogs::instance();
    if (DM.check_input_panel(Panel22)) {
        dialogs.notice(sql_alert_msg);
        return std::nullopt;
    }
    const QString program = e_prg_name->currentText();
    if (program.isEmpty()) {
        dialogs.notice(QStringLiteral("請填寫『學程名稱』!"));
        return std::nullopt;
    }
    const QString department = e_prg_dep->currentText();
    if (department.isEmpty()) {
        dialogs.notice(QStringLiteral("請填寫『適用系所』!"));
        return std::nullopt;
    }
    // Only a class of the department's list, and only with the department's code.
    const QString class_text = e_prg_class->currentText();
    if (class_text.isEmpty() || e_fdep_id->text().isEmpty()
        || e_prg_class->findText(class_text, Qt::MatchExactly) < 0) {
        dialogs.notice(msg_no_class);
        return std::nullopt;
    }
    const double credit = str_to_float(half_width_digits(e_prg_credit->text()));
    if (credit <= 0) {
        dialogs.notice(QStringLiteral("請填寫『學程學分數』!"));
        return std::nullopt;
    }
    return UseRow{box_code(program), box_name(program), box_name(department),
                  e_fdep_id->text(), box_code(class_text), credit};
}

// A class never holds one program twice; an update does not count its own row.
bool CollegeUsePage::refuse_duplicate(const UseRow &row, const QString &except_ident)
{
    ClientDataSet &query = DM.q_tmp;
    QString statement = QStringLiteral("select count(*) as use_count from velm_dbase..rule_college_use "
                                       "where %1 and program_id = %2 "
                                       "and class_id = %3 and depyr_code = %4")
                            .arg(college_condition(context, {}), sql_int(str_to_int(row.program_id)),
                                 sql_text(row.class_id), sql_text(row.class_code));
    if (!except_ident.isEmpty())
        statement += QStringLiteral(" and ident <> ") + sql_int(str_to_int(except_ident));
    open_query(query, statement);
    if (query.FieldByName(QStringLiteral("use_count")).AsInteger() == 0)
        return false;
    Dialogs::instance().notice(AllTrim(context.unit().college_name) + u'-'
                               + row.program_name + QStringLiteral("的") + row.dep_name
                               + QStringLiteral("已新增；請確認!!"));
    return true;
}

// One batch: the use row, written only while the class has none for the
// program, and the copy of the college's subject rows of the program for a
// class that holds none of them yet.
void CollegeUsePage::add_college_use(const UseRow &row)
{
    const QString rule_year = sql_rule_year(context.cur_rule_year());
    const QString program_id = sql_int(str_to_int(row.program_id));
    const QString class_id = sql_text(row.class_id);
    const QString class_code = sql_text(row.class_code);
    const QString same_use = QStringLiteral("%1 and program_id = %2 and class_id = %3 and depyr_code = %4")
                                 .arg(college_condition(context, {}), program_id, class_id, class_code);
    ClientDataSet &statement = DM.q_tmp;
    exec_statement(statement,
        QStringLiteral("BEGIN TRANSACTION\n"
                       "insert into velm_dbase..rule_college_use (rule_year, college_id, college_depyr_code, "
                       "program_id, class_id, depyr_code, program_credit, create_date, update_date) "
                       "select %1, %2, %3, %4, %5, %6, %7, getdate(), getdate() "
                       "where not exists (select * from velm_dbase..rule_college_use where %8)\n")
                .arg(rule_year, sql_text(context.cur_dep_id()), sql_text(context.cur_depyr_code()), program_id,
                     class_id, class_code, sql_number(row.credit), same_use)
            + check_one_row
            + QStringLiteral("if not exists (select * from velm_dbase..rule_program_relation where rule_year = %1 "
                             "and dep_id = %2 and depyr_code = %3 and program_id = %4)\n"
                             "insert into velm_dbase..rule_program_relation (rule_year, program_id, subject_sysno, "
                             "subject_must_sele, subject_level, subject_seme, subject_note, subject_seq, create_date, "
                             "update_date, dep_id, depyr_code) "
                             "select rule_year, program_id, subject_sysno, subject_must_sele, subject_level, "
                             "subject_seme, subject_note, subject_seq, create_date, update_date, %2, %3 "
                             "from velm_dbase..rule_program_relation "
                             "where dep_id = %5 and depyr_code = %6 and program_id = %4\n")
                  .arg(rule_year, class_id, class_code, program_id, sql_text(context.cur_dep_id()),
                       sql_text(context.cur_depyr_code()))
            + check_error + QStringLiteral("COMMIT TRANSACTION"));
    if (statement.RolledBack()) {
        Dialogs::instance().notice(record_editor_msg::not_added);
        return;
    }
    btn_get_depClick();
    Dialogs::instance().notice(record_editor_msg::done_add);
}

// The class and the credits change; the subject rows stay where they are.
void CollegeUsePage::update_college_use(const UseRow &row)
{
    ClientDataSet &statement = DM.q_college;
    exec_statement(statement,
                   QStringLiteral("update velm_dbase..rule_college_use with (rowlock) set class_id = %1, "
                                  "depyr_code = %2, program_credit = %3, update_date = getdate() "
                                  "where ident = %4 and program_id = %5 and %6")
                       .arg(sql_text(row.class_id), sql_text(row.class_code), sql_number(row.credit),
                            sql_int(str_to_int(editor().edit_id())), sql_int(str_to_int(row.program_id)),
                            college_condition(context, {})));
    if (statement.RowsAffected() == 0) {
        Dialogs::instance().notice(record_editor_msg::not_updated);
        return;
    }
    btn_get_depClick();
    Dialogs::instance().notice(record_editor_msg::done_update);
}

// One batch: the use row, which must be exactly the one shown, and every
// subject row of the class for the program.
void CollegeUsePage::delete_college_use()
{
    const QString program = e_prg_name->currentText();
    const QString department = e_prg_dep->currentText();
    if (!Dialogs::instance().question(QStringLiteral("確定要刪除") + box_name(program) + box_name(department)
                                      + QStringLiteral("資料嗎??"))) {
        editor().end_edit();
        return;
    }
    const QString rule_year = sql_rule_year(context.cur_rule_year());
    const QString program_id = sql_int(str_to_int(box_code(program)));
    const QString class_id = sql_text(e_fdep_id->text());
    const QString class_code = sql_text(box_code(e_prg_class->currentText()));
    ClientDataSet &statement = DM.q_tmp;
    exec_statement(statement,
        QStringLiteral("BEGIN TRANSACTION\n"
                       "delete from velm_dbase..rule_college_use where ident = %1 and program_id = %2 and %3 "
                       "and class_id = %4 and depyr_code = %5\n")
                .arg(sql_int(str_to_int(editor().edit_id())), program_id, college_condition(context, {}),
                     class_id, class_code)
            + check_one_row
            + QStringLiteral("delete from velm_dbase..rule_program_relation where rule_year = %1 and dep_id = %2 "
                             "and depyr_code = %3 and program_id = %4\n")
                  .arg(rule_year, class_id, class_code, program_id)
            + check_error + QStringLiteral("COMMIT TRANSACTION"));
    if (statement.RolledBack()) {
        Dialogs::instance().notice(record_editor_msg::not_deleted);
        return;
    }
    Dialogs::instance().information(record_editor_msg::done_delete);
    btn_get_depClick();
}

void CollegeUsePage::dep_btn_clsClick()
{
    editor().cancel(
        [this] {
            clear_college_use_fields();
            show_college_use(get_max_college_ident());
        },
        [this](const QString &key) { show_college_use(key); });
    editor().end_edit();
}

void CollegeUsePage::adg_collegeClickCell(int row, int)
{
    if (row < 1 || !editor().check_grid_click())
        return;
    show_college_use(adg_college->Cells(col_ident, row));
    if (context.unit().department_name.contains(listed_college)
        && adg_college->Cells(col_program_name, row).contains(listed_program))
        grp_college->show_list(adg_college->Cells(col_class_id, row), adg_college->Cells(col_depyr_code, row),
                               adg_college->Cells(col_program_id, row));
    else
        grp_college->hide_list();
}

// The departments of the college, offered once a program is chosen for a new row.
void CollegeUsePage::e_prg_nameChange()
{
    if (editor().mode() != RecordEditor::Add)
        return;
    const QString rule_year = sql_rule_year(context.cur_rule_year());
    const QString college_id = sql_text(context.cur_dep_id());
    ClientDataSet &college = DM.q1;
    open_query(college, QStringLiteral("select b.DEPYR_CODE from ACADEMIC..tbZT_DEPYEAR a "
                                       "inner join ACADEMIC..tbZT_DEPYEAR b on b.parent = a.DEPYR_ID "
                                       "inner join ACADEMIC..tbZT_DEPYEAR c on c.parent = b.DEPYR_ID "
                                       "where b.D_TYPE = 'C' and b.year = %1 and b.dep_code = %2 "
                                       "and c.D_TYPE = 'B' and c.depyr_code = %3")
                            .arg(rule_year, college_id, sql_text(context.cur_depyr_code())));
    if (college.RecordCount() == 0)
        return;
    ClientDataSet &query = DM.q_tmp;
    open_query(query, QStringLiteral("select c.depyr_code, s.short_name from ACADEMIC..tbZT_DEPYEAR p "
                                     "inner join ACADEMIC..tbZT_DEPYEAR c on c.parent = p.DEPYR_ID "
                                     "inner join velm_dbase..sub_class s on s.class_id = c.dep_code "
                                     "where p.year = %1 and p.dep_code = %2 and p.depyr_code = %3")
                          .arg(rule_year, college_id, sql_text(field_text(college, "DEPYR_CODE"))));
    QStringList departments;
    for (query.First(); !query.Eof(); query.Next())
        departments << box_item(field_text(query, "depyr_code"), field_text(query, "short_name"));
    refill_box(e_prg_dep, departments, e_prg_dep->currentText());
}

void CollegeUsePage::e_prg_depChange()
{
    e_fdep_id->clear();
    const int mode = editor().mode();
    const QString department = e_prg_dep->currentText();
    if ((mode != RecordEditor::Add && mode != RecordEditor::Update) || !department.contains(u':'))
        return;
    fill_class_list(box_code(department), {});
}

// The classes of a department (its B classes, and the G classes under a B
// class of its family), the department's unit code into e_fdep_id, and the
// class box showing `class_text`.
void CollegeUsePage::fill_class_list(const QString &dep_depyr_code, const QString &class_text)
{
    e_fdep_id->clear();
    QStringList classes;
    if (!dep_depyr_code.isEmpty()) {
        const QString rule_year = sql_rule_year(context.cur_rule_year());
        const QString family = dep_depyr_code.left(4);
        ClientDataSet &query = DM.q_tmp;
        open_query(query, QStringLiteral("select b.dep_code, c.DEPYR_CODE, c.DEP_NAME from ACADEMIC..tbZT_DEPYEAR c "
                                         "inner join ACADEMIC..tbZT_DEPYEAR b on c.parent = b.DEPYR_ID "
                                         "where c.D_TYPE = 'B' and b.D_TYPE = 'D' and b.year = %1 "
                                         "and b.depyr_code = %2 "
                                         "union select b.dep_code, c.DEPYR_CODE, c.DEP_NAME "
                                         "from ACADEMIC..tbZT_DEPYEAR c "
                                         "inner join ACADEMIC..tbZT_DEPYEAR b on c.parent = b.DEPYR_ID "
                                         "where c.D_TYPE = 'G' and b.D_TYPE = 'B' and b.year = %1 "
                                         "and left(b.depyr_code, %3) = %4")
                              .arg(rule_year, sql_text(dep_depyr_code), sql_int(family.size()), sql_text(family)));
        query.First();
        if (!query.Eof())
            e_fdep_id->setText(field_text(query, "dep_code"));
        for (; !query.Eof(); query.Next())
            classes << box_item(field_text(query, "DEPYR_CODE"), field_text(query, "DEP_NAME"));
    }
    refill_box(e_prg_class, classes, class_text);
}
