/*
 * Keeps the prerequisite (*) and background (#) subjects of one program subject. btn_pre_subjClick
 * opens the page for the work context's subject, lists its stored items plus any that a failed
 * store kept for it, and fills the candidate list. A double-click copies a candidate into the list
 * the radio buttons choose, Delete removes an item and its stored row, and 確定 inserts the listed
 * rows not yet stored and emits stored. m_visit records the subject opened and the items stored at
 * opening, against which added items are found. A subject change closes the page and offers to
 * store added items; a failure is kept in m_unstored and settled at the next opening.
 */
#include "workspace/subjects/pre_subject_page.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "text/number_text.h"
#include "statements/pre_subject_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "text/text_trim.h"
#include "widgets/color_button.h"
#include "workspace/common/lookups.h"
#include "workspace/common/tab_pages.h"
#include "workspace/common/unit_sql.h"
#include "workspace/common/widget_factory.h"
#include "workspace/common/work_context.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The marks stored as each row's type and written before each name in the text that 確定 emits.
const QString pre_type_prerequisite = QStringLiteral("*");
const QString pre_type_background = QStringLiteral("#");

const QString msg_no_candidates = QStringLiteral("目前無科目資料，請先維護科目資料!!");
const QString msg_deleted = QStringLiteral("刪除成功!");
// The item had no stored row of this unit: only the list changed.
const QString msg_removed_unstored = QStringLiteral("『%1』尚未存檔，已自清單移除!");
// No subject shown, or the program or the subject not known as a number:
// nothing can be kept for it.
const QString msg_no_subject = QStringLiteral("請先點選要維護先修科目的學程科目!!");
// Shown when the subject belongs to another unit level than the current unit and the user is not
// from the office.
const QString msg_no_right = QStringLiteral("此學程科目無權限維護先修科目!!");
// The page goes away with items added and not stored: Yes stores them.
const QString msg_store_unstored = QStringLiteral("『%1』新增之先修科目或背景科目尚未存檔，確定存檔?");

// The search field keeps room for a subject name as typed; the two code
// fields beside it need no more than their ten digits.
constexpr int search_field_min_width = 80;
constexpr int code_field_width = 84;

// The group box gets its own layout holding the one widget, and so becomes that widget's parent.
QGroupBox *framed(const QString &caption, QWidget *content, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

QListWidget *make_list(const QString &name, QWidget *parent)
{
    auto *list = make_field<QListWidget>(name, parent);
    set_blue_text(list);
    return list;
}

// Used to check the read-only key fields before any row is built from them.
bool is_number(const QString &text)
{
    try {
        str_to_int(text);
        return true;
    } catch (const ConversionError &) {
        return false;
    }
}

} // namespace

PreSubjectPage::PreSubjectPage(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("pre_subject_page"));
    build_fields();
    lay_out();
    connect_handlers();
    // The page's parent is taken as its tab, shown and hidden as a whole; the page starts hidden.
    m_tab = parent;
    hide_tab(m_tab);
    // Opened for one subject of one program: another of either closes it
    // (every unit and program change also announces the subject level).
    connect(&context, &WorkContext::subject_changed, this, &PreSubjectPage::close_for_another_subject);
}

void PreSubjectPage::build_fields()
{
    Edit2 = make_field<QLineEdit>(QStringLiteral("Edit2"), this);
    btn_qpre_subj = make_button(QStringLiteral("btn_qpre_subj"), QStringLiteral("查詢"), face::yellow, this);
    e_programid = make_field<QLineEdit>(QStringLiteral("e_programid"), this);
    e_subjsysno = make_field<QLineEdit>(QStringLiteral("e_subjsysno"), this);
    Edit2->setMinimumWidth(search_field_min_width);
    // Read-only: only opening the page, and closing it on a subject change, set them.
    for (QLineEdit *key : {e_programid, e_subjsysno}) {
        key->setReadOnly(true);
        key->setFixedWidth(code_field_width);
    }

    rg_pre_subj = make_field<QGroupBox>(QStringLiteral("rg_pre_subj"), this);
    rg_pre_subj->setTitle(QStringLiteral("先修科目或背景科目"));
    rg_pre_subj_pre = new QRadioButton(QStringLiteral("*：先修科目   "), rg_pre_subj);
    rg_pre_subj_background = new QRadioButton(QStringLiteral("#：背景科目"), rg_pre_subj);
    // Double-clicked candidates go to the prerequisite list unless background is chosen.
    rg_pre_subj_pre->setChecked(true);
    auto *choices = new QHBoxLayout(rg_pre_subj);
    choices->addWidget(rg_pre_subj_pre);
    choices->addWidget(rg_pre_subj_background);

    list_pre_subj = make_list(QStringLiteral("list_pre_subj"), this);
    list_pre_subj2 = make_list(QStringLiteral("list_pre_subj2"), this);
    list_pre_subj3 = make_list(QStringLiteral("list_pre_subj3"), this);
    ColorButton1 = make_button(QStringLiteral("ColorButton1"), QStringLiteral("確定&S"), face::money_green, this);
    ColorButton2 = make_button(QStringLiteral("ColorButton2"), QStringLiteral("離開&X"), face::money_green, this);
}

void PreSubjectPage::lay_out()
{
    auto *search = new QHBoxLayout;
    search->addWidget(make_label(QStringLiteral("科目名稱"), this));
    search->addWidget(Edit2, 1);
    search->addWidget(btn_qpre_subj);
    search->addWidget(make_label(QStringLiteral("學程"), this));
    search->addWidget(e_programid);
    search->addWidget(make_label(QStringLiteral("科目系統號"), this));
    search->addWidget(e_subjsysno);
    search->addWidget(rg_pre_subj);
    search->addWidget(ColorButton1);
    search->addWidget(ColorButton2);

    auto *lists = new QGridLayout;
    lists->addWidget(framed(QStringLiteral("科目名稱"), list_pre_subj, this), 0, 0, 2, 1);
    lists->addWidget(framed(QStringLiteral(" *：先修科目"), list_pre_subj2, this), 0, 1);
    lists->addWidget(framed(QStringLiteral("＃：背景科目"), list_pre_subj3, this), 1, 1);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(1, 1);

    auto *bands = new QVBoxLayout(this);
    bands->addLayout(search);
    bands->addLayout(lists, 1);
}

void PreSubjectPage::connect_handlers()
{
    // Delete on the two chosen lists is caught in eventFilter; the candidate list has no such
    // handling.
    list_pre_subj2->installEventFilter(this);
    list_pre_subj3->installEventFilter(this);
    connect_guarded(btn_qpre_subj, &QAbstractButton::clicked, this, &PreSubjectPage::btn_qpre_subjClick);
    connect_guarded(list_pre_subj, &QListWidget::itemDoubleClicked, this, &PreSubjectPage::list_pre_subjDblClick);
    connect_guarded(ColorButton1, &QAbstractButton::clicked, this, &PreSubjectPage::ColorButton1Click);
    connect_guarded(ColorButton2, &QAbstractButton::clicked, this, &PreSubjectPage::ColorButton2Click);
}

bool PreSubjectPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only the Delete key on the two chosen lists is handled, and it is consumed so the list does
    // not act on it too; every other event goes on to the base filter.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (watched == list_pre_subj2) {
            run_guarded([this] { list_pre_subj2KeyDown(); });
            return true;
        }
        if (watched == list_pre_subj3) {
            run_guarded([this] { list_pre_subj3KeyDown(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PreSubjectPage::clear_lists()
{
    empty_lists();
    // Unlike empty_lists, this also forgets items kept from a failed store.
    m_unstored.reset();
}

void PreSubjectPage::empty_lists()
{
    for (QListWidget *list : {list_pre_subj, list_pre_subj2, list_pre_subj3})
        list->clear();
}

void PreSubjectPage::btn_pre_subjClick()
{
    if (!context.has_subject()) {
        Dialogs::instance().notice(msg_no_subject);
        return;
    }
    const WorkContext::Subject &subject = context.subject();
    if (subject.unit_level != context.cur_unit_kind() && !context.office_user()) {
        Dialogs::instance().notice(msg_no_right);
        return;
    }
    // stored stays empty until the look-up below.
    Visit opening{current_unit(context), context.program().program_id, subject.subject_sysno, subject.subject_name, {}};
    // Settled before the tab shows, so the question about another subject comes first.
    settle_unstored(opening);
    activate_tab(m_tab);
    list_pre_subj->clear();
    e_programid->setText(opening.program_id);
    e_subjsysno->setText(opening.subject_sysno);
    // The lists are this page's own: they hold the stored items of this
    // subject, whatever other look-ups ran since, and those a failed store
    // on closing kept for it.
    opening.stored = lookups::get_pre_subjects(DM, context.cur_rule_year(), context.cur_dep_id(),
                                               context.cur_depyr_code(), opening.program_id, opening.subject_sysno);
    // Kept items are merged after the stored ones, each only once, but m_visit.stored holds only
    // what was stored, so the kept ones count as unstored again and a later subject change asks
    // about them.
    lookups::PreSubjects listed = opening.stored;
    if (m_unstored) {
        const auto add_kept = [](QStringList &list, const QStringList &kept) {
            for (const QString &item : kept)
                if (!list.contains(item))
                    list << item;
        };
        add_kept(listed.prerequisites, m_unstored->items.prerequisites);
        add_kept(listed.backgrounds, m_unstored->items.backgrounds);
        m_unstored.reset();
    }
    m_visit = opening;
    show_items(listed);
    // Candidates are listed with whatever name is in the search field; none found gives the notice
    // there too.
    btn_qpre_subjClick();
}

bool PreSubjectPage::Visit::same_subject(const Visit &other) const
{
    // The subject name and the stored items play no part.
    return unit == other.unit && program_id == other.program_id && subject_sysno == other.subject_sysno;
}

// Items a failed store kept for another subject than the one the page opens
// for are asked about now, outside any announcement: 是 stores them (a
// failure ends the opening and keeps them), 否 drops them. Those of the
// subject opened for stay, to be listed again.
void PreSubjectPage::settle_unstored(const Visit &opening)
{
    // Nothing kept, or kept for this very subject: nothing to ask.
    if (!m_unstored || m_unstored->visit.same_subject(opening))
        return;
    const Unstored &unstored = *m_unstored;
    if (Dialogs::instance().question(msg_store_unstored.arg(unstored.visit.subject_name))) {
        store_items(unstored.visit.unit, unstored.visit.program_id, unstored.visit.subject_sysno, unstored.items);
        // The program id is copied first because reset destroys the object that unstored refers
        // to.
        const QString program_id = unstored.visit.program_id;
        m_unstored.reset();
        emit stored_on_closing(program_id);
        return;
    }
    m_unstored.reset();
}

void PreSubjectPage::btn_qpre_subjClick()
{
    show_tab(m_tab);
    list_pre_subj->clear();
    // The shared query q_tmp is reused; its rows are read here before anything else runs on it.
    ClientDataSet &query = DM.q_tmp;
    open_query(query, pre_subject_candidates_statement(current_unit(context), Edit2->text()));
    for (query.First(); !query.Eof(); query.Next()) {
        const QString subject_sysno = field_text(query, "subject_sysno");
        if (subject_sysno.isEmpty()) // a program of the unit without subjects
            continue;
        list_pre_subj->addItem(pre_subject_item(field_text(query, "program_name"), subject_sysno,
                                                field_text(query, "subject_name")));
    }
    if (list_pre_subj->count() == 0)
        Dialogs::instance().notice(msg_no_candidates);
}

void PreSubjectPage::list_pre_subjDblClick()
{
    const QListWidgetItem *chosen = list_pre_subj->currentItem();
    if (!chosen)
        return;
    const QString item = chosen->text();
    const bool prerequisite = rg_pre_subj_pre->isChecked();
    QListWidget *target = prerequisite ? list_pre_subj2 : list_pre_subj3;
    QListWidget *other = prerequisite ? list_pre_subj3 : list_pre_subj2;
    const QString other_name = prerequisite ? QStringLiteral("背景科目") : QStringLiteral("先修科目");
    // The other list is checked first, so a background item double-clicked with 先修 chosen gives
    // the notice naming 背景科目.
    if (!other->findItems(item, Qt::MatchExactly).isEmpty()) {
        Dialogs::instance().notice(item + QStringLiteral(" 已列入『%1』，重複選項，請確認!!").arg(other_name));
        return;
    }
    // Matching is on the whole item text.
    if (!target->findItems(item, Qt::MatchExactly).isEmpty()) {
        Dialogs::instance().notice(item + QStringLiteral(" 重複選項，請確認!!"));
        return;
    }
    target->addItem(item);
}

bool PreSubjectPage::check_subject_keys() const
{
    if (is_number(e_programid->text()) && is_number(e_subjsysno->text()))
        return true;
    Dialogs::instance().notice(msg_no_subject);
    return false;
}

PreSubjectRow PreSubjectPage::pre_subject_row(const UnitOfYear &unit, const QString &program_id,
                                              const QString &subject_sysno, const QString &pre_type,
                                              const QString &item)
{
    // The row keeps only the subject number read from the item text, not its name.
    return {unit, program_id, subject_sysno, pre_type, pre_subject_item_sysno(item)};
}

void PreSubjectPage::list_pre_subj2KeyDown()
{
    // Nothing happens without a current item.
    if (const QListWidgetItem *chosen = list_pre_subj2->currentItem())
        delete_pre_subject(list_pre_subj2, pre_type_prerequisite, AllTrim(chosen->text()));
}

void PreSubjectPage::list_pre_subj3KeyDown()
{
    if (const QListWidgetItem *chosen = list_pre_subj3->currentItem())
        delete_pre_subject(list_pre_subj3, pre_type_background, chosen->text());
}

void PreSubjectPage::delete_pre_subject(QListWidget *list, const QString &pre_type, const QString &item)
{
    // The question comes before the key check, so a yes may still end in the no-subject notice.
    if (!Dialogs::instance().question(QStringLiteral("確定刪除『%1』之科目?").arg(item)))
        return;
    if (!check_subject_keys())
        return;
    const PreSubjectRow row =
        pre_subject_row(current_unit(context), e_programid->text(), e_subjsysno->text(), pre_type, item);
    const QString stored_row = pre_subject_row_statement(row);
    const QString removal = pre_subject_delete_statement(row);
    open_query(DM.q_tmp1, stored_row);
    // A row exists only for this unit, program, subject, type and item together; only then is the
    // delete run.
    const bool stored = DM.q_tmp1.RecordCount() > 0;
    if (stored)
        exec_statement(DM.q_tmp, removal);
    // Stored no longer: added again, the item is one to store.
    QStringList &kept = list == list_pre_subj2 ? m_visit.stored.prerequisites : m_visit.stored.backgrounds;
    kept.removeAll(list->currentItem()->text());
    // takeItem hands the item over, so it is deleted here; the item is now gone from the list and
    // from the stored set.
    delete list->takeItem(list->currentRow());
    Dialogs::instance().notice(stored ? msg_deleted : msg_removed_unstored.arg(item));
}

void PreSubjectPage::store_pre_subjects(const QString &program_id, const QString &subject_sysno,
                                        const lookups::PreSubjects &items)
{
    // Stores under the unit current now, not the one recorded at opening.
    store_items(current_unit(context), program_id, subject_sysno, items);
}

void PreSubjectPage::store_items(const UnitOfYear &unit, const QString &program_id, const QString &subject_sysno,
                                 const lookups::PreSubjects &items)
{
    // Every row is composed before the first request: a number that cannot
    // be read stores none of them.
    struct Row {
        QString stored;
        QString insert;
    };
    QList<Row> rows;
    const std::pair<const QStringList *, const QString *> lists[] = {
        {&items.prerequisites, &pre_type_prerequisite},
        {&items.backgrounds, &pre_type_background},
    };
    for (const auto &[list, pre_type] : lists) {
        for (const QString &item : *list) {
            const PreSubjectRow row = pre_subject_row(unit, program_id, subject_sysno, *pre_type, item);
            rows.append({pre_subject_row_statement(row), pre_subject_insert_statement(row)});
        }
    }
    // An item with a stored row is skipped, so stored items listed again are not inserted twice,
    // and no row is deleted here. E.g. two prerequisites and one background, one already stored:
    // three look-ups, two inserts.
    for (const Row &row : rows) {
        open_query(DM.q_tmp1, row.stored);
        if (DM.q_tmp1.RecordCount() == 0)
            exec_statement(DM.q_tmp, row.insert);
    }
}

// The items of both lists, and their "*name/#name/" text as 確定 writes it.
lookups::PreSubjects PreSubjectPage::listed_items() const
{
    lookups::PreSubjects listed;
    for (int row = 0; row < list_pre_subj2->count(); ++row) {
        listed.prerequisites << list_pre_subj2->item(row)->text();
        // E.g. prerequisite A and background B give "*A/#B/", each name taken from its item text
        // by pre_subject_item_name.
        listed.names += pre_type_prerequisite + pre_subject_item_name(listed.prerequisites.last()) + u'/';
    }
    for (int row = 0; row < list_pre_subj3->count(); ++row) {
        listed.backgrounds << list_pre_subj3->item(row)->text();
        listed.names += pre_type_background + pre_subject_item_name(listed.backgrounds.last()) + u'/';
    }
    return listed;
}

// True when either list holds an item not stored at opening; e.g. stored {A} and listed {A, B}
// gives true, while listed {} after deleting A gives false.
bool PreSubjectPage::has_unstored_items() const
{
    const lookups::PreSubjects listed = listed_items();
    const auto added = [](const QStringList &items, const QStringList &stored) {
        return std::any_of(items.begin(), items.end(), [&](const QString &item) { return !stored.contains(item); });
    };
    return added(listed.prerequisites, m_visit.stored.prerequisites)
           || added(listed.backgrounds, m_visit.stored.backgrounds);
}

void PreSubjectPage::ColorButton1Click()
{
    // Without numeric keys nothing is stored and the page stays open.
    if (!check_subject_keys())
        return;
    const lookups::PreSubjects listed = listed_items();
    store_pre_subjects(e_programid->text(), e_subjsysno->text(), listed);
    // Emitted only after every insert has returned, and before the page hides.
    emit stored(listed.names);
    back_to_subjects();
}

void PreSubjectPage::ColorButton2Click()
{
    back_to_subjects();
}

void PreSubjectPage::back_to_subjects()
{
    hide_tab(m_tab);
    // Tells the program id back, whether or not anything was stored.
    emit left(e_programid->text());
}

void PreSubjectPage::show_items(const lookups::PreSubjects &items)
{
    list_pre_subj2->clear();
    list_pre_subj2->addItems(items.prerequisites);
    list_pre_subj3->clear();
    list_pre_subj3->addItems(items.backgrounds);
}

// The page goes away before anything is asked or stored, so that it never
// stays open for a subject no longer shown, whatever the answer or a failure.
// Left with 離開, it has no items to keep.
void PreSubjectPage::close_for_another_subject()
{
    // A hidden page has nothing unstored to ask about, whatever its lists hold.
    const bool open = tab_shown(m_tab);
    const bool unstored = open && has_unstored_items();
    // Read before the lists are emptied below.
    const lookups::PreSubjects listed = listed_items();
    // The visit is taken out and an empty one is left in m_visit.
    const Visit visit = std::exchange(m_visit, {});
    if (open)
        hide_tab(m_tab);
    empty_lists();
    e_subjsysno->clear();
    // The program field shows the new current program; the subject field stays empty until the
    // next opening.
    e_programid->setText(context.program().program_id);
    // Stores only when there are added items and the answer is yes.
    if (!unstored || !Dialogs::instance().question(msg_store_unstored.arg(visit.subject_name)))
        return;
    store_on_closing(visit, listed);
}

// Runs inside the work context's announcement of a change: a failure is told
// here, once, and never leaves through the announcement, so that every page
// still hears of the change and the change itself goes on. The items are
// kept for another try.
void PreSubjectPage::store_on_closing(const Visit &visit, const lookups::PreSubjects &items)
{
    // A false result from run_guarded marks a failed store.
    const bool stored =
        run_guarded([&] { store_items(visit.unit, visit.program_id, visit.subject_sysno, items); });
    if (!stored) {
        // Kept with the visit, so the next opening can tell whether they belong to its subject.
        m_unstored = Unstored{visit, items};
        return;
    }
    emit stored_on_closing(visit.program_id);
}
