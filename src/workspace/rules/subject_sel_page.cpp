/*
 * Maintains the subject N-choose-M sets of the unit's programs. The grid adg_subjsel lists every
 * set; clicking a row lets show_subjsel fill the fields and list_subj_nm with that set and record
 * its program in shown_program. A RecordEditor runs the add, update, delete, confirm and cancel
 * buttons over this page. While editing, the grid gives way to the chosen program's subjects,
 * which are added by double-click. check_fields stores the checked values in m_checked, which
 * add_set, update_row and close_saved_editor then read, so it has to succeed before those writes.
 * Update and delete keep their program in sel_edit_program, and every closed save emits
 * rules_saved.
 */
#include "workspace/rules/subject_sel_page.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "core/input_screen.h"
#include "text/number_text.h"
#include "statements/rule_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "text/text_trim.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/common/enter_key_filter.h"
#include "workspace/common/grid_fill.h"
#include "workspace/common/item_code.h"
#include "workspace/common/unit_sql.h"
#include "workspace/common/widget_factory.h"
#include "workspace/common/work_context.h"
#include "workspace/rules/n_choose_m.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <optional>

namespace {

// The column order here must match the rows that load_subjsel_grid builds.
const QStringList grid_headers = {
    QStringLiteral("學程名稱"), QStringLiteral("科目n選m"), QStringLiteral("至少需修習學分"), QStringLiteral("系統碼"),
    QStringLiteral("學程代碼"),
};
// Index of 系統碼 in grid_headers. The editor follows this column, and grid clicks read the key from
// it.
constexpr int col_selmas_id = 3;
constexpr int program_box_width = 260;
constexpr int set_grid_width = 460;
constexpr int subject_list_width = 300;

const QString msg_choose_program = QStringLiteral("請點選『學程分類』!!");
const QString msg_not_editing = QStringLiteral("請先點選新增、修改編輯狀態!!");
const QString msg_choose_subject = QStringLiteral("請點選欲刪除之科目!!");
// Used both by check_fields and after a removal, so M must stay strictly below N: 3 of 5 passes, 5
// of 5 does not.
const QString msg_m_not_below_n = QStringLiteral("選M不可『大於』或『等於』科目N選!!");
// An update or delete that found the set gone: nothing was written.
const QString msg_not_updated = QStringLiteral("資料未更新，請重新查詢!!");
// Shown when delete_set reports a rolled-back transaction.
const QString msg_not_deleted = QStringLiteral("刪除失敗，資料未刪除，請重新查詢!!");

// A subject as the lists show it: sysno, ":", name, then the code in brackets when it has one.
QString subject_item(const ClientDataSet &row)
{
    QString item = field_text(row, "subject_sysno") + u':' + field_text(row, "subject_name");
    const QString code = AllTrim(field_text(row, "subject_id"));
    if (!code.isEmpty())
        item += u'[' + code + u']';
    return item;
}

// Returns null unless the current item is also selected, so a stale current item is ignored.
QListWidgetItem *selected_item(const QListWidget *list)
{
    QListWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

} // namespace

SubjectSelPage::SubjectSelPage(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("subject_sel_page"));
    // Each step uses widgets made by the ones before it: build_editor needs the buttons, fields
    // and grid, and connect_handlers runs last so no handler fires during construction.
    build_editor_bar();
    build_lists();
    lay_out();
    build_editor();
    connect_handlers();
}

// The buttons and the editor, in tab order: 確定 and 取消 follow the fields.
void SubjectSelPage::build_editor_bar()
{
    p_btn_sel = make_field<QWidget>(QStringLiteral("p_btn_sel"), this);
    // The five buttons are unpacked in the order add, update, delete, confirm, cancel, which is
    // the order RecordEditor::Buttons takes them.
    std::tie(sel_btn_add, sel_btn_upd, sel_btn_del, sel_btn_sure, sel_btn_cls) =
        make_edit_buttons(QStringLiteral("sel_btn_"), p_btn_sel).tied();
    btn_getsele = make_button(QStringLiteral("btn_getsele"), QStringLiteral("取出學科目N選M"), face::yellow, p_btn_sel);
    // Hidden; its handler reloads the grid and is only reached through the connection below.
    btn_getsele->hide();

    Panel17 = make_field<QWidget>(QStringLiteral("Panel17"), this);
    cmb_program_sel = make_field<QComboBox>(QStringLiteral("cmb_program_sel"), Panel17);
    cmb_program_sel->setMinimumWidth(program_box_width);
    e_subjsel_n = make_count_field(QStringLiteral("e_subjsel_n"), Panel17);
    e_subjsel_m = make_count_field(QStringLiteral("e_subjsel_m"), Panel17);
    e_subjsel_credit = make_count_field(QStringLiteral("e_subjsel_credit"), Panel17);
    e_sel_no = make_field<QLineEdit>(QStringLiteral("e_sel_no"), Panel17);
    QWidget::setTabOrder(e_sel_no, sel_btn_sure);
    QWidget::setTabOrder(sel_btn_sure, sel_btn_cls);
    // Hidden in lay_out. btn_getsubjClick is called from code when a program is chosen, when
    // adding and when updating.
    btn_getsubj = make_button(QStringLiteral("btn_getsubj"), QStringLiteral("btn_getsubj"), face::yellow, Panel17);
}

// The sets of the unit, or while editing the program's subjects, beside the set's subjects.
void SubjectSelPage::build_lists()
{
    grp_subjsel_all = make_field<QGroupBox>(QStringLiteral("grp_subjsel_all"), this);
    grp_subjsel_all->setTitle(QStringLiteral("本系所有科目N選M組合"));
    grp_subjsel_all->setFixedWidth(set_grid_width);
    adg_subjsel = make_field<StringGrid>(QStringLiteral("adg_subjsel"), grp_subjsel_all);
    adg_subjsel->SetColCount(grid_headers.size());
    // Row 0 holds the headers, so data rows start at 1, which is why grid clicks below row 1 are
    // ignored.
    adg_subjsel->SetRowCount(1);
    adg_subjsel->SetFixedColors(face::yellow, face::green);
    adg_subjsel->SetNormalFontColor(Qt::blue);

    p_subj_nm = make_field<QWidget>(QStringLiteral("p_subj_nm"), this);
    p_subj_nm->setFixedWidth(subject_list_width);
    group_subj = make_field<QGroupBox>(QStringLiteral("group_subj"), p_subj_nm);
    group_subj->setTitle(QStringLiteral("科目明細"));
    list_subj = make_group_list(QStringLiteral("list_subj"), group_subj);
    // The subject list of a program is shown only while a set is being edited or a program is
    // being picked.
    p_subj_nm->hide();

    group_subj_nm = make_field<QGroupBox>(QStringLiteral("group_subj_nm"), this);
    group_subj_nm->setTitle(QStringLiteral("選修科目N選M"));
    p_del_subjnm = make_field<QWidget>(QStringLiteral("p_del_subjnm"), group_subj_nm);
    e_subjnm = make_field<QLineEdit>(QStringLiteral("e_subjnm"), p_del_subjnm);
    set_blue_text(e_subjnm);
    btn_del_nm = make_button(QStringLiteral("btn_del_nm"), QStringLiteral("刪除"), face::yellow, p_del_subjnm);
    list_subj_nm = make_field<QListWidget>(QStringLiteral("list_subj_nm"), group_subj_nm);
    set_blue_text(list_subj_nm);
}

void SubjectSelPage::lay_out()
{
    auto *button_bar = make_bar({sel_btn_add, sel_btn_upd, sel_btn_del, btn_getsele});
    button_bar->setContentsMargins(0, 0, 0, 0);
    p_btn_sel->setLayout(button_bar);

    auto *sel_no_caption = make_label(QStringLiteral("系統編碼"), Panel17);
    // Hidden like btn_getsubj; e_sel_no still carries the key of the shown set.
    for (QWidget *hidden : {static_cast<QWidget *>(sel_no_caption), static_cast<QWidget *>(e_sel_no),
                            static_cast<QWidget *>(btn_getsubj)})
        hidden->hide();
    auto *editor_bar = make_bar({make_label(QStringLiteral("學程"), Panel17), cmb_program_sel,
                                 make_label(QStringLiteral("科目N"), Panel17), e_subjsel_n,
                                 make_label(QStringLiteral("選M"), Panel17), e_subjsel_m,
                                 make_label(QStringLiteral("至少需修習"), Panel17), e_subjsel_credit,
                                 make_label(QStringLiteral("學分"), Panel17), sel_no_caption, e_sel_no, sel_btn_sure,
                                 sel_btn_cls, btn_getsubj});
    editor_bar->setContentsMargins(0, 0, 0, 0);
    Panel17->setLayout(editor_bar);

    (new QVBoxLayout(grp_subjsel_all))->addWidget(adg_subjsel);
    auto *subject_rows = new QVBoxLayout(p_subj_nm);
    subject_rows->setContentsMargins(0, 0, 0, 0);
    subject_rows->addWidget(group_subj);
    auto *del_bar = new QHBoxLayout(p_del_subjnm);
    del_bar->setContentsMargins(0, 0, 0, 0);
    del_bar->addWidget(make_label(QStringLiteral("科目名稱"), p_del_subjnm));
    del_bar->addWidget(e_subjnm, 1);
    del_bar->addWidget(btn_del_nm);
    auto *set_rows = new QVBoxLayout(group_subj_nm);
    set_rows->addWidget(p_del_subjnm);
    set_rows->addWidget(list_subj_nm, 1);

    auto *body = new QHBoxLayout;
    body->addWidget(grp_subjsel_all);
    body->addWidget(p_subj_nm);
    body->addWidget(group_subj_nm, 1);
    auto *bands = new QVBoxLayout(this);
    bands->addWidget(p_btn_sel);
    bands->addWidget(Panel17);
    bands->addLayout(body, 1);
}

void SubjectSelPage::build_editor()
{
    using Opened = RecordEditor::Opened;
    // e_sel_no opens read-only, and the other three fields open for typing. The program combo box
    // is not an editor field: the page enables and disables it itself.
    m_editor = std::make_unique<RecordEditor>(
        RecordEditor::Buttons{sel_btn_add, sel_btn_upd, sel_btn_del, sel_btn_sure, sel_btn_cls},
        QList<RecordEditor::Field>{
            {e_sel_no, Opened::ReadOnlyLocked},
            {e_subjsel_n},
            {e_subjsel_m},
            {e_subjsel_credit},
        },
        static_cast<RecordPage *>(this));
    m_editor->follow_in_grid(adg_subjsel, col_selmas_id);
    // The page starts out browsing, with no edit open.
    m_editor->end_edit();
}

void SubjectSelPage::connect_handlers()
{
    EnterKeyFilter::install({e_subjsel_n, e_subjsel_m, e_subjsel_credit, e_subjnm});
    list_subj_nm->installEventFilter(this);

    connect_guarded(btn_getsele, &QAbstractButton::clicked, this, &SubjectSelPage::btn_getseleClick);
    connect_guarded(btn_getsubj, &QAbstractButton::clicked, this, &SubjectSelPage::btn_getsubjClick);
    connect_guarded(sel_btn_add, &QAbstractButton::clicked, this, &SubjectSelPage::sel_btn_addClick);
    connect_guarded(sel_btn_upd, &QAbstractButton::clicked, this, &SubjectSelPage::sel_btn_updClick);
    connect_guarded(sel_btn_del, &QAbstractButton::clicked, this, &SubjectSelPage::sel_btn_delClick);
    connect_guarded(sel_btn_sure, &QAbstractButton::clicked, this, &SubjectSelPage::sel_btn_sureClick);
    connect_guarded(sel_btn_cls, &QAbstractButton::clicked, this, &SubjectSelPage::sel_btn_clsClick);
    connect_guarded(btn_del_nm, &QAbstractButton::clicked, this, &SubjectSelPage::btn_del_nmClick);
    connect_guarded(adg_subjsel, &StringGrid::ClickCell, this, &SubjectSelPage::adg_subjselClickCell);
    // activated fires only on a user's choice, so setting the box from code does not reload the
    // subject list.
    connect_guarded(cmb_program_sel, &QComboBox::activated, this, &SubjectSelPage::cmb_program_selChange);
    connect_guarded(list_subj, &QListWidget::itemDoubleClicked, this, &SubjectSelPage::list_subjDblClick);
    // The selection moved by mouse or keyboard alike.
    connect_guarded(list_subj_nm, &QListWidget::currentItemChanged, this, &SubjectSelPage::list_subj_nmClick);
    connect_guarded(list_subj_nm, &QListWidget::itemDoubleClicked, this, &SubjectSelPage::list_subj_nmDblClick);
    // A unit change ends whatever was armed for the unit before.
    connect(&context, &WorkContext::unit_changed, this, [this] {
        // Whatever was being edited belongs to the previous unit, so it is dropped without saving.
        if (editor().editing())
            close_editor();
    });
}

SubjectSelPage::~SubjectSelPage() = default;

bool SubjectSelPage::eventFilter(QObject *watched, QEvent *event)
{
    // The same hand-off as on the program page: the key runs list_subj_nmKeyDown under run_guarded
    // and the list still handles it.
    if (watched == list_subj_nm && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        run_guarded([this, key] { list_subj_nmKeyDown(key); });
    }
    return QWidget::eventFilter(watched, event);
}

void SubjectSelPage::load_subjsel_grid()
{
    ClientDataSet &query = DM.q_subjsel;
    // The grid is cleared before the unit's sets fill it; the second column reads like "5選3" from
    // subject_n and subject_m.
    adg_subjsel->Clear();
    open_query(query, subject_sets_statement(current_unit(context)));
    fill_grid(*adg_subjsel, grid_headers, query, [](const ClientDataSet &row, int) {
        return QStringList{
            field_text(row, "program_name"),
            field_text(row, "subject_n") + QStringLiteral("選") + field_text(row, "subject_m"),
            field_text(row, "least_credit"), // the server writes a number in its shortest form
            field_text(row, "subject_selmas_id"),
            field_text(row, "program_id"),
        };
    });
}

QString SubjectSelPage::get_max_subjsel_id()
{
    ClientDataSet &query = DM.q_asubjsel;
    // The key of the unit's newest set, read as text from str_subject_selmas_id; it is shown after
    // a reload and after a delete.
    open_query(query, newest_subject_set_statement(current_unit(context)));
    return field_text(query, "str_subject_selmas_id");
}

void SubjectSelPage::show_subjsel(const QString &subject_selmas_id)
{
    // Only the subject list is cleared, so a key that finds no set leaves the fields with their
    // previous values.
    list_subj_nm->clear();
    const UnitOfYear unit = current_unit(context);
    ClientDataSet &set = DM.q_asubjsel;
    open_query(set, subject_set_statement(unit, subject_selmas_id));
    const bool found = set.RecordCount() > 0;
    if (found) {
        // Kept as "id:name" so that update and delete use this set's program even if the combo box
        // is changed or refilled later.
        shown_program = field_text(set, "program_id") + u':' + field_text(set, "program_name");
        {
            // The blocker keeps the combo box silent while it is set from code.
            const QSignalBlocker quiet(cmb_program_sel);
            RecordEditor::set_field_text(cmb_program_sel, shown_program);
        }
        const QString selmas_id = field_text(set, "subject_selmas_id");
        e_sel_no->setText(selmas_id);
        e_subjsel_n->setText(field_text(set, "subject_n"));
        e_subjsel_m->setText(field_text(set, "subject_m"));
        e_subjsel_credit->setText(field_text(set, "least_credit"));

        ClientDataSet &subjects = DM.q_tmp;
        open_query(subjects, subject_set_members_statement(unit, selmas_id));
        for (subjects.First(); !subjects.Eof(); subjects.Next())
            list_subj_nm->addItem(subject_item(subjects));
    }
    // The editor is told which key was asked for and whether a set was found.
    editor().shown(subject_selmas_id, found);
}

void SubjectSelPage::clear_subjsel_fields()
{
    // The combo box and e_subjnm are left as they are.
    for (QLineEdit *field : {e_sel_no, e_subjsel_n, e_subjsel_m, e_subjsel_credit})
        field->clear();
    list_subj_nm->clear();
}

// The program list stays locked while browsing.
void SubjectSelPage::edit_ended()
{
    cmb_program_sel->setEnabled(false);
}

void SubjectSelPage::btn_getseleClick()
{
    load_subjsel_grid();
    show_subjsel(get_max_subjsel_id());
    // Returns the view to the grid of sets, with the newest set shown.
    p_subj_nm->hide();
    grp_subjsel_all->show();
}

void SubjectSelPage::adg_subjselClickCell(int row, int)
{
    // Row 0 is the header. check_grid_click lets the editor refuse the click.
    if (row < 1 || !editor().check_grid_click())
        return;
    show_subjsel(AllTrim(adg_subjsel->Cells(col_selmas_id, row)));
}

void SubjectSelPage::cmb_program_selChange()
{
    // Choosing a program lists that program's subjects.
    btn_getsubjClick();
}

void SubjectSelPage::btn_getsubjClick()
{
    // The view switches to the subject list before the check, so with no program chosen the notice
    // leaves an empty list on view.
    group_subj->show();
    p_subj_nm->show();
    grp_subjsel_all->hide();
    list_subj->clear();
    if (cmb_program_sel->currentText().isEmpty()) {
        Dialogs::instance().notice(msg_choose_program);
        return;
    }
    ClientDataSet &subjects = DM.q_tmp;
    // Subjects are looked up by the code of the chosen program.
    open_query(subjects, program_subjects_statement(current_unit(context), item_code(cmb_program_sel->currentText())));
    for (subjects.First(); !subjects.Eof(); subjects.Next())
        list_subj->addItem(subject_item(subjects));
}

void SubjectSelPage::list_subjDblClick()
{
    e_subjnm->clear();
    const QListWidgetItem *chosen = selected_item(list_subj);
    if (!chosen || cmb_program_sel->currentText().isEmpty())
        return;
    const QString subject = chosen->text();

    // A subject stands in one set of a program at most, whatever the class.
    ClientDataSet &held = DM.q_subjsel;
    // The store check covers sets already saved for this program, including the set being updated;
    // the list check below covers items added in this session.
    open_query(held, subject_in_sets_statement(current_unit(context), item_code(cmb_program_sel->currentText()),
                                               item_code(subject)));
    if (held.RecordCount() > 0) {
        Dialogs::instance().notice(QStringLiteral("同學程科目N選M組合的科目不可重複，請確認N選M組合科目!!"));
        return;
    }
    if (!list_subj_nm->findItems(subject, Qt::MatchExactly).isEmpty()) {
        Dialogs::instance().notice(subject + QStringLiteral("重複選項，請確認!!"));
        return;
    }
    list_subj_nm->addItem(subject);
    // N becomes the new list count: a fourth subject makes it "4".
    e_subjsel_n->setText(QString::number(list_subj_nm->count()));
}

void SubjectSelPage::list_subj_nmClick()
{
    // Only in Update mode does e_subjnm take the current item's text, which the removal question
    // and btn_del_nm then use.
    if (editor().mode() != RecordEditor::Update)
        return;
    if (const QListWidgetItem *chosen = list_subj_nm->currentItem())
        e_subjnm->setText(chosen->text());
}

// The item leaves the list only: a stored row stays and returns with the set.
void SubjectSelPage::list_subj_nmDblClick()
{
    // N is not recounted here.
    if (QListWidgetItem *chosen = selected_item(list_subj_nm))
        delete list_subj_nm->takeItem(list_subj_nm->row(chosen));
}

void SubjectSelPage::list_subj_nmKeyDown(int key)
{
    // A modifier alone is half of an accelerator, not a key meant for the list.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
        return;
    // Any key except a lone modifier, pressed while browsing, brings up the notice.
    if (!editor().editing()) {
        Dialogs::instance().notice(msg_not_editing);
        return;
    }
    if (key != Qt::Key_Delete || editor().mode() != RecordEditor::Update)
        return;
    if (QListWidgetItem *chosen = selected_item(list_subj_nm))
        remove_stored_subject(chosen);
}

// Update mode: after the question, the subject's stored row of the set goes
// at once and its item leaves the list; N follows the list. False when the
// user said no, or when M is no longer below N (the row stays deleted).
bool SubjectSelPage::remove_stored_subject(QListWidgetItem *item)
{
    // The question names e_subjnm, which either the selection or the user filled in.
    if (!Dialogs::instance().question(QStringLiteral("確定於修改中刪除『%1』之科目?").arg(e_subjnm->text())))
        return false;
    const QString subject_sysno = item_code(item->text());
    // The stored row is looked up by the key under edit and the subject's code, and deleted only
    // if it exists.
    open_query(DM.q_subjsel, set_member_statement(editor().edit_id(), subject_sysno));
    if (DM.q_subjsel.RecordCount() > 0)
        exec_statement(DM.q_tmp, set_member_delete_statement(editor().edit_id(), subject_sysno));
    delete list_subj_nm->takeItem(list_subj_nm->row(item));
    e_subjsel_n->setText(QString::number(list_subj_nm->count()));
    return m_below_n();
}

// After a removal: an empty list makes the set 0 of 0; otherwise M must stay
// below N, or the user is told to correct it.
bool SubjectSelPage::m_below_n()
{
    // For example, with 3 subjects left, M "2" passes, while M "3" brings up the notice and
    // returns false.
    if (list_subj_nm->count() == 0) {
        e_subjsel_n->setText(QStringLiteral("0"));
        e_subjsel_m->setText(QStringLiteral("0"));
        return true;
    }
    if (str_to_int(e_subjsel_m->text()) < list_subj_nm->count())
        return true;
    Dialogs::instance().notice(msg_m_not_below_n);
    return false;
}

void SubjectSelPage::btn_del_nmClick()
{
    // A true result from the input screen on the delete bar stops the handler before any lookup.
    if (DM.check_input_panel(p_del_subjnm)) {
        Dialogs::instance().notice(sql_alert_msg);
        return;
    }
    if (!editor().editing()) {
        Dialogs::instance().notice(msg_not_editing);
        return;
    }
    // The subject named in the field, and no other.
    const QString subject = item_code(AllTrim(e_subjnm->text()));
    QListWidgetItem *named = nullptr;
    // The first item whose code matches wins; an empty code matches nothing, so the notice is
    // shown.
    for (int row = 0; row < list_subj_nm->count() && !named && !subject.isEmpty(); ++row)
        if (item_code(list_subj_nm->item(row)->text()) == subject)
            named = list_subj_nm->item(row);
    if (!named) {
        Dialogs::instance().notice(msg_choose_subject);
        return;
    }
    if (editor().mode() == RecordEditor::Update) {
        if (!remove_stored_subject(named))
            return;
    } else if (editor().mode() == RecordEditor::Add) {
        delete list_subj_nm->takeItem(list_subj_nm->row(named));
        e_subjsel_n->setText(QString::number(list_subj_nm->count()));
    }
    // 確定 is then pressed from code, so the removal is confirmed through the editor at once.
    sel_btn_sureClick();
    e_subjnm->clear();
}

// Lists the subjects of the combo box's current program, empties the fields, opens an add, and
// unlocks the combo box. Focus goes to M because N follows the list.
void SubjectSelPage::sel_btn_addClick()
{
    p_subj_nm->show();
    btn_getsubjClick(); // the program of the set shown last is still chosen
    clear_subjsel_fields();
    editor().start_add();
    cmb_program_sel->setEnabled(true);
    e_subjsel_m->setFocus();
}

void SubjectSelPage::sel_btn_updClick()
{
    // Stops unless the editor accepts that a set is loaded for update.
    if (!editor().check_loaded_for_update())
        return;
    // The set's own program, also when the program list was refilled since it was shown.
    {
        const QSignalBlocker quiet(cmb_program_sel);
        RecordEditor::set_field_text(cmb_program_sel, shown_program);
    }
    // Lists the subjects of the set's own program, which the combo box now shows.
    btn_getsubjClick();
    p_subj_nm->show();
    grp_subjsel_all->hide();
    sel_edit_program = shown_program;
    editor().start_update(e_sel_no->text());
    // The program is locked: an update keeps the program stored in sel_edit_program.
    cmb_program_sel->setEnabled(false);
    e_subjsel_n->setFocus();
}

void SubjectSelPage::sel_btn_delClick()
{
    if (!editor().check_loaded_for_delete())
        return;
    // sel_edit_program supplies delete_row's confirmation text and delete_set's program code.
    sel_edit_program = shown_program;
    editor().arm_delete(e_sel_no->text(), shown_program);
}

bool SubjectSelPage::check_fields()
{
    Dialogs &dialogs = Dialogs::instance();
    // The checks run in this order, and each one stops at its first failure: the input screen, the
    // three required fields, the program, then M, N and credit as numbers, and finally M below N.
    if (DM.check_input_panel(Panel17)) {
        dialogs.notice(sql_alert_msg);
        return false;
    }
    const struct {
        const QLineEdit *field;
        const char *empty_message;
    } required[] = {
        {e_subjsel_n, "請填寫『N選』!!"},
        {e_subjsel_m, "請填寫『選M』!!"},
        {e_subjsel_credit, "請填寫『至少需修習幾學分』!!"},
    };
    for (const auto &field : required)
        if (field.field->text().isEmpty()) {
            dialogs.notice(QString::fromUtf8(field.empty_message));
            return false;
        }
    // A new set takes the chosen program; an edited one keeps its own.
    const QString program_id =
        item_code(editor().mode() == RecordEditor::Add ? cmb_program_sel->currentText() : sel_edit_program);
    if (program_id.isEmpty()) {
        dialogs.notice(msg_choose_program);
        return false;
    }
    const std::optional<int> typed_m = rule_count(e_subjsel_m->text(), QStringLiteral("選M"));
    if (!typed_m)
        return false;
    const std::optional<int> typed_n = rule_count(e_subjsel_n->text(), QStringLiteral("N選"));
    if (!typed_n)
        return false;
    // An empty result means the credit text is not a number.
    const std::optional<double> typed_credit = credit_value(e_subjsel_credit->text());
    if (!typed_credit) {
        dialogs.notice(QStringLiteral("『至少需修習幾學分』須為數字，請確認!!"));
        return false;
    }
    // N 5, M 3 and credit 6 pass; N 3 with M 3 is refused.
    if (*typed_m >= *typed_n) {
        dialogs.notice(msg_m_not_below_n);
        return false;
    }
    // Set only when every check has passed; the writes below read it.
    m_checked = {*typed_n, *typed_m, *typed_credit, program_id};
    return true;
}

void SubjectSelPage::sel_btn_sureClick()
{
    // The editor decides what 確定 leads to.
    editor().confirm();
}

void SubjectSelPage::add_row()
{
    // The grid is reloaded after the insert so the new set's row is in it when the set is shown.
    const QString selmas_id = add_set();
    load_subjsel_grid();
    show_subjsel(selmas_id);
    Dialogs::instance().notice(QStringLiteral("新增完成!!"));
    close_saved_editor();
}

void SubjectSelPage::delete_row()
{
    // For example, key 7, program "P1:name", N 5 and M 3 give "…系統編號:7P1:name5選3組合…".
    const QString confirm = QStringLiteral("確定要刪除『系統編號:") + e_sel_no->text() + sel_edit_program
                            + e_subjsel_n->text() + QStringLiteral("選") + e_subjsel_m->text()
                            + QStringLiteral("組合及此組合下所有的科目』資料嗎??");
    // If the user declines, the editor stays armed.
    if (!editor().confirm_delete(confirm))
        return;
    // On success the newest remaining set is shown. On failure the set under edit is asked for
    // again, and if it is gone, show_subjsel finds nothing.
    if (delete_set()) {
        Dialogs::instance().information(QStringLiteral("刪除完成!!"));
        load_subjsel_grid();
        show_subjsel(get_max_subjsel_id());
    } else {
        Dialogs::instance().notice(msg_not_deleted);
        load_subjsel_grid();
        show_subjsel(editor().edit_id());
    }
    close_saved_editor();
}

// Back to browsing; the subject grid shows which rule holds each subject.
void SubjectSelPage::close_saved_editor()
{
    close_editor();
    // Listeners get the program code kept by the last successful check_fields.
    emit rules_saved(m_checked.program_id);
}

QString SubjectSelPage::add_set()
{
    ClientDataSet &batch = DM.q_tmp;
    open_query(batch, subject_set_insert_batch(current_unit(context), m_checked.program_id, m_checked.n, m_checked.m,
                                               m_checked.credit));
    // The batch returns the new set's key in pkey; its subject rows are inserted under that key.
    const QString selmas_id = field_text(batch, "pkey");
    for (int row = 0; row < list_subj_nm->count(); ++row) {
        const QString subject_sysno = item_code(list_subj_nm->item(row)->text());
        if (!subject_sysno.isEmpty())
            insert_subject(selmas_id, subject_sysno);
    }
    return selmas_id;
}

// N, M and credits of the set, then the listed subjects it does not hold yet
// (those removed during the update are deleted already).
void SubjectSelPage::update_row()
{
    const QString &selmas_id = editor().edit_id();
    const UnitOfYear unit = current_unit(context);
    ClientDataSet &statement = DM.q_tmp;
    // The update is keyed by program code and set key, with the values from m_checked.
    exec_statement(statement, subject_set_update_statement(unit, item_code(sel_edit_program), selmas_id, m_checked.n,
                                                           m_checked.m, m_checked.credit));
    // A set deleted meanwhile gets no subject rows of its own.
    const bool updated = statement.RowsAffected() > 0;
    for (int row = 0; updated && row < list_subj_nm->count(); ++row) {
        const QString subject_sysno = item_code(list_subj_nm->item(row)->text());
        if (subject_sysno.isEmpty())
            continue;
        // Existing subject rows are matched by set key, rule year and sysno, so only new items get
        // a row.
        open_query(DM.q_subjseldet, set_member_of_year_statement(selmas_id, unit.rule_year, subject_sysno));
        if (DM.q_subjseldet.RecordCount() == 0)
            insert_subject(selmas_id, subject_sysno);
    }
    // The grid and set are reloaded even when nothing was updated, so the screen shows what the
    // store holds.
    load_subjsel_grid();
    show_subjsel(selmas_id);
    Dialogs::instance().notice(updated ? QStringLiteral("修改完成!!") : msg_not_updated);
    close_saved_editor();
}

// The set and all its subject rows in one transaction; false when it rolled
// back because the set was not there as shown.
bool SubjectSelPage::delete_set()
{
    ClientDataSet &batch = DM.q_tmp;
    exec_statement(batch, subject_set_delete_batch(current_unit(context), item_code(sel_edit_program),
                                                   editor().edit_id()));
    // RolledBack() true means the transaction undid the delete.
    return !batch.RolledBack();
}

void SubjectSelPage::insert_subject(const QString &selmas_id, const QString &subject_sysno)
{
    // The subject row carries the context's rule year, converted to a number.
    exec_statement(DM.q_subjseldet,
                   set_member_insert_statement(selmas_id, str_to_int(context.cur_rule_year()), subject_sysno));
}

// Back to browsing, the sets of the unit in view.
void SubjectSelPage::close_editor()
{
    editor().end_edit();
    p_subj_nm->hide();
    grp_subjsel_all->show();
}

void SubjectSelPage::set_program_items(const QStringList &programs)
{
    // The box is left with no current item, so an add must choose a program; until then
    // btn_getsubjClick shows msg_choose_program.
    cmb_program_sel->clear();
    cmb_program_sel->addItems(programs);
    cmb_program_sel->setCurrentIndex(-1);
}

void SubjectSelPage::sel_btn_clsClick()
{
    // The editor decides what 取消 restores.
    editor().cancel();
}

// After 取消 (of an add the newest set comes back, so that 修改 never takes
// an empty key) the sets of the unit are in view again.
void SubjectSelPage::edit_cancelled()
{
    p_subj_nm->hide();
    grp_subjsel_all->show();
    e_subjnm->clear();
}
