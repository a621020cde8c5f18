/*
 * Keeps the unit's program N-choose-M rule for the current rule year. List_sele offers the unit's
 * own electives and List_sele_nm holds the rule's programs; each add or removal rewrites
 * e_prgsel_n to that list's count. btn_getprgselClick reloads everything from the store, including
 * the hidden key e_selmas_id, which set_rule_key and clear_rule_key also set from outside. A
 * double-click only changes the list, while Delete also removes a stored member row at once. 確定
 * checks N and M, updates the rule found for the unit or inserts one, and writes member rows
 * through insert_program before rule_saved passes the rule's text on.
 */
#include "workspace/rules/program_sel_page.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "core/input_screen.h"
#include "text/number_text.h"
#include "statements/rule_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "middleware/client_errors.h"
#include "widgets/color_button.h"
#include "workspace/common/enter_key_filter.h"
#include "workspace/common/item_code.h"
#include "workspace/common/unit_sql.h"
#include "workspace/common/widget_factory.h"
#include "workspace/common/work_context.h"
#include "workspace/rules/n_choose_m.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

// Fixed width of the group box around List_sele; the rule list to its right takes the remaining
// space.
constexpr int program_list_width = 320;

// The store keeps one rule per unit and year under this unique index.
const QString one_rule_index = QStringLiteral("'ux_rule_program_selmas_unit'");
// Shown when an insert runs into one_rule_index; the page then reloads the stored rule instead of
// saving.
const QString msg_rule_stored_meanwhile =
    QStringLiteral("本單位本學年度的專業選修學程N選M已由其他使用者新增，畫面已重新取出目前的設定，請確認後再修改!!");

} // namespace

// Builds the top bar, the two list boxes, the Delete watch on the rule list and the button and
// double-click handlers, each run through connect_guarded.
ProgramSelPage::ProgramSelPage(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("program_sel_page"));

    Panel15 = make_field<QWidget>(QStringLiteral("Panel15"), this);
    auto *bar = new QHBoxLayout(Panel15);
    bar->setContentsMargins(0, 0, 0, 0);
    e_prgsel_n = make_count_field(QStringLiteral("e_prgsel_n"), Panel15);
    // N is never typed: the load and the list handlers write it, so it counts the listed programs
    // once the list has changed.
    e_prgsel_n->setEnabled(false);
    e_prgsel_m = make_count_field(QStringLiteral("e_prgsel_m"), Panel15);
    btn_prgsel_save = make_button(QStringLiteral("btn_prgsel_save"), QStringLiteral("確定&S"), face::money_green, Panel15);
    auto *selmas_caption = make_label(QStringLiteral("學程N選M序號"), Panel15);
    e_selmas_id = make_field<QLineEdit>(QStringLiteral("e_selmas_id"), Panel15);
    btn_getprgsel = make_button(QStringLiteral("btn_getprgsel"), QStringLiteral("取出專業選修資料"), face::yellow, Panel15);
    // These stay in the layout but are never shown; e_selmas_id still carries the rule key, and
    // btn_getprgselClick is called from code.
    for (QWidget *hidden : {static_cast<QWidget *>(selmas_caption), static_cast<QWidget *>(e_selmas_id),
                            static_cast<QWidget *>(btn_getprgsel)})
        hidden->hide();
    bar->addWidget(make_label(QStringLiteral("專業選修學程"), Panel15));
    bar->addWidget(e_prgsel_n);
    bar->addWidget(make_label(QStringLiteral("選M"), Panel15));
    bar->addWidget(e_prgsel_m);
    bar->addWidget(btn_prgsel_save);
    bar->addWidget(selmas_caption);
    bar->addWidget(e_selmas_id);
    bar->addWidget(btn_getprgsel);
    bar->addStretch(1);

    GroupBox2 = make_field<QGroupBox>(QStringLiteral("GroupBox2"), this);
    GroupBox2->setTitle(QStringLiteral("專業選修學程"));
    GroupBox2->setFixedWidth(program_list_width);
    List_sele = make_group_list(QStringLiteral("List_sele"), GroupBox2);
    GroupBox9 = make_field<QGroupBox>(QStringLiteral("GroupBox9"), this);
    GroupBox9->setTitle(QStringLiteral("選修學程N選M"));
    List_sele_nm = make_group_list(QStringLiteral("List_sele_nm"), GroupBox9);

    auto *lists = new QHBoxLayout;
    lists->addWidget(GroupBox2);
    lists->addWidget(GroupBox9, 1);
    auto *bands = new QVBoxLayout(this);
    bands->addWidget(Panel15);
    bands->addLayout(lists, 1);

    EnterKeyFilter::install({e_prgsel_m});
    // The page watches the rule list itself so that a Delete key press reaches
    // List_sele_nmKeyDown.
    List_sele_nm->installEventFilter(this);

    connect_guarded(btn_getprgsel, &QAbstractButton::clicked, this, &ProgramSelPage::btn_getprgselClick);
    connect_guarded(btn_prgsel_save, &QAbstractButton::clicked, this, &ProgramSelPage::btn_prgsel_saveClick);
    connect_guarded(List_sele, &QListWidget::itemDoubleClicked, this, &ProgramSelPage::List_seleDblClick);
}

bool ProgramSelPage::eventFilter(QObject *watched, QEvent *event)
{
    // The handler runs under run_guarded. The base filter still gets the event, so the list also
    // handles the key as usual.
    if (watched == List_sele_nm && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        run_guarded([this, key] { List_sele_nmKeyDown(key); });
    }
    return QWidget::eventFilter(watched, event);
}

void ProgramSelPage::btn_getprgselClick()
{
    // Everything is emptied first, so a unit without a rule ends with empty N, M and key rather
    // than the previous unit's values.
    List_sele->clear();
    List_sele_nm->clear();
    e_selmas_id->clear();
    e_prgsel_n->clear();
    e_prgsel_m->clear();

    // Only the unit's own electives: a program it uses belongs to its owner's rule.
    const UnitOfYear unit = current_unit(context);
    ClientDataSet &query = DM.q_tmp;
    // All three queries reuse DM.q_tmp, so each result is read completely before the next
    // open_query replaces it.
    open_query(query, own_electives_statement(unit));
    for (query.First(); !query.Eof(); query.Next())
        List_sele->addItem(field_text(query, "program_id") + u':' + field_text(query, "program_name"));

    open_query(query, program_rule_statement(unit));
    // The rule row supplies only the key; N and M come from the member rows below, so a rule with
    // no members leaves them empty.
    if (query.RecordCount() > 0)
        e_selmas_id->setText(field_text(query, "program_selmas_id"));

    open_query(query, program_rule_members_statement(unit));
    for (query.First(); !query.Eof(); query.Next()) {
        List_sele_nm->addItem(field_text(query, "program_id") + u':' + field_text(query, "program_name"));
        // The stored N, which may differ from the number listed until the list changes.
        e_prgsel_n->setText(field_text(query, "program_n"));
        // Each member row repeats N and M, and the last row read is the one that remains.
        e_prgsel_m->setText(field_text(query, "program_m"));
    }
}

void ProgramSelPage::List_seleDblClick()
{
    const QListWidgetItem *chosen = List_sele->currentItem();
    // An item can stay current after its selection is cleared; requiring both keeps an old item
    // from being added.
    if (!chosen || !chosen->isSelected())
        return;
    const QString program = chosen->text();
    // Duplicates are matched on the full "id:name" text. Nothing reaches the store until 確定.
    if (!List_sele_nm->findItems(program, Qt::MatchExactly).isEmpty()) {
        Dialogs::instance().notice(program + QStringLiteral(" 已列入『專業選修N選M學程』，重複選項，請確認!!"));
        return;
    }
    List_sele_nm->addItem(program);
    // For example, a third program added makes N "3".
    e_prgsel_n->setText(QString::number(List_sele_nm->count()));
}

void ProgramSelPage::List_sele_nmKeyDown(int key)
{
    if (key != Qt::Key_Delete)
        return;
    QListWidgetItem *chosen = List_sele_nm->currentItem();
    if (!chosen || !chosen->isSelected())
        return;
    if (!Dialogs::instance().question(QStringLiteral("確定取消『%1』之學程N選M設定?").arg(chosen->text())))
        return;

    // The stored program goes at once; N and M change only with 確定.
    const QString selmas_id = e_selmas_id->text();
    const QString program_id = item_code(chosen->text());
    open_query(DM.q_prgsel, program_rule_member_statement(selmas_id, program_id));
    if (DM.q_prgsel.RecordCount() > 0)
        exec_statement(DM.q_tmp, program_rule_member_delete_statement(selmas_id, program_id));

    // takeItem hands the item back to the caller, and delete frees it.
    delete List_sele_nm->takeItem(List_sele_nm->row(chosen));
    e_prgsel_n->setText(QString::number(List_sele_nm->count()));
    if (List_sele_nm->count() == 0)
        e_prgsel_m->setText(QStringLiteral("0"));
}

void ProgramSelPage::btn_prgsel_saveClick()
{
    // A true result stops the save with sql_alert_msg before any check of N and M.
    if (DM.check_input_panel(Panel15)) {
        Dialogs::instance().notice(sql_alert_msg);
        return;
    }
    int n = 0;
    int m = 0;
    // N "0" skips every check and stores 0 and 0, since n and m keep their initial values.
    if (e_prgsel_n->text() == QLatin1String("0")) {
        e_prgsel_m->setText(QStringLiteral("0"));
    } else {
        if (e_prgsel_m->text().isEmpty()) {
            Dialogs::instance().notice(QStringLiteral("請填寫『選M』!!"));
            return;
        }
        const std::optional<int> typed_m = rule_count(e_prgsel_m->text(), QStringLiteral("選M"));
        if (!typed_m)
            return;
        const std::optional<int> listed_n = rule_count(e_prgsel_n->text(), QStringLiteral("N選"));
        if (!listed_n)
            return;
        n = *listed_n;
        m = *typed_m;
        // M may equal N: 3 of 3 passes and 4 of 3 is refused.
        if (m > n) {
            Dialogs::instance().notice(QStringLiteral("選M不可大於科目N選!!"));
            return;
        }
    }

    ClientDataSet &rule = DM.q_prgsel;
    // The unit's rule is looked up now instead of trusting e_selmas_id, so a rule another user
    // stored after this page loaded is updated, not inserted twice.
    open_query(rule, program_rule_statement(current_unit(context)));
    if (rule.RecordCount() > 0) {
        // The rule row found now keys the details, whatever the hidden field holds.
        const QString selmas_id = field_text(rule, "program_selmas_id");
        update_rule(selmas_id, n, m);
        Dialogs::instance().notice(QStringLiteral("修改完成!!"));
        e_selmas_id->setText(selmas_id);
    } else {
        // An empty result means the store already holds a rule for this unit and year.
        const std::optional<QString> selmas_id = insert_rule(n, m);
        if (!selmas_id) {
            // Another user's 確定 stored the unit's rule after this one looked.
            Dialogs::instance().notice(msg_rule_stored_meanwhile);
            // The reload shows the other user's rule, and rule_reloaded lets listeners follow it;
            // rule_saved is not sent.
            btn_getprgselClick();
            emit rule_reloaded();
            return;
        }
        Dialogs::instance().notice(QStringLiteral("新增完成!!"));
        e_selmas_id->setText(*selmas_id);
    }
    // The text is built from the values stored: with n 3 and m 2 it reads three of two, and with N
    // "0" both are zero.
    emit rule_saved(chinese_n_choose_m(n, m));
}

void ProgramSelPage::set_rule_key(const QString &program_selmas_id)
{
    e_selmas_id->setText(program_selmas_id);
}

void ProgramSelPage::clear_rule_key()
{
    e_selmas_id->clear();
}

// N and M of every rule row of the unit, and the listed programs it does not
// hold yet; update_date stays as it was.
void ProgramSelPage::update_rule(const QString &selmas_id, int n, int m)
{
    // The update statement is keyed by the unit, not by selmas_id. Members are only added here,
    // because the Delete key has already removed the dropped ones.
    exec_statement(DM.q_prgsel, program_rule_update_statement(current_unit(context), n, m));
    for (int row = 0; row < List_sele_nm->count(); ++row) {
        const QString program_id = item_code(List_sele_nm->item(row)->text());
        // An item whose code comes out empty gets no member row.
        if (program_id.isEmpty())
            continue;
        open_query(DM.q_prgsel, program_rule_member_statement(selmas_id, program_id));
        if (DM.q_prgsel.RecordCount() == 0)
            insert_program(selmas_id, program_id);
    }
}

// The unit's rule with its new key and one row per listed program; the key,
// or none when the store already holds a rule of the unit and year.
std::optional<QString> ProgramSelPage::insert_rule(int n, int m)
{
    ClientDataSet &batch = DM.q_tmp;
    try {
        // The batch inserts the rule row and returns its new key in the field pkey.
        open_query(batch, program_rule_insert_batch(current_unit(context), n, m));
    } catch (const ServerError &error) {
        // Only a server error that names the unique index counts as a rule already stored; any
        // other error is rethrown.
        if (error.serverText().contains(one_rule_index))
            return std::nullopt;
        throw;
    }
    const QString selmas_id = field_text(batch, "pkey");
    // Member rows are written only after the rule row has been inserted, under the key just
    // returned.
    for (int row = 0; row < List_sele_nm->count(); ++row) {
        const QString program_id = item_code(List_sele_nm->item(row)->text());
        if (!program_id.isEmpty())
            insert_program(selmas_id, program_id);
    }
    return selmas_id;
}

void ProgramSelPage::insert_program(const QString &selmas_id, const QString &program_id)
{
    // Each member row carries the context's rule year, converted to a number.
    exec_statement(DM.q_prgseldet, program_rule_member_insert_statement(str_to_int(context.cur_rule_year()),
                                                                        selmas_id, program_id));
}
