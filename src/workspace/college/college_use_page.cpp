/*
 * Builds the page that maintains which classes use a college's basic programs. It holds a button
 * bar and fields in Panel22, the grid of use rows, and a CollegeSubjectList below them. A
 * RecordEditor drives add, update, delete and cancel through the five dep_btn buttons.
 * check_fields stores the accepted values in m_checked_row, which add_row and update_row read, so
 * the check must run before either. The program box is filled by reload_page, and the department
 * box when a program is chosen during an add. The class box is filled from the department, which
 * also sets the hidden unit code in e_fdep_id.
 */
#include "workspace/college/college_use_page.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "core/input_screen.h"
#include "text/number_text.h"
#include "statements/college_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "text/text_trim.h"
#include "core/unit_kind.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/college/college_subject_list.h"
#include "workspace/common/enter_key_filter.h"
#include "workspace/common/grid_fill.h"
#include "workspace/common/unit_sql.h"
#include "workspace/common/widget_factory.h"
#include "workspace/common/work_context.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Eight columns; 6 and 7 hold the class id and unit-year code that the subject list needs.
const QStringList grid_headers = {
    QStringLiteral("序號"), QStringLiteral("學程代碼"), QStringLiteral("學程名稱"), QStringLiteral("適用系所"),
    QStringLiteral("班別"), QStringLiteral("學程學分"), QStringLiteral("系所碼"), QStringLiteral("適用班別碼"),
};
// Indices into grid_headers read by adg_collegeClickCell.
constexpr int col_ident = 0;
constexpr int col_program_id = 1;
constexpr int col_program_name = 2;
constexpr int col_class_id = 6;
constexpr int col_depyr_code = 7;

const QString msg_no_class = QStringLiteral("請填寫『適用學制』!");

// The class list appears for this college and program only.
const QString listed_college = QStringLiteral("理工學院");
const QString listed_program = QStringLiteral("基礎科學學程");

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
    // indexOf gives -1 without a colon, so mid(0) keeps the whole text: box_name("A01:Phys ") is
    // "Phys", and box_name("Phys") is "Phys".
    return RTrim(text.mid(text.indexOf(u':') + 1));
}

QString box_item(const QString &code, const QString &name)
{
    // Both parts are trimmed, so box_item("A01 ", "Phys ") is "A01:Phys", the form findText must
    // match in show_college_use.
    return AllTrim(code) + u':' + AllTrim(name);
}

// Replaces the items of a box without choosing one; an editable box then
// shows `text`.
void refill_box(QComboBox *box, const QStringList &items, const QString &text)
{
    box->clear();
    box->addItems(items);
    // Index -1 leaves no item chosen; only an editable box can then show `text`.
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->setEditText(text);
}

} // namespace

CollegeUsePage::CollegeUsePage(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("college_use_page"));
    // Order matters: the editor refers to the fields, buttons and grid, so it is built after them,
    // and the handlers are connected last.
    build_fields();
    build_grid();
    lay_out();
    build_editor();
    connect_handlers();
}

// Button bar and editor, created in tab order.
void CollegeUsePage::build_fields()
{
    Panel22 = make_field<QWidget>(QStringLiteral("Panel22"), this);
    std::tie(dep_btn_add, dep_btn_upd, dep_btn_del, dep_btn_sure, dep_btn_cls) =
        make_edit_buttons(QStringLiteral("dep_btn_"), Panel22).tied();
    btn_get_dep = make_button(QStringLiteral("btn_get_dep"), QStringLiteral("取得適用系所資料"), face::yellow, Panel22);
    // Hidden, but its handler is still called directly by update_row to reload the page.
    btn_get_dep->hide();

    e_prg_name = make_field<QComboBox>(QStringLiteral("e_prg_name"), Panel22);
    e_prg_dep = make_field<QComboBox>(QStringLiteral("e_prg_dep"), Panel22);
    e_prg_class = make_field<QComboBox>(QStringLiteral("e_prg_class"), Panel22);
    // The department and class boxes accept typed text but never add it as an item, so
    // checked_use_row can tell a typed class from a listed one.
    for (QComboBox *box : {e_prg_dep, e_prg_class}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    for (QComboBox *box : {e_prg_name, e_prg_dep, e_prg_class})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    e_prg_credit = make_field<QLineEdit>(QStringLiteral("e_prg_credit"), Panel22);
    e_prg_ident = make_field<QLineEdit>(QStringLiteral("e_prg_ident"), Panel22);
    e_fdep_id = make_field<QLineEdit>(QStringLiteral("e_fdep_id"), Panel22);
    // Hidden: e_prg_ident holds the ident of the row shown, and e_fdep_id holds the department
    // unit code found by fill_class_list.
    e_prg_ident->hide();
    e_fdep_id->hide();
}

void CollegeUsePage::build_grid()
{
    adg_college = make_field<StringGrid>(QStringLiteral("adg_college"), this);
    adg_college->SetColCount(grid_headers.size());
    adg_college->SetRowCount(1);
    adg_college->SetFixedColors(face::yellow, face::green);
    adg_college->SetNormalFontColor(Qt::blue);
    // The subject list shares the page's context and DM.
    grp_college = new CollegeSubjectList(context, DM, this);
}

void CollegeUsePage::lay_out()
{
    auto *fields = new QGridLayout;
    place_fields(fields,
                 {
                     {QStringLiteral("學程名稱"), e_prg_name, 0, 1},
                     {QStringLiteral("學程學分"), e_prg_credit, 0, 3},
                     {{}, e_prg_ident, 0, 4},
                     {QStringLiteral("適用系所"), e_prg_dep, 1, 1},
                     {{}, e_fdep_id, 1, 4},
                     {QStringLiteral("適用學制"), e_prg_class, 2, 1},
                 },
                 Panel22);
    fields->setColumnStretch(1, 2);
    fields->setColumnStretch(3, 1);
    fields->setColumnStretch(5, 2);
    auto *panel_rows = new QVBoxLayout(Panel22);
    panel_rows->setContentsMargins(0, 0, 0, 0);
    panel_rows->addLayout(make_bar({dep_btn_add, dep_btn_upd, dep_btn_del, dep_btn_sure, dep_btn_cls, btn_get_dep}));
    panel_rows->addLayout(fields);

    auto *bands = new QVBoxLayout(this);
    bands->addWidget(Panel22);
    bands->addWidget(adg_college, 1);
    // The grid and the subject list share the space below the fields equally.
    bands->addWidget(grp_college, 1);
}

void CollegeUsePage::build_editor()
{
    // The editor manages these five fields. e_fdep_id is not among them, and the page clears and
    // fills it itself.
    m_editor = std::make_unique<RecordEditor>(
        RecordEditor::Buttons{dep_btn_add, dep_btn_upd, dep_btn_del, dep_btn_sure, dep_btn_cls},
        QList<RecordEditor::Field>{{e_prg_name}, {e_prg_dep}, {e_prg_class}, {e_prg_credit}, {e_prg_ident}},
        static_cast<RecordPage *>(this));
    m_editor->follow_in_grid(adg_college, col_ident);
    m_editor->end_edit();
    // A unit change ends whatever was armed for the unit before.
    m_editor->end_when(&context, &WorkContext::unit_changed, this);
}

void CollegeUsePage::connect_handlers()
{
    EnterKeyFilter::install({e_prg_dep, e_prg_class, e_prg_credit});

    connect_guarded(btn_get_dep, &QAbstractButton::clicked, this, &CollegeUsePage::btn_get_depClick);
    connect_guarded(dep_btn_add, &QAbstractButton::clicked, this, &CollegeUsePage::dep_btn_addClick);
    connect_guarded(dep_btn_upd, &QAbstractButton::clicked, this, &CollegeUsePage::dep_btn_updClick);
    connect_guarded(dep_btn_del, &QAbstractButton::clicked, this, &CollegeUsePage::dep_btn_delClick);
    connect_guarded(dep_btn_sure, &QAbstractButton::clicked, this, &CollegeUsePage::dep_btn_sureClick);
    connect_guarded(dep_btn_cls, &QAbstractButton::clicked, this, &CollegeUsePage::dep_btn_clsClick);
    connect_guarded(adg_college, &StringGrid::ClickCell, this, &CollegeUsePage::adg_collegeClickCell);
    // activated and textEdited fire only on user action, so refill_box and set_field_text never
    // start these handlers. A department picked from the list or typed both reach e_prg_depChange.
    connect_guarded(e_prg_name, &QComboBox::activated, this, &CollegeUsePage::e_prg_nameChange);
    connect_guarded(e_prg_dep, &QComboBox::activated, this, &CollegeUsePage::e_prg_depChange);
    connect_guarded(e_prg_dep->lineEdit(), &QLineEdit::textEdited, this, &CollegeUsePage::e_prg_depChange);
}

CollegeUsePage::~CollegeUsePage() = default;

void CollegeUsePage::btn_get_depClick()
{
    reload_page();
    editor().show_newest();
}

// The grid, the departments emptied and the college's basic programs in the program box.
void CollegeUsePage::reload_page()
{
    load_college_grid();
    // The department list depends on a program chosen during an add, so a reload empties it.
    refill_box(e_prg_dep, {}, {});
    ClientDataSet &query = DM.q_tmp;
    open_query(query, basic_programs_statement(current_unit(context)));
    QStringList programs;
    for (query.First(); !query.Eof(); query.Next())
        programs << box_item(field_text(query, "program_id"), field_text(query, "program_name"));
    refill_box(e_prg_name, programs, {});
}

void CollegeUsePage::load_college_grid()
{
    ClientDataSet &query = DM.q_tmp;
    open_query(query, college_uses_statement(current_unit(context)));
    // Cells are trimmed and taken in the order of grid_headers, e.g. column 6 from class_id.
    fill_grid(*adg_college, grid_headers, query, [](const ClientDataSet &row, int) {
        QStringList cells;
        for (const char *column : {"ident", "program_id", "program_name", "short_name", "dep_name", "program_credit",
                                   "class_id", "depyr_code"})
            cells << AllTrim(field_text(row, column));
        return cells;
    });
}

QString CollegeUsePage::get_max_college_ident()
{
    // This uses DM.q_acollege, the same data set show_college_use opens, so the call replaces
    // whatever row that set held.
    ClientDataSet &query = DM.q_acollege;
    open_query(query, newest_college_use_statement(current_unit(context)));
    return field_text(query, "str_ident");
}

void CollegeUsePage::show_college_use(const QString &ident)
{
    ClientDataSet &use = DM.q_acollege;
    if (!ident.isEmpty())
        open_query(use, college_use_statement(current_unit(context), ident));
    // An empty ident, and one whose row no longer exists, both report that no row is shown.
    if (ident.isEmpty() || use.RecordCount() == 0) {
        editor().shown(ident, false); // the editor keeps its texts
        return;
    }
    // findText gives -1 when the program is not among the box items, which leaves no program
    // chosen.
    e_prg_name->setCurrentIndex(
        e_prg_name->findText(box_item(field_text(use, "program_id"), field_text(use, "program_name"))));

    // The department of the class: a D unit over a B class, or a B unit over a G class.
    const QString class_id = field_text(use, "class_id");
    ClientDataSet &department = DM.q1;
    open_query(department, class_department_statement(context.cur_rule_year(), class_id,
                                                      AllTrim(field_text(use, "depyr_code"))));
    // Without a department row the box is emptied. Otherwise "code:name" is built and then trimmed
    // at both ends, for box_code and box_name to split.
    RecordEditor::set_field_text(
        e_prg_dep, department.RecordCount() == 0
                       ? QString()
                       : AllTrim(field_text(department, "DEPYR_CODE") + u':' + field_text(department, "DEP_NAME")));
    // e_fdep_id takes the class id stored in the use row, not a code looked up again.
    e_fdep_id->setText(class_id);
    RecordEditor::set_field_text(e_prg_class, box_item(field_text(use, "depyr_code"), field_text(use, "dep_name")));
    e_prg_credit->setText(field_text(use, "program_credit"));
    e_prg_ident->setText(AllTrim(field_text(use, "ident")));
    // The editor is given the ident just written to e_prg_ident, so both agree.
    editor().shown(e_prg_ident->text(), true);
}

void CollegeUsePage::clear_college_use_fields()
{
    e_prg_name->setCurrentIndex(-1);
    RecordEditor::clear_field(e_prg_dep);
    // The classes offered belong to the department shown, and none is shown.
    refill_box(e_prg_class, {}, {});
    e_fdep_id->clear();
    // A new row starts at 0 credits, which checked_use_row refuses until a positive number is
    // entered.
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
    // The class list is rebuilt for the department shown, keeping the current class text. This
    // also sets e_fdep_id again, which the check needs.
    fill_class_list(box_code(e_prg_dep->currentText()), e_prg_class->currentText());
}

void CollegeUsePage::dep_btn_delClick()
{
    if (!editor().check_loaded_for_delete())
        return;
    // The question names the program without its code.
    editor().arm_delete(e_prg_ident->text(), box_name(e_prg_name->currentText()));
}

void CollegeUsePage::dep_btn_sureClick()
{
    editor().confirm();
}

// A delete is of the row as stored: nothing typed to check.
bool CollegeUsePage::check_fields()
{
    if (!context.check_maintenance(unit_kind::college))
        return false;
    const int mode = editor().mode();
    if (mode == RecordEditor::Delete)
        return true;
    const std::optional<UseRow> row = checked_use_row();
    // An update leaves its own ident out of the count; an add passes an empty ident, so every row
    // counts.
    if (!row || refuse_duplicate(*row, mode == RecordEditor::Update ? editor().edit_id() : QString()))
        return false;
    // Kept for add_row and update_row, which use it without checking again.
    m_checked_row = *row;
    return true;
}

std::optional<CollegeUsePage::UseRow> CollegeUsePage::checked_use_row()
{
    Dialogs &dialogs = Dialogs::instance();
    // A true result from check_input_panel stops the check with sql_alert_msg.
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
    // An empty e_fdep_id means no class list was loaded for a department. A typed class that is
    // not one of the box items is refused too.
    if (class_text.isEmpty() || e_fdep_id->text().isEmpty()
        || e_prg_class->findText(class_text, Qt::MatchExactly) < 0) {
        dialogs.notice(msg_no_class);
        return std::nullopt;
    }
    // The text goes through half_width_digits before str_to_float; a result of 0 or below is
    // refused.
    const double credit = str_to_float(half_width_digits(e_prg_credit->text()));
    if (credit <= 0) {
        dialogs.notice(QStringLiteral("請填寫『學程學分數』!"));
        return std::nullopt;
    }
    // The class id comes from e_fdep_id and the class code from the chosen class item, e.g.
    // "B01:Day" gives "B01".
    return UseRow{box_code(program), box_name(program), box_name(department),
                  e_fdep_id->text(), box_code(class_text), credit};
}

CollegeUse CollegeUsePage::college_use(const QString &program_id, const QString &class_id,
                                       const QString &class_code) const
{
    // Every statement on a use row is built from the current unit plus these three values.
    return {current_unit(context), program_id, class_id, class_code};
}

// A class never holds one program twice; an update does not count its own row.
bool CollegeUsePage::refuse_duplicate(const UseRow &row, const QString &except_ident)
{
    ClientDataSet &query = DM.q_tmp;
    open_query(query, college_use_count_statement(college_use(row.program_id, row.class_id, row.class_code),
                                                  except_ident));
    // Any count other than 0 refuses, and the notice names the college, program and department.
    if (query.FieldByName(QStringLiteral("use_count")).AsInteger() == 0)
        return false;
    Dialogs::instance().notice(AllTrim(context.unit().college_name) + u'-'
                               + row.program_name + QStringLiteral("的") + row.dep_name
                               + QStringLiteral("已新增；請確認!!"));
    return true;
}

// One batch: the use row with the copy of the college's subject rows.
void CollegeUsePage::add_row()
{
    const UseRow &row = m_checked_row;
    ClientDataSet &statement = DM.q_tmp;
    exec_statement(statement,
                   college_use_insert_batch(college_use(row.program_id, row.class_id, row.class_code), row.credit));
    // RolledBack means the batch failed as a whole. The notice is given and the editor is not told
    // of an add.
    if (statement.RolledBack()) {
        Dialogs::instance().notice(record_editor_msg::not_added);
        return;
    }
    editor().added();
}

// The class and the credits change; the subject rows stay where they are.
void CollegeUsePage::update_row()
{
    const UseRow &row = m_checked_row;
    ClientDataSet &statement = DM.q_college;
    exec_statement(statement, college_use_update_statement(college_use(row.program_id, row.class_id, row.class_code),
                                                           editor().edit_id(), row.credit));
    // No row affected, e.g. one deleted meanwhile, gives the not-updated notice without reloading.
    if (statement.RowsAffected() == 0) {
        Dialogs::instance().notice(record_editor_msg::not_updated);
        return;
    }
    // A successful update reloads the grid and program box and shows the newest row, by the same
    // path as btn_get_dep.
    btn_get_depClick();
    Dialogs::instance().notice(record_editor_msg::done_update);
}

// One batch: the use row, which must be exactly the one shown, and every
// subject row of the class for the program.
void CollegeUsePage::delete_row()
{
    // Read before remove_row runs the lambda, which captures them by reference.
    const QString program = e_prg_name->currentText();
    const QString department = e_prg_dep->currentText();
    editor().remove_row(
        [&] {
            ClientDataSet &statement = DM.q_tmp;
            exec_statement(statement,
                           college_use_delete_batch(college_use(box_code(program), e_fdep_id->text(),
                                                                box_code(e_prg_class->currentText())),
                                                    editor().edit_id()));
            // The lambda's result tells remove_row whether the delete went through.
            return !statement.RolledBack();
        },
        QStringLiteral("確定要刪除") + box_name(program) + box_name(department) + QStringLiteral("資料嗎??"));
}

void CollegeUsePage::dep_btn_clsClick()
{
    editor().cancel();
}

void CollegeUsePage::adg_collegeClickCell(int row, int)
{
    // Row 0, and clicks that check_grid_click refuses, do nothing.
    if (row < 1 || !editor().check_grid_click())
        return;
    show_college_use(adg_college->Cells(col_ident, row));
    // Only a row of the named program, within the named college, shows the subject list, for the
    // clicked class. Any other row hides and clears it.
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
    // Only during an add; an update keeps its program and department, whose boxes are disabled.
    if (editor().mode() != RecordEditor::Add)
        return;
    const UnitOfYear college = current_unit(context);
    ClientDataSet &college_unit = DM.q1;
    open_query(college_unit, college_unit_statement(college));
    // Without the college's unit row, the department box is left as it is.
    if (college_unit.RecordCount() == 0)
        return;
    ClientDataSet &query = DM.q_tmp;
    open_query(query, college_departments_statement(college, field_text(college_unit, "DEPYR_CODE")));
    QStringList departments;
    for (query.First(); !query.Eof(); query.Next())
        departments << box_item(field_text(query, "depyr_code"), field_text(query, "short_name"));
    // The typed department text is kept while the items change.
    refill_box(e_prg_dep, departments, e_prg_dep->currentText());
}

void CollegeUsePage::e_prg_depChange()
{
    // e_fdep_id is cleared on every call. A department without ':' therefore leaves no unit code,
    // and checked_use_row then refuses the class.
    e_fdep_id->clear();
    const int mode = editor().mode();
    const QString department = e_prg_dep->currentText();
    if ((mode != RecordEditor::Add && mode != RecordEditor::Update) || !department.contains(u':'))
        return;
    // A new department starts with empty class text.
    fill_class_list(box_code(department), {});
}

// The classes of a department, the department's unit code into e_fdep_id,
// and the class box showing `class_text`.
void CollegeUsePage::fill_class_list(const QString &dep_depyr_code, const QString &class_text)
{
    e_fdep_id->clear();
    QStringList classes;
    if (!dep_depyr_code.isEmpty()) {
        ClientDataSet &query = DM.q_tmp;
        open_query(query, department_classes_statement(context.cur_rule_year(), dep_depyr_code));
        // The department unit code is taken from the first class row; with no rows, e_fdep_id
        // stays empty.
        query.First();
        if (!query.Eof())
            e_fdep_id->setText(field_text(query, "dep_code"));
        for (; !query.Eof(); query.Next())
            classes << box_item(field_text(query, "DEPYR_CODE"), field_text(query, "DEP_NAME"));
    }
    // An empty code still refills the box, with no items.
    refill_box(e_prg_class, classes, class_text);
}
