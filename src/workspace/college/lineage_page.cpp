/*
 * The query button lists the rows of the lineage statement for the context's current rule year and
 * class code in the grid and, in the same pass, adds one "program_id:program_name" item per row to
 * the combo. Clicking a grid row copies its cells into the read-only edits, and Edtident takes the
 * row's ident. The correction button writes the chosen item's id as that row's inherited program,
 * then runs the query again. Combo order follows grid order, and a correction needs both a clicked
 * row and a combo choice. Every query here runs on the data module's scratch set q_tmp.
 */
#include "workspace/college/lineage_page.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "text/number_text.h"
#include "statements/college_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/common/enter_key_filter.h"
#include "workspace/common/grid_fill.h"
#include "workspace/common/widget_factory.h"
#include "workspace/common/work_context.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Eight column titles, in the same order as grid_fields, so that header col and field col describe
// the same column.
const QStringList grid_headers = {
    QStringLiteral("學年"), QStringLiteral("系班別"), QStringLiteral("學程代號"), QStringLiteral("學程名稱"),
    QStringLiteral("學程學分"), QStringLiteral("繼承學程號"), QStringLiteral("繼承學程名稱"), QStringLiteral("序號"),
};
// The data set field shown in each grid column; an entry's position is its column, and the col_
// constants below depend on this order.
const char *const grid_fields[] = {
    "rule_year", "dep_name", "program_id", "program_name", "program_credit", "program_dna", "dna_name", "ident",
};
// Columns that the click handler reads back, given as indexes into grid_fields; reordering that
// array means moving these too.
constexpr int col_program_id = 2;
constexpr int col_program_name = 3;
constexpr int col_program_dna = 5;
constexpr int col_dna_name = 6;
constexpr int col_ident = 7;

} // namespace

LineagePage::LineagePage(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("lineage_page"));

    btn_dna = make_button(QStringLiteral("btn_dna"), QStringLiteral("查詢"), face::yellow, this);

    Panel31 = make_field<QWidget>(QStringLiteral("Panel31"), this);
    prg_id = make_field<QLineEdit>(QStringLiteral("prg_id"), Panel31);
    prg_name = make_field<QLineEdit>(QStringLiteral("prg_name"), Panel31);
    prg_dna = make_field<QLineEdit>(QStringLiteral("prg_dna"), Panel31);
    prg_dnaname = make_field<QLineEdit>(QStringLiteral("prg_dnaname"), Panel31);
    Edtident = make_field<QLineEdit>(QStringLiteral("Edtident"), Panel31);
    // The edits only display the clicked row, so the user can neither type into them nor focus
    // them.
    for (QLineEdit *edit : {prg_id, prg_name, prg_dna, prg_dnaname, Edtident}) {
        edit->setReadOnly(true);
        edit->setEnabled(false); // filled from the clicked row only
        set_blue_text(edit);
    }
    CmdDna = make_field<QComboBox>(QStringLiteral("CmdDna"), Panel31);
    CmdDna->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Button2 = make_button(QStringLiteral("Button2"), QStringLiteral("修改"), face::yellow, Panel31);

    // Labels sit in columns 0 and 2 and values in 1 and 3; the unlabeled Edtident takes column 4.
    // The combo spans columns 1 to 3 of the last row, beside the 修改 button.
    auto *fields = new QGridLayout(Panel31);
    fields->addWidget(make_label(QStringLiteral("學程代號"), Panel31), 0, 0);
    fields->addWidget(prg_id, 0, 1);
    fields->addWidget(make_label(QStringLiteral("學程名稱"), Panel31), 0, 2);
    fields->addWidget(prg_name, 0, 3);
    fields->addWidget(Edtident, 0, 4);
    fields->addWidget(make_label(QStringLiteral("繼承學程代號"), Panel31), 1, 0);
    fields->addWidget(prg_dna, 1, 1);
    fields->addWidget(make_label(QStringLiteral("繼承學程名稱"), Panel31), 1, 2);
    fields->addWidget(prg_dnaname, 1, 3);
    fields->addWidget(make_label(QStringLiteral("更正後繼承學程代號"), Panel31), 2, 0);
    fields->addWidget(CmdDna, 2, 1, 1, 3);
    fields->addWidget(Button2, 2, 4);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 2);
    fields->setColumnStretch(5, 1);

    adg_dna = make_field<StringGrid>(QStringLiteral("adg_dna"), this);
    // One column per header; the grid holds only its title row until the first query, and the
    // first column stays fixed while scrolling.
    adg_dna->SetColCount(grid_headers.size());
    adg_dna->SetRowCount(1);
    adg_dna->SetFixedCols(1);
    adg_dna->SetFixedColors(face::yellow, face::green);
    adg_dna->SetNormalFontColor(Qt::blue);

    auto *bar = new QHBoxLayout;
    bar->addWidget(btn_dna);
    bar->addStretch(1);
    auto *bands = new QVBoxLayout(this);
    bands->addLayout(bar);
    bands->addWidget(Panel31);
    bands->addWidget(adg_dna, 1);

    // Enter in these two fields moves the focus to the next control instead of being taken by the
    // field.
    EnterKeyFilter::install({prg_name, prg_dnaname});

    connect_guarded(btn_dna, &QAbstractButton::clicked, this, &LineagePage::btn_dnaClick);
    connect_guarded(adg_dna, &StringGrid::ClickCell, this, &LineagePage::adg_dnaClickCell);
    connect_guarded(Button2, &QAbstractButton::clicked, this, &LineagePage::Button2Click);
}

// Every program of a class code traced from the current class, grouped by
// name, oldest year first. A program whose inherited program is gone is
// listed with an empty inherited name, so that its lineage can be mended.
void LineagePage::btn_dnaClick()
{
    // q_tmp is the same scratch set that the correction statement and several look-ups use; it is
    // only read inside this call.
    ClientDataSet &query = DM.q_tmp;
    open_query(query, lineage_statement(context.cur_rule_year(), context.cur_depyr_code()));

    CmdDna->clear();
    // Adding the combo item inside the row callback keeps the lists aligned: combo index i is grid
    // row i + 1, one item per listed program.
    fill_grid(*adg_dna, grid_headers, query, [this](const ClientDataSet &row, int) {
        CmdDna->addItem(field_text(row, "program_id") + u':' + field_text(row, "program_name"));
        QStringList cells;
        for (const char *field : grid_fields)
            cells << field_text(row, field);
        return cells;
    });
    // No program is preselected, so 修改 refuses until the user picks a target explicitly.
    CmdDna->setCurrentIndex(-1);
}

void LineagePage::adg_dnaClickCell(int row, int)
{
    // Row 0 holds the headers, not a program.
    if (row < 1)
        return;
    prg_id->setText(adg_dna->Cells(col_program_id, row));
    prg_name->setText(adg_dna->Cells(col_program_name, row));
    prg_dna->setText(adg_dna->Cells(col_program_dna, row));
    prg_dnaname->setText(adg_dna->Cells(col_dna_name, row));
    Edtident->setText(adg_dna->Cells(col_ident, row));
}

// Points the clicked program's lineage at the chosen program, its own id
// included (it then starts its own line again).
void LineagePage::Button2Click()
{
    // Nothing changes when the context's maintenance check fails; the two notices below then catch
    // a missing target or a missing row.
    if (!context.check_maintenance())
        return;
    if (CmdDna->currentIndex() < 0) {
        Dialogs::instance().notice(QStringLiteral("請選擇更正後繼承學程代號!!"));
        return;
    }
    if (Edtident->text().isEmpty()) {
        Dialogs::instance().notice(QStringLiteral("請先點選欲更正的學程!!"));
        return;
    }
    // Every combo item is built as id, ":", name, so the text before the first colon is the
    // program id; for example "P07:Data" gives "P07".
    const QString chosen = CmdDna->currentText();
    exec_statement(DM.q_tmp, lineage_update_statement(chosen.left(chosen.indexOf(u':')), Edtident->text()));
    // Querying again shows the new lineage and empties the combo choice, while the edits still
    // show the row as it was clicked.
    btn_dnaClick();
}

void LineagePage::clear_dna_fields()
{
    for (QLineEdit *edit : {prg_id, prg_name, prg_dna, prg_dnaname, Edtident})
        edit->clear();
    CmdDna->clear();
    // Clear empties the header row too, so one blank row is left until the next query.
    adg_dna->Clear();
    adg_dna->SetRowCount(1);
}
