/*
 * The modal subject picker: its constructor builds a fixed-size frameless dialog around a grid of
 * program-subject rows, and each showing centres it, then from the event loop resets the outcome
 * fields, picks a layout by hand_over.pick_mode and fills the grid through the hidden list button.
 * The list query comes from hand_over, either by subject number or by code or name within the
 * unit's program year; when the latter finds nothing it widens to every unit and switches to the
 * join-or-add layout. A click on a row fills e_sysno and that row's prerequisites. 加入 or 確定, 新增
 * and 取消 then set sel_sysno, stored_sysno or cancelled, which the caller reads after close_picker;
 * 加入 and 新增 write rows through the data module's queries.
 */
#include "workspace/subjects/subject_picker.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "text/number_text.h"
#include "statements/curriculum_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/common/grid_fill.h"
#include "workspace/common/lookups.h"
#include "workspace/common/widget_factory.h"
#include "workspace/subjects/subject_rows.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Of the 15 columns, the first 11 carry headers and are shown. The constructor hides the last four
// (rule year, unit, program year code, program), and adg_subjClickCell reads them back to look up
// the clicked row's prerequisites.
constexpr int grid_columns = 15; // after the shown ones: the row's unit and program, read back on a click
const QStringList grid_headers = {
    QStringLiteral("科目系統號"), QStringLiteral("系所"), QStringLiteral("學程"), QStringLiteral("科目代碼"),
    QStringLiteral("科目名稱"), QStringLiteral("學分數"), QStringLiteral("年級"), QStringLiteral("學期"),
    QStringLiteral("必選修"), QStringLiteral("先修科目"), QStringLiteral("流水號"),
};
// Indexes into the cell list that list_rows returns, so they must follow its order: col_rule_year
// 11 is the twelfth entry, rule_year, right after ident.
constexpr int col_sysno = 0;
constexpr int col_dep_name = 1;
constexpr int col_rule_year = 11;
constexpr int col_dep_id = 12;
constexpr int col_depyr_code = 13;
constexpr int col_program_id = 14;

const QString caption_join_or_add = QStringLiteral("顯示已存在線上同課同名資料；系所紅色代表維護單位");
const QString caption_single_confirm = QStringLiteral("顯示同名稱同學分資料");
const QString msg_no_row_clicked = QStringLiteral("請點選要加入的科目!!");

// use_sel and cancelled are strings compared against this text, not booleans.
const QString true_text = QStringLiteral("true");

QLabel *make_hint(const QString &name, const QString &caption, const QColor &color, QWidget *parent)
{
    auto *label = make_field<QLabel>(name, parent);
    label->setText(caption);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

TForm1::TForm1(TDM &dm, QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), DM(dm)
{
    setObjectName(QStringLiteral("Form1"));
    setModal(true);
    setFixedSize(619, 453);

    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);

    GroupBox8 = make_field<QGroupBox>(QStringLiteral("GroupBox8"), panel);
    adg_subj = make_field<StringGrid>(QStringLiteral("adg_subj"), GroupBox8);
    adg_subj->SetColCount(grid_columns);
    // Row 0 is the header row, which adg_subjClickCell ignores; fill_grid sets the body rows.
    adg_subj->SetRowCount(2);
    adg_subj->SetFixedColors(face::yellow, face::green);
    adg_subj->SetNormalFontColor(Qt::blue);
    // Loops from 11 to 14, hiding exactly the four columns without a header.
    for (int col = grid_headers.size(); col < grid_columns; ++col)
        adg_subj->table()->setColumnHidden(col, true);
    auto *grid_box = new QVBoxLayout(GroupBox8);
    grid_box->addWidget(adg_subj);

    lab_a = make_hint(QStringLiteral("lab_a"), QStringLiteral("**以上資料供參考，請選擇  [新增]  或  [加入]"), Qt::red, panel);
    lab_b = make_hint(QStringLiteral("lab_b"),
                      QStringLiteral("**新增:以上資料僅供參考，本系自行開課，會產生新的科目流水號"), Qt::red, panel);
    lab_c = make_hint(QStringLiteral("lab_c"),
                      QStringLiteral("**加入：由以上挑選要加入的科目，會共用相同的流水號，表示同時認列"), Qt::red, panel);
    btn_add_subj = make_button(QStringLiteral("btn_add_subj"), QStringLiteral("新增"), face::yellow, panel);
    btn_insert_subj = make_button(QStringLiteral("btn_insert_subj"), QStringLiteral("加入"), face::yellow, panel);
    btn_add_cls = make_button(QStringLiteral("btn_add_cls"), QStringLiteral("取消"), face::money_green, panel);
    lab_d = make_hint(QStringLiteral("lab_d"), QStringLiteral("本系自行開課"), Qt::blue, panel);
    lab_e = make_hint(QStringLiteral("lab_e"), QStringLiteral("由他系所或非本班別加入科目"), Qt::blue, panel);
    e_sysno = make_field<QLineEdit>(QStringLiteral("e_sysno"), panel);
    e_sysno->setEnabled(false);
    ColorButton23 = make_button(QStringLiteral("ColorButton23"), QStringLiteral("overlap科目"), face::yellow, panel);
    ColorButton23->hide();

    auto *buttons = new QGridLayout;
    buttons->addWidget(btn_add_subj, 0, 0);
    buttons->addWidget(btn_insert_subj, 0, 1);
    buttons->addWidget(btn_add_cls, 0, 2);
    buttons->addWidget(e_sysno, 0, 3);
    buttons->addWidget(lab_d, 1, 0);
    buttons->addWidget(lab_e, 1, 1);
    buttons->setColumnStretch(4, 1);

    auto *rows = new QVBoxLayout(panel);
    rows->addWidget(GroupBox8, 1);
    for (QLabel *hint : {lab_a, lab_b, lab_c})
        rows->addWidget(hint);
    rows->addLayout(buttons);
    auto *whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(panel);

    connect_guarded(ColorButton23, &QAbstractButton::clicked, this, &TForm1::ColorButton23Click);
    connect_guarded(adg_subj, &StringGrid::ClickCell, this, &TForm1::adg_subjClickCell);
    connect_guarded(btn_insert_subj, &QAbstractButton::clicked, this, &TForm1::btn_insert_subjClick);
    connect_guarded(btn_add_subj, &QAbstractButton::clicked, this, &TForm1::btn_add_subjClick);
    connect_guarded(btn_add_cls, &QAbstractButton::clicked, this, &TForm1::btn_add_clsClick);
}

void TForm1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres on the available area of the parent's screen, or on the dialog's own screen when it
    // has no parent.
    if (const QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // Filled from the modal loop, once the window is up.
    QTimer::singleShot(0, this, [this] { run_guarded([this] { FormShow(); }); });
}

// Clears every outcome field except cancelled, so a 取消 from an earlier showing stays set until the
// caller clears it.
void TForm1::FormShow()
{
    e_sysno->clear();
    sel_sysno.clear();
    sel_pre_names.clear();
    sel_pre_subjects = {};
    stored_sysno.clear();
    if (hand_over.pick_mode == SubjectPick::SingleConfirm)
        show_single_confirm_layout();
    else
        show_join_or_add_layout();
    // The list is filled after the layout is chosen, because an empty by-code query switches the
    // layout to join-or-add, and a later layout call would undo that switch.
    ColorButton23Click();
}

void TForm1::show_join_or_add_layout()
{
    // With from_desg, 新增 and hints a, b and d are hidden and 取消 is shown. Otherwise 取消 stays
    // hidden and only returns through offer_cancel after a failed 加入 or 新增.
    const bool from_desg = hand_over.from_desg;
    GroupBox8->setTitle(caption_join_or_add);
    btn_insert_subj->setText(QStringLiteral("加入"));
    btn_add_subj->setVisible(!from_desg);
    btn_add_cls->setVisible(from_desg);
    for (QLabel *hint : {lab_a, lab_b, lab_d})
        hint->setVisible(!from_desg);
    lab_c->show();
    lab_e->show();
}

void TForm1::show_single_confirm_layout()
{
    GroupBox8->setTitle(caption_single_confirm);
    // The same button is relabelled; btn_insert_subjClick tells the two uses apart by pick_mode,
    // not by its text.
    btn_insert_subj->setText(QStringLiteral("確定"));
    btn_add_subj->hide();
    btn_add_cls->show();
    for (QLabel *hint : {lab_a, lab_b, lab_c, lab_d, lab_e})
        hint->hide();
}

void TForm1::ColorButton23Click()
{
    // Cleared at each fill, so a switch to join-or-add lasts for this showing only.
    use_sel.clear();
    ClientDataSet &query = DM.q_subj;
    const SubjectPick &pick = hand_over;
    if (pick.pick_query == SubjectPick::ByCodeOrName) {
        open_query(query, picker_rows_statement(pick.pick_rule_year, pick.pick_subject_id, pick.pick_subject_name,
                                                pick.pick_subject_credit, pick.pick_depyr_code));
        // The widening does not depend on pick_mode: a single-confirm showing that finds no row of
        // this unit gets the join-or-add layout, but keeps pick_mode SingleConfirm, and 確定 then
        // also writes the row because use_sel is set.
        if (query.RecordCount() == 0) {
            // No row of this unit: every unit's rows, and the picker writes the row itself.
            open_query(query, picker_rows_statement(pick.pick_rule_year, pick.pick_subject_id, pick.pick_subject_name,
                                                    pick.pick_subject_credit, std::nullopt));
            use_sel = true_text;
            show_join_or_add_layout();
        }
    } else {
        // BySysno lists every row of pick_subject_sysno in the rule year.
        open_query(query, picker_rows_by_sysno_statement(pick.pick_rule_year, pick.pick_subject_sysno));
    }
    list_rows();
}

void TForm1::list_rows()
{
    // fill_grid calls the lambda once per row and takes the returned list as that row's cells;
    // each row costs one prerequisite lookup.
    fill_grid(*adg_subj, grid_headers, DM.q_subj, [this](const ClientDataSet &row, int grid_row) {
        const QString rule_year = field_text(row, "rule_year");
        const QString dep_id = field_text(row, "dep_id");
        const QString depyr_code = field_text(row, "depyr_code");
        const QString program_id = field_text(row, "program_id");
        const QString subject_sysno = field_text(row, "subject_sysno");
        const QString pre_names =
            lookups::get_pre_subjects(DM, rule_year, dep_id, depyr_code, program_id, subject_sysno).names;
        // The unit that maintains the subject.
        if (dep_id == field_text(row, "priv_dep"))
            adg_subj->SetFontColor(col_dep_name, grid_row, Qt::red);
        return QStringList{
            subject_sysno,
            field_text(row, "dep_name"),
            field_text(row, "program_name"),
            field_text(row, "subject_id"),
            field_text(row, "subject_name"),
            field_text(row, "subject_credit"),
            field_text(row, "subject_level"),
            field_text(row, "subject_seme"),
            field_text(row, "subject_must_sele"),
            pre_names,
            field_text(row, "ident"),
            rule_year,
            dep_id,
            depyr_code,
            program_id,
        };
    });
}

void TForm1::adg_subjClickCell(int row, int)
{
    // A click on the header leaves the earlier choice in place.
    if (row == 0)
        return;
    // e_sysno is disabled, so only a row click sets the chosen number.
    e_sysno->setText(adg_subj->Cells(col_sysno, row));
    sel_pre_subjects = lookups::get_pre_subjects(DM, adg_subj->Cells(col_rule_year, row),
                                                 adg_subj->Cells(col_dep_id, row), adg_subj->Cells(col_depyr_code, row),
                                                 adg_subj->Cells(col_program_id, row), adg_subj->Cells(col_sysno, row));
    sel_pre_names = sel_pre_subjects.names;
}

// The new relation row goes to hand_over's program with the given subject, ordered at the
// program's largest seq plus 10 and placed by hand_over's level, semester, must and note.
// stored_sysno is set only once exec_statement has returned.
void TForm1::join_subject(const QString &subject_sysno)
{
    const ProgramOfUnit program{hand_over.pick_rule_year, hand_over.pick_dep_id, hand_over.pick_depyr_code,
                                hand_over.pick_program_id};
    const qint64 seq = next_subject_seq(DM.q_tmp, program);
    exec_statement(DM.q_subject,
                   relation_insert(program, subject_sysno,
                                   {hand_over.pick_level, hand_over.pick_seme, hand_over.pick_must, hand_over.pick_note},
                                   seq));
    stored_sysno = subject_sysno;
}

// In JoinOrAdd mode the clicked row only has to exist: 加入 joins hand_over's own
// pick_subject_sysno. In single-confirm mode the clicked row is reported in sel_sysno and joined
// only when the list was widened to every unit.
void TForm1::btn_insert_subjClick()
{
    const QString chosen = e_sysno->text().trimmed();
    if (chosen.isEmpty()) {
        Dialogs::instance().notice(msg_no_row_clicked);
        return;
    }
    // No early return follows, so the guard fires only if a write throws: 取消 is then shown before
    // the exception leaves, and the showing can be left.
    auto failed = qScopeGuard([this] { offer_cancel(); });
    if (hand_over.pick_mode == SubjectPick::JoinOrAdd) {
        join_subject(hand_over.pick_subject_sysno);
    } else {
        sel_sysno = chosen;
        if (use_sel == true_text)
            join_subject(sel_sysno);
    }
    failed.dismiss();
    close_picker();
}

void TForm1::btn_add_subjClick()
{
    // The guard also fires on the return after a rolled-back batch, so a failed 新增 leaves the
    // dialog open with 取消 shown.
    auto failed = qScopeGuard([this] { offer_cancel(); });
    const ProgramOfUnit program{hand_over.pick_rule_year, hand_over.pick_dep_id, hand_over.pick_depyr_code,
                                hand_over.pick_program_id};
    const qint64 seq = next_subject_seq(DM.q_tmp, program);
    const SubjectRow subject{hand_over.pick_subject_id, hand_over.pick_subject_name, hand_over.pick_subject_engname,
                             str_to_float(hand_over.pick_subject_credit), hand_over.pick_subject_eptype};
    const QString key = run_new_subject_batch(
        DM.q_subject, program, subject,
        {hand_over.pick_level, hand_over.pick_seme, hand_over.pick_must, hand_over.pick_note}, seq);
    // An empty key means the batch rolled back; neither the subject nor its row exists, and
    // stored_sysno stays empty.
    if (key.isEmpty()) {
        Dialogs::instance().notice(msg_new_subject_failed);
        return;
    }
    failed.dismiss();
    stored_sysno = key;
    close_picker();
}

void TForm1::btn_add_clsClick()
{
    // e_sysno is cleared as well, but sel_sysno and stored_sysno keep whatever this showing
    // already set.
    cancelled = true_text;
    e_sysno->clear();
    close_picker();
}

void TForm1::reject()
{
    // While 取消 is hidden, Escape and close do nothing, so the showing only ends through
    // close_picker after a choice.
    if (!btn_add_cls->isHidden())
        run_guarded([this] { btn_add_clsClick(); });
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Ignored, so that closing the window goes through the same rule as Escape.
    event->ignore();
    reject();
}

void TForm1::offer_cancel()
{
    btn_add_cls->show();
}

void TForm1::close_picker()
{
    // The caller reads the outcome fields, never the dialog's result.
    done(QDialog::Rejected);
}
