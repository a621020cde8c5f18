/*
 * Lets the user browse what the rule year's colleges and departments hold and hand one subject
 * over to the subject editor. The boxes fill in a chain: btn_desgClick loads the departments, a
 * chosen department loads its classes, and a chosen class loads its programs. 查詢 then fills the
 * grid from the class, an optional program and the typed name. A double click on a grid row emits
 * subject_taken. Each box handler and each query first empties the grid, so the grid never shows
 * rows for boxes that have since changed.
 */
#include "workspace/subjects/year_curriculum_panel.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "core/input_screen.h"
#include "statements/curriculum_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "text/text_trim.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/common/lookups.h"
#include "workspace/common/grid_fill.h"
#include "workspace/common/widget_factory.h"
#include "workspace/common/work_context.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Thirteen headers in the order of the Column enum, because the fill_grid rows follow the same
// order; the last three name the hidden columns.
const QStringList grid_headers = {
    QStringLiteral("系所"), QStringLiteral("學程"), QStringLiteral("科目代碼"), QStringLiteral("科名稱"),
    QStringLiteral("英文名稱"), QStringLiteral("學分數"), QStringLiteral("先修科目"), QStringLiteral("備註"),
    QStringLiteral("學程代號"), QStringLiteral("科目系統號"), QStringLiteral("rel_ident"), QStringLiteral("subj_ident"),
    QStringLiteral("系代碼"),
};

// The code of a "code:name" item; empty when the text has no ":".
QString code_before_colon(const QString &text)
{
    // For example, "A01:Math" gives "A01", while a typed "A01" with no colon gives "".
    const qsizetype colon = text.indexOf(u':');
    return colon < 0 ? QString() : text.left(colon);
}

// A box as wide as its usual items, so that the row does not jump as the
// boxes are refilled.
QComboBox *make_box(const QString &name, bool editable, int shown_chars, QWidget *parent)
{
    auto *box = make_field<QComboBox>(name, parent);
    box->setEditable(editable);
    // NoInsert keeps text typed into an editable box from becoming a new item.
    box->setInsertPolicy(QComboBox::NoInsert);
    // With this policy the box's width comes from shown_chars characters, not from its current
    // items.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(shown_chars);
    return box;
}

} // namespace

YearCurriculumPanel::YearCurriculumPanel(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("p_desg"));
    setAutoFillBackground(true); // it lies over the subject grid and must hide it

    Panel21 = make_field<QWidget>(QStringLiteral("Panel21"), this);
    // Editable, so typing also reaches cmb_frdepChange through textEdited; only a text holding ':'
    // is queried.
    cmb_frdep = make_box(QStringLiteral("cmb_frdep"), true, 15, Panel21);
    cmb_class = make_box(QStringLiteral("cmb_class"), false, 16, Panel21);
    cmb_desg_program = make_box(QStringLiteral("cmb_desg_program"), true, 13, Panel21);
    e_qsubj = make_field<QLineEdit>(QStringLiteral("e_qsubj"), Panel21);
    e_qsubj->setMinimumWidth(80);
    ColorButton7 = make_button(QStringLiteral("ColorButton7"), QStringLiteral("查詢"), face::yellow, Panel21);
    ColorButton8 = make_button(QStringLiteral("ColorButton8"), QStringLiteral("離開"), face::yellow, Panel21);

    auto *boxes = new QHBoxLayout(Panel21);
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->addWidget(make_label(QStringLiteral("系所"), Panel21));
    boxes->addWidget(cmb_frdep);
    boxes->addWidget(make_label(QStringLiteral("學制"), Panel21));
    boxes->addWidget(cmb_class);
    boxes->addWidget(make_label(QStringLiteral("學程"), Panel21));
    boxes->addWidget(cmb_desg_program);
    boxes->addWidget(make_label(QStringLiteral("科目名稱"), Panel21));
    boxes->addWidget(e_qsubj);
    boxes->addWidget(ColorButton7);
    boxes->addWidget(ColorButton8);
    boxes->addStretch(1);

    adg_desg = make_field<StringGrid>(QStringLiteral("adg_desg"), this);
    adg_desg->SetColCount(column_count);
    // Row 0 is the fixed header row and row 1 is a blank data row; adg_desgDblClickCell ignores
    // row 0.
    adg_desg->SetRowCount(2);
    adg_desg->SetFixedColors(face::yellow, face::green);
    adg_desg->SetNormalFontColor(Qt::blue);
    // Hides columns 10 to 12 (rel_ident, subj_ident and dep_id), which the double click still
    // reads.
    for (int col = shown_columns; col < column_count; ++col)
        adg_desg->table()->setColumnHidden(col, true);

    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(Panel21);
    rows->addWidget(adg_desg, 1);

    connect_guarded(cmb_frdep, &QComboBox::activated, this, &YearCurriculumPanel::cmb_frdepChange);
    // Both picking an item and typing go through the same handler, so a partial typed text empties
    // the class box and the grid without running a query.
    connect_guarded(cmb_frdep->lineEdit(), &QLineEdit::textEdited, this, &YearCurriculumPanel::cmb_frdepChange);
    connect_guarded(cmb_class, &QComboBox::activated, this, &YearCurriculumPanel::cmb_classChange);
    connect_guarded(cmb_desg_program, &QComboBox::activated, this,
                       &YearCurriculumPanel::cmb_desg_programChange);
    connect_guarded(cmb_desg_program->lineEdit(), &QLineEdit::textEdited, this,
                       &YearCurriculumPanel::cmb_desg_programChange);
    connect_guarded(ColorButton7, &QAbstractButton::clicked, this, &YearCurriculumPanel::ColorButton7Click);
    connect_guarded(ColorButton8, &QAbstractButton::clicked, this, &YearCurriculumPanel::ColorButton8Click);
    connect_guarded(adg_desg, &StringGrid::DblClickCell, this, &YearCurriculumPanel::adg_desgDblClickCell);
    // The panel stays hidden until btn_desgClick shows it.
    hide();
}

QString YearCurriculumPanel::class_code() const
{
    // With no item chosen (index -1) the data is an invalid QVariant, which converts to an empty
    // string.
    return cmb_class->currentData(class_code_role).toString();
}

QString YearCurriculumPanel::class_kind() const
{
    const QString text = cmb_class->currentText();
    // Reads the letter just before the closing bracket: "D01:Dept[G]" gives "G". A text shorter
    // than two characters gives "".
    return text.size() < 2 ? QString() : text.mid(text.size() - 2, 1);
}

void YearCurriculumPanel::clear_grid()
{
    adg_desg->Clear();
    // Clear removes the rows as well, so the header row and the blank row are restored here.
    adg_desg->SetRowCount(2);
}

void YearCurriculumPanel::clear_boxes()
{
    for (QComboBox *box : {cmb_frdep, cmb_class, cmb_desg_program}) {
        const QSignalBlocker quiet(box);
        box->clear();
    }
}

void YearCurriculumPanel::btn_desgClick()
{
    // Emitted before anything is cleared, so listeners can drop the last take-over while the panel
    // starts empty.
    emit opening();
    clear_grid();
    clear_boxes();
    fill_departments();
    show();
}

// Colleges with a class of type "B" and departments with any class.
void YearCurriculumPanel::fill_departments()
{
    ClientDataSet &query = DM.q1;
    // Uses DM.q1; the other handlers use DM.q_tmp.
    open_query(query, year_departments_statement(context.cur_rule_year()));
    const QSignalBlocker quiet(cmb_frdep);
    for (query.First(); !query.Eof(); query.Next())
        cmb_frdep->addItem(AllTrim(field_text(query, "DEPYR_CODE")) + u':' + AllTrim(field_text(query, "DEP_NAME")));
    // No department is left chosen; for an editable box this also empties its text, so 查詢 asks the
    // user to pick one.
    cmb_frdep->setCurrentIndex(-1);
}

void YearCurriculumPanel::cmb_frdepChange()
{
    {
        // The blocker is scoped to the clear; the refill below takes its own blocker.
        const QSignalBlocker quiet(cmb_class);
        cmb_class->clear();
    }
    clear_grid();
    const QString text = cmb_frdep->currentText();
    // An empty or partly typed text leaves the class box and the grid empty.
    if (!text.contains(u':'))
        return;
    const QString code = code_before_colon(text);
    ClientDataSet &query = DM.q_tmp;
    open_query(query, year_classes_statement(context.cur_rule_year(), code));
    const QSignalBlocker quiet(cmb_class);
    for (query.First(); !query.Eof(); query.Next()) {
        const QString class_code = field_text(query, "DEPYR_CODE");
        // The item's data holds the bare class code for class_code(), while the bracketed D_TYPE
        // in its text is what class_kind() reads.
        cmb_class->addItem(class_code + u':' + field_text(query, "DEP_NAME") + u'['
                               + field_text(query, "D_TYPE") + u']',
                           class_code);
    }
    cmb_class->setCurrentIndex(-1);
}

void YearCurriculumPanel::cmb_classChange()
{
    {
        const QSignalBlocker quiet(cmb_desg_program);
        cmb_desg_program->clear();
    }
    clear_grid();
    // With index -1 the text is empty, so no program query runs.
    if (!cmb_class->currentText().contains(u':'))
        return;
    // One item per program the class holds.
    ClientDataSet &query = DM.q_tmp;
    open_query(query, class_programs_statement(context.cur_rule_year(), class_code()));
    const QSignalBlocker quiet(cmb_desg_program);
    for (query.First(); !query.Eof(); query.Next())
        cmb_desg_program->addItem(field_text(query, "program_id") + u':' + field_text(query, "program_name"));
    cmb_desg_program->setCurrentIndex(-1);
}

void YearCurriculumPanel::cmb_desg_programChange()
{
    // Choosing a program does not run a query; the grid refills only on 查詢.
    clear_grid();
}

void YearCurriculumPanel::ColorButton7Click()
{
    const QString typed_name = e_qsubj->text();
    // The typed name is checked before any box, and nothing is queried when the check fails.
    if (DM.check_sql_word(typed_name)) {
        Dialogs::instance().notice(sql_alert_msg);
        return;
    }
    // A department and a class are required; the program box may stay empty.
    if (AllTrim(cmb_frdep->currentText()).isEmpty()) {
        Dialogs::instance().notice(QStringLiteral("請點選系所!!"));
        return;
    }
    if (AllTrim(cmb_class->currentText()).isEmpty()) {
        Dialogs::instance().notice(QStringLiteral("請點選學制!!"));
        return;
    }

    const QString program = cmb_desg_program->currentText();
    ClientDataSet &query = DM.q_tmp;
    // An empty program box means no program filter. A typed program text without ':' still passes
    // a code, an empty one.
    open_query(query, class_subjects_statement(context.cur_rule_year(), class_code(),
                                               program.isEmpty() ? std::nullopt
                                                                 : std::optional(code_before_colon(program)),
                                               typed_name));

    // The callback turns each result row into cells in Column order. It runs one prerequisite
    // lookup per row, and an empty credit shows as "0".
    fill_grid(*adg_desg, grid_headers, query, [this](const ClientDataSet &row, int) {
        const QString rule_year = field_text(row, "rule_year");
        const QString dep_id = field_text(row, "dep_id");
        const QString program_id = field_text(row, "program_id");
        const QString subject_sysno = field_text(row, "subject_sysno");
        const QString pre_names =
            lookups::get_pre_subjects(DM, rule_year, dep_id, field_text(row, "depyr_code"), program_id, subject_sysno)
                .names;
        const QString credit = field_text(row, "subject_credit");
        return QStringList{
            AllTrim(field_text(row, "holder_name")),
            AllTrim(field_text(row, "program_name")),
            AllTrim(field_text(row, "subject_id")),
            AllTrim(field_text(row, "subject_name")),
            AllTrim(field_text(row, "subject_engname")),
            credit.isEmpty() ? QStringLiteral("0") : credit,
            pre_names,
            field_text(row, "subject_note"),
            program_id,
            subject_sysno,
            field_text(row, "rel_ident"),
            field_text(row, "subj_ident"),
            dep_id,
        };
    });
}

void YearCurriculumPanel::adg_desgDblClickCell(int row, int)
{
    // Row 0 is the header row.
    if (row < 1)
        return;
    const auto cell = [&](Column col) { return adg_desg->Cells(col, row); };
    // A code containing '@' is handed over empty.
    const QString subject_id = cell(col_subject_id);
    const QString kind = class_kind();
    emit subject_taken({
        subject_id.contains(u'@') ? QString() : subject_id,
        cell(col_subject_name),
        cell(col_subject_engname),
        cell(col_subject_credit),
        cell(col_subject_note),
        lookups::get_pre_subjects(DM, context.cur_rule_year(), cell(col_dep_id), class_code(), cell(col_program_id),
                                  cell(col_subject_sysno)),
        kind == u"B" ? cell(col_subject_sysno) : QString(),
        kind,
    });
}

void YearCurriculumPanel::set_program_items(const QStringList &programs)
{
    // Replaces the program items without running cmb_desg_programChange, and leaves no program
    // chosen.
    const QSignalBlocker quiet(cmb_desg_program);
    cmb_desg_program->clear();
    cmb_desg_program->addItems(programs);
    cmb_desg_program->setCurrentIndex(-1);
}

void YearCurriculumPanel::ColorButton8Click()
{
    // Empties everything before hiding; nothing is emitted, so the last take-over stays with its
    // receiver.
    e_qsubj->clear();
    clear_grid();
    clear_boxes();
    hide();
}
