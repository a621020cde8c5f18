#include "workspace/subjects/subject_page.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "core/number_text.h"
#include "core/sql_literal.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "core/text_trim.h"
#include "core/unit_kind.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/common/enter_key_filter.h"
#include "workspace/common/lookups.h"
#include "workspace/common/unit_sql.h"
#include "workspace/common/whole_write.h"
#include "workspace/common/widget_factory.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int grid_columns = 18;
const char *const grid_headers[grid_columns] = {
    "科目序號", "科目代碼", "科目名稱", "科目英文名稱", "學分數", "年級", "學期", "必選修", "科目N選M",
    "先修科目", "課群學群", "基礎必修科目適用系所", "課程分類", "備註", "rel流水號", "sub流水號", "科目系統號",
    "科目分類",
};
constexpr int col_first_moved = 1;
constexpr int col_rel_ident = 14;
constexpr int col_subject_sysno = 16;
constexpr int col_last = grid_columns - 1;
// The short pause the workspace has always made after each renumbering statement.
constexpr std::chrono::milliseconds reorder_pause(10);

const QString msg_choose_program_kind = QStringLiteral("請點選『學程分類』!!");
const QString msg_choose_program = QStringLiteral("請點選學程!!");
const QString msg_college_only_add = QStringLiteral("此筆資料只有『院』才有權限新增!!");
const QString msg_college_only_change = QStringLiteral("此筆資料只有『院』才有權限修改!!");
const QString category_unit = QStringLiteral("CE__");
const QString basic_program_type = QStringLiteral("1");

// One program subject per row: the unit program set (a) with the owner's
// program row (b), the unit's relation rows (c) and their subjects (d), the
// unit's short name (e), the subject N-choose-M rules each unit sees for the
// program, its own or its college's (h), and the required use of the subject
// for the unit (k). The condition names c, so a program without subjects
// gives no row.
QString subject_query(const QString &condition, const QString &order)
{
    return QStringLiteral(
               "select a.rule_year, a.program_id, a.dep_id, a.depyr_code, e.short_name, a.program_credit, "
               "b.general_id, b.program_type_id, b.program_name, c.ident as rel_ident, c.subject_sysno, "
               "c.subject_level, c.subject_seme, c.subject_agree_count, "
               "case when k.must_sele = '必' then k.must_sele else c.subject_must_sele end as subject_must_sele, "
               "c.subject_seq, c.subject_note, d.subject_eptype, d.subject_id, d.subject_name, d.subject_engname, "
               "d.subject_credit, d.dep_id as subj_dep, d.depyr_code as subj_depyr_code, d.ident as subj_ident, "
               "b.program_must_sele, b.program_memo, b.program_seq, b.program_note, b.unit_level, "
               "h.subject_n, h.subject_m "
               "from %1 "
               "left outer join velm_dbase..rule_program_basic b (nolock) "
               "on a.rule_year = b.rule_year and a.program_id = b.program_id "
               "left outer join velm_dbase..rule_program_relation c (nolock) on a.rule_year = c.rule_year "
               "and a.dep_id = c.dep_id and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
               "left outer join velm_dbase..rule_subject d (nolock) "
               "on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
               "left outer join velm_dbase..sub_class e (nolock) on a.dep_id = e.class_id "
               "left outer join (select u.rule_year, u.dep_id, u.depyr_code, u.program_id, s.subject_selmas_id, "
               "t.subject_sysno, s.subject_n, s.subject_m "
               "from (select rule_year, dep_id, depyr_code, program_id from velm_dbase..rule_subject_selmas "
               "union select rule_year, class_id, depyr_code, program_id from velm_dbase..rule_college_use) u "
               "inner join velm_dbase..rule_subject_selmas s (nolock) "
               "on u.rule_year = s.rule_year and u.program_id = s.program_id "
               "inner join velm_dbase..rule_subject_seldet t (nolock) "
               "on s.rule_year = t.rule_year and s.subject_selmas_id = t.subject_selmas_id) h "
               "on a.rule_year = h.rule_year and a.dep_id = h.dep_id and a.depyr_code = h.depyr_code "
               "and a.program_id = h.program_id and c.subject_sysno = h.subject_sysno "
               "left outer join velm_dbase..rule_program_subject_use k on a.rule_year = k.rule_year "
               "and a.depyr_code = k.use_depyr_code and a.program_id = k.program_id "
               "and d.subject_sysno = k.subject_sysno "
               "where %2 order by %3")
        .arg(unit_program_set(), condition, order);
}

// "n選m", or empty when the subject is in no rule or the rule's n is 0.
QString n_choose_m(const ClientDataSet &row)
{
    const QString n = field_text(row, "subject_n");
    if (n.isEmpty() || n == u"0")
        return {};
    return n + QStringLiteral("選") + field_text(row, "subject_m");
}

// The three look-ups of one result row, in grid order: prerequisites,
// groups, required use. The row's unit stands for the owning college of the use.
struct RowLookups {
    QString pre_names;
    QString groups;
    QString use;
};

RowLookups look_up_row(TDM &dm, const ClientDataSet &row)
{
    const QString rule_year = field_text(row, "rule_year");
    const QString dep_id = field_text(row, "dep_id");
    const QString depyr_code = field_text(row, "depyr_code");
    const QString program_id = field_text(row, "program_id");
    const QString sysno = field_text(row, "subject_sysno");
    return {lookups::get_pre_subjects(dm, rule_year, dep_id, depyr_code, program_id, sysno).names,
            lookups::get_subject_groups(dm, rule_year, dep_id, depyr_code, program_id, sysno),
            lookups::get_subject_use(dm, rule_year, dep_id, depyr_code, program_id, sysno)};
}

// A field's look outside the pattern's own open and locked looks.
void set_open(QWidget *field, bool writable)
{
    RecordEditor::set_look(field, writable, writable ? QColor(Qt::white) : RecordEditor::locked_background);
}

QComboBox *make_list(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *list = make_field<QComboBox>(name, parent);
    list->addItems(items);
    list->setCurrentIndex(-1);
    return list;
}

// A panel of the editor holding a caption, a field and maybe a button.
QWidget *make_panel(const QString &name, std::initializer_list<QWidget *> parts, QWidget *parent)
{
    auto *panel = make_field<QWidget>(name, parent);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget *part : parts) {
        part->setParent(panel);
        row->addWidget(part, qobject_cast<QLineEdit *>(part) || qobject_cast<QComboBox *>(part) ? 1 : 0);
    }
    return panel;
}

} // namespace

QString subject_grid_statement(int rule_year, const QString &dep_id, const QString &depyr_code,
                               const QString &program_id)
{
    return subject_query(unit_condition(rule_year, dep_id, depyr_code, QStringLiteral("a."))
                             + QStringLiteral(" and c.program_id = ") + sql_text(program_id),
                         QStringLiteral("e.college, e.dep_level, b.program_id, b.program_seq, c.subject_seq, "
                                        "c.subject_must_sele"));
}

SubjectPage::SubjectPage(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("subject_page"));

    // Program choice, reorder bar and grid.
    cmb_program_id = make_field<QComboBox>(QStringLiteral("cmb_program_id"), this);
    cmb_program_id->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    btn_det_up = make_button(QStringLiteral("btn_det_up"), QStringLiteral("上移"), face::yellow, this);
    btn_det_down = make_button(QStringLiteral("btn_det_down"), QStringLiteral("下移&N"), face::yellow, this);
    btn_det_save = make_button(QStringLiteral("btn_det_save"), QStringLiteral("移動儲存&V"), face::yellow, this);
    adg_bs_det = make_field<StringGrid>(QStringLiteral("adg_bs_det"), this);
    adg_bs_det->SetColCount(grid_columns);
    adg_bs_det->SetRowCount(2);
    adg_bs_det->SetFixedColors(face::yellow, face::green);
    adg_bs_det->SetNormalFontColor(Qt::blue);

    p_det = make_field<QWidget>(QStringLiteral("p_det"), this);
    p_btn_det = make_field<QWidget>(QStringLiteral("p_btn_det"), p_det);
    p_bs_det = make_field<QWidget>(QStringLiteral("p_bs_det"), p_det);

    det_btn_add = make_button(QStringLiteral("det_btn_add"), QStringLiteral("新增&A"), face::yellow, p_btn_det);
    det_btn_upd = make_button(QStringLiteral("det_btn_upd"), QStringLiteral("修改&U"), face::yellow, p_btn_det);
    det_btn_del = make_button(QStringLiteral("det_btn_del"), QStringLiteral("刪除&D"), face::yellow, p_btn_det);
    det_btn_sure = make_button(QStringLiteral("det_btn_sure"), QStringLiteral("確定&S"), face::money_green, p_btn_det);
    det_btn_cls = make_button(QStringLiteral("det_btn_cls"), QStringLiteral("取消&C"), face::money_green, p_btn_det);
    btn_desg = make_button(QStringLiteral("btn_desg"), QStringLiteral("該學年課規"), face::yellow, p_btn_det);
    btn_voerlap = make_button(QStringLiteral("btn_voerlap"), QStringLiteral("查詢同課同名科目"), face::yellow, p_btn_det);

    // Editor fields, created in tab order.
    QWidget *const fields_parent = p_bs_det;
    e_subject_id = make_field<QLineEdit>(QStringLiteral("e_subject_id"), fields_parent);
    e_subject_name = make_field<QLineEdit>(QStringLiteral("e_subject_name"), fields_parent);
    e_subject_engname = make_field<QLineEdit>(QStringLiteral("e_subject_engname"), fields_parent);
    e_subject_credit = make_field<QLineEdit>(QStringLiteral("e_subject_credit"), fields_parent);
    e_subject_level = make_list(QStringLiteral("e_subject_level"),
                                {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四")},
                                fields_parent);
    e_subject_seme = make_list(QStringLiteral("e_subject_seme"), {QStringLiteral("上"), QStringLiteral("下")},
                               fields_parent);
    e_subject_must = make_list(QStringLiteral("e_subject_must"), {QStringLiteral("必"), QStringLiteral("選")},
                               fields_parent);
    QStringList counts;
    for (int n = 1; n <= 9; ++n)
        counts << QString::number(n);
    e_subject_agree_count = make_list(QStringLiteral("e_subject_agree_count"), counts, fields_parent);
    e_subject_agree_count->setCurrentIndex(0);
    e_subject_note = make_field<QLineEdit>(QStringLiteral("e_subject_note"), fields_parent);
    e_subject_eptype = make_field<QComboBox>(QStringLiteral("e_subject_eptype"), fields_parent);
    e_subject_eptype->setEditable(true);
    e_subject_eptype->setInsertPolicy(QComboBox::NoInsert);
    e_subject_eptype->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    e_subject_sysno = make_field<QLineEdit>(QStringLiteral("e_subject_sysno"), fields_parent);
    e_subjsel_nm = make_field<QLineEdit>(QStringLiteral("e_subjsel_nm"), fields_parent);
    e_pre_name = make_field<QLineEdit>(QStringLiteral("e_pre_name"), fields_parent);
    e_subj_grp = make_field<QLineEdit>(QStringLiteral("e_subj_grp"), fields_parent);
    e_subj_use = make_field<QLineEdit>(QStringLiteral("e_subj_use"), fields_parent);
    e_rel_ident = make_field<QLineEdit>(QStringLiteral("e_rel_ident"), fields_parent);
    e_rel_ident->hide();
    e_subj_ident = make_field<QLineEdit>(QStringLiteral("e_subj_ident"), fields_parent);
    lab_mp = make_field<QLabel>(QStringLiteral("lab_mp"), fields_parent);
    lab_mp->hide();

    Label51 = make_label(QStringLiteral("先修科目"), fields_parent);
    Label51->setObjectName(QStringLiteral("Label51"));
    btn_pre_subj = make_button(QStringLiteral("btn_pre_subj"), QStringLiteral("先修科目維護"), face::yellow, fields_parent);
    btn_subject_use =
        make_button(QStringLiteral("btn_subject_use"), QStringLiteral("必修適用系所"), face::yellow, fields_parent);
    btn_subject_grp = make_button(QStringLiteral("btn_subject_grp"), QStringLiteral("課群/學群"), face::yellow, fields_parent);
    for (QWidget *button : {btn_pre_subj, btn_subject_use, btn_subject_grp})
        button->hide();

    lab_subject_eptype = make_label(QStringLiteral("科目分類"), fields_parent);
    lab_subject_eptype->setObjectName(QStringLiteral("lab_subject_eptype"));
    lab_subject_group_id = make_label(QStringLiteral("課群/學群"), fields_parent);
    lab_subject_group_id->setObjectName(QStringLiteral("lab_subject_group_id"));
    lab_subj_use = make_label(QStringLiteral("必修適用系所"), fields_parent);
    lab_subj_use->setObjectName(QStringLiteral("lab_subj_use"));
    panel_subj_eptype = make_panel(QStringLiteral("panel_subj_eptype"), {lab_subject_eptype, e_subject_eptype},
                                   fields_parent);
    panel_subj_grp = make_panel(QStringLiteral("panel_subj_grp"), {lab_subject_group_id, e_subj_grp, btn_subject_grp},
                                fields_parent);
    panel_subj_use = make_panel(QStringLiteral("panel_subj_use"), {lab_subj_use, e_subj_use, btn_subject_use},
                                fields_parent);
    panel_subj_eptype->hide();

    // Layout: bar, grid, then the buttons and the editor.
    auto *top_bar = new QHBoxLayout;
    top_bar->addWidget(make_label(QStringLiteral("學程"), this));
    top_bar->addWidget(cmb_program_id);
    for (QWidget *button : {btn_det_up, btn_det_down, btn_det_save})
        top_bar->addWidget(button);
    top_bar->addStretch(1);

    auto *button_bar = new QHBoxLayout(p_btn_det);
    button_bar->setContentsMargins(0, 0, 0, 0);
    for (QWidget *button : {det_btn_add, det_btn_upd, det_btn_del, det_btn_sure, det_btn_cls, btn_desg, btn_voerlap})
        button_bar->addWidget(button);
    button_bar->addStretch(1);

    auto *fields = new QGridLayout(p_bs_det);
    fields->setContentsMargins(0, 0, 0, 0);
    const auto label = [&](const char *caption) { return make_label(QString::fromUtf8(caption), fields_parent); };
    fields->addWidget(label("科目代碼"), 0, 0);
    fields->addWidget(e_subject_id, 0, 1);
    fields->addWidget(label("科目名稱"), 0, 2);
    fields->addWidget(e_subject_name, 0, 3, 1, 3);
    fields->addWidget(label("科目系統號"), 0, 6);
    fields->addWidget(e_subject_sysno, 0, 7);
    fields->addWidget(e_subj_ident, 0, 8);
    fields->addWidget(e_rel_ident, 0, 9);
    fields->addWidget(label("（科目名稱如有更改，請保留原科目代碼，並於備註欄註明原科目名稱）"), 1, 2, 1, 6);
    fields->addWidget(label("科目英文名稱"), 2, 0);
    fields->addWidget(e_subject_engname, 2, 1, 1, 5);
    fields->addWidget(label("學分數"), 2, 6);
    fields->addWidget(e_subject_credit, 2, 7);
    fields->addWidget(label("年級"), 3, 0);
    fields->addWidget(e_subject_level, 3, 1);
    fields->addWidget(label("學期"), 3, 2);
    fields->addWidget(e_subject_seme, 3, 3);
    fields->addWidget(label("必選修"), 3, 4);
    fields->addWidget(e_subject_must, 3, 5);
    fields->addWidget(label(" 認列次數"), 3, 6);
    fields->addWidget(e_subject_agree_count, 3, 7);
    fields->addWidget(label("備  註"), 4, 0);
    fields->addWidget(e_subject_note, 4, 1, 1, 5);
    fields->addWidget(label("科目N選M"), 4, 6);
    fields->addWidget(e_subjsel_nm, 4, 7);
    fields->addWidget(Label51, 5, 0);
    fields->addWidget(e_pre_name, 5, 1, 1, 5);
    fields->addWidget(btn_pre_subj, 5, 6);
    // One row for the panels the program decides: the groups or the required
    // use (never both) on the left, the category on the right.
    fields->addWidget(panel_subj_grp, 6, 0, 1, 6);
    fields->addWidget(panel_subj_use, 6, 0, 1, 6);
    fields->addWidget(panel_subj_eptype, 6, 6, 1, 2);
    for (int col : {1, 3, 5})
        fields->setColumnStretch(col, 1);
    // What comes and goes between browse and update, and from one program to
    // the next, keeps its room: the editor, and the button bar above it, stay
    // where they are.
    for (QWidget *kept : {static_cast<QWidget *>(btn_pre_subj), static_cast<QWidget *>(btn_subject_use),
                          static_cast<QWidget *>(btn_subject_grp), panel_subj_grp, panel_subj_use, panel_subj_eptype}) {
        QSizePolicy policy = kept->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        kept->setSizePolicy(policy);
    }

    auto *det_rows = new QVBoxLayout(p_det);
    det_rows->setContentsMargins(0, 0, 0, 0);
    det_rows->addWidget(p_btn_det);
    det_rows->addWidget(p_bs_det);
    p_det->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    p_det->hide();

    auto *bands = new QVBoxLayout(this);
    bands->addLayout(top_bar);
    m_grid_place = new QGridLayout;
    m_grid_place->addWidget(adg_bs_det, 0, 0);
    bands->addLayout(m_grid_place, 1);
    bands->addWidget(p_det);

    using Opened = RecordEditor::Opened;
    // The order of the 修改 backup; the code and agree count open for office users only.
    m_editor = std::make_unique<RecordEditor>(
        RecordEditor::Buttons{det_btn_add, det_btn_upd, det_btn_del, det_btn_sure, det_btn_cls},
        QList<RecordEditor::Field>{
            {e_rel_ident, Opened::ReadOnlyWhite},
            {e_subj_ident, Opened::ReadOnlyWhite},
            {e_subject_sysno, Opened::ReadOnlyLocked},
            {e_subject_id, Opened::ReadOnlyLocked},
            {e_subject_name},
            {e_subject_engname},
            {e_subject_credit},
            {e_subject_level},
            {e_subject_seme},
            {e_subject_must},
            {e_subject_agree_count, Opened::ReadOnlyLocked},
            {e_pre_name, Opened::ReadOnlyLocked},
            {e_subj_use, Opened::ReadOnlyLocked},
            {e_subj_grp, Opened::ReadOnlyLocked},
            {e_subject_note},
            {e_subject_eptype},
            {e_subjsel_nm, Opened::ReadOnlyLocked},
        });
    m_editor->follow_in_grid(adg_bs_det, col_rel_ident);
    m_editor->end_edit();
    arrange_editor_panels();

    EnterKeyFilter::install({e_subject_name, e_subject_engname, e_subject_credit, e_subject_level, e_subject_seme,
                             e_subject_must, e_subject_agree_count, e_pre_name});

    connect_guarded(cmb_program_id, &QComboBox::activated, this, &SubjectPage::cmb_program_idChange);
    connect_guarded(adg_bs_det, &StringGrid::ClickCell, this, &SubjectPage::adg_bs_detClickCell);
    connect_guarded(det_btn_add, &QAbstractButton::clicked, this, &SubjectPage::det_btn_addClick);
    connect_guarded(det_btn_upd, &QAbstractButton::clicked, this, &SubjectPage::det_btn_updClick);
    connect_guarded(det_btn_del, &QAbstractButton::clicked, this, &SubjectPage::det_btn_delClick);
    connect_guarded(det_btn_sure, &QAbstractButton::clicked, this, &SubjectPage::det_btn_sureClick);
    connect_guarded(det_btn_cls, &QAbstractButton::clicked, this, &SubjectPage::det_btn_clsClick);
    connect_guarded(btn_det_up, &QAbstractButton::clicked, this, &SubjectPage::btn_det_upClick);
    connect_guarded(btn_det_down, &QAbstractButton::clicked, this, &SubjectPage::btn_det_downClick);
    connect_guarded(btn_det_save, &QAbstractButton::clicked, this, &SubjectPage::btn_det_saveClick);

    connect(&context, &WorkContext::unit_changed, this, &SubjectPage::end_armed_edit);
    connect(&context, &WorkContext::program_changed, this, [this] {
        if (this->context.program().program_id != m_program_id)
            drop_program();
    });
}

SubjectPage::~SubjectPage() = default;

QString SubjectPage::chosen_program_id() const
{
    return AllTrim(cmb_program_id->currentText().section(u':', 0, 0));
}

void SubjectPage::load_subject_grid(const QString &program_id)
{
    ClientDataSet &query = DM.q_bs_det;
    open_query(query, subject_grid_statement(str_to_int(context.cur_rule_year()), context.cur_dep_id(),
                                             context.cur_depyr_code(), program_id));
    adg_bs_det->Clear();
    adg_bs_det->SetRowCount(query.RecordCount() + 1);
    for (int col = 0; col < grid_columns; ++col)
        adg_bs_det->SetCells(col, 0, QString::fromUtf8(grid_headers[col]));
    int row = 1;
    for (query.First(); !query.Eof(); query.Next(), ++row) {
        const RowLookups found = look_up_row(DM, query);
        const QString cells[grid_columns] = {
            field_text(query, "subject_seq"),
            field_text(query, "subject_id"),
            field_text(query, "subject_name"),
            field_text(query, "subject_engname"),
            field_text(query, "subject_credit"),
            field_text(query, "subject_level"),
            field_text(query, "subject_seme"),
            field_text(query, "subject_must_sele"),
            n_choose_m(query),
            found.pre_names,
            found.groups,
            found.use,
            field_text(query, "program_id"),
            field_text(query, "subject_note"),
            field_text(query, "rel_ident"),
            field_text(query, "subj_ident"),
            field_text(query, "subject_sysno"),
            field_text(query, "subject_eptype"),
        };
        for (int col = 0; col < grid_columns; ++col)
            adg_bs_det->SetCells(col, row, cells[col]);
    }
    adg_bs_det->AutoSizeColumns();
}

void SubjectPage::clear_subject_grid()
{
    adg_bs_det->Clear();
    adg_bs_det->SetRowCount(2);
}

QString SubjectPage::get_max_rel_ident(const QString &program_id)
{
    ClientDataSet &query = DM.q_abs_det;
    open_query(query, QStringLiteral("select max(ident) as str_ident from velm_dbase..rule_program_relation "
                                     "where rule_year = %1 and program_id = %2 and dep_id = %3 and depyr_code = %4")
                          .arg(sql_rule_year(context.cur_rule_year()), sql_text(program_id),
                               sql_text(context.cur_dep_id()), sql_text(context.cur_depyr_code())));
    return field_text(query, "str_ident");
}

void SubjectPage::show_subject(const QString &rel_ident)
{
    // No identity (an empty program, the empty row): nothing to ask for.
    bool found = false;
    if (!rel_ident.isEmpty()) {
        ClientDataSet &query = DM.q_abs_det;
        open_query(query, subject_query(unit_condition(context, QStringLiteral("a."))
                                            + QStringLiteral(" and c.ident = ") + sql_int(str_to_int(rel_ident)),
                                        QStringLiteral("e.college, e.dep_level, b.program_seq, c.subject_seq, "
                                                       "c.subject_must_sele")));
        found = query.RecordCount() > 0;
        if (found) {
            const QString note = field_text(query, "subject_note");
            e_rel_ident->setText(field_text(query, "rel_ident"));
            e_subj_ident->setText(field_text(query, "subj_ident"));
            e_subject_sysno->setText(field_text(query, "subject_sysno"));
            e_subject_id->setText(field_text(query, "subject_id"));
            e_subject_name->setText(field_text(query, "subject_name"));
            e_subject_engname->setText(field_text(query, "subject_engname"));
            e_subject_credit->setText(field_text(query, "subject_credit"));
            RecordEditor::set_field_text(e_subject_eptype, field_text(query, "subject_eptype"));
            RecordEditor::set_field_text(e_subject_agree_count, field_text(query, "subject_agree_count"));
            RecordEditor::set_field_text(e_subject_level, field_text(query, "subject_level"));
            RecordEditor::set_field_text(e_subject_seme, field_text(query, "subject_seme"));
            RecordEditor::set_field_text(e_subject_must, field_text(query, "subject_must_sele"));
            e_subjsel_nm->setText(n_choose_m(query));
            m_shown = {field_text(query, "unit_level"), field_text(query, "depyr_code"),
                       field_text(query, "subj_depyr_code"), field_text(query, "subject_sysno"),
                       field_text(query, "subject_name")};
            // The look-ups run on other data sets; the texts above were read first.
            const RowLookups found_texts = look_up_row(DM, query);
            e_pre_name->setText(found_texts.pre_names);
            e_subj_grp->setText(found_texts.groups);
            e_subj_use->setText(found_texts.use);
            e_subject_note->setText(note);
            det_can_edit = context.cur_unit_kind() == m_shown.unit_level;
        }
    }
    editor().shown(rel_ident, found);
    browse();
    arrange_editor_panels();
    emit subject_shown(found ? WorkContext::Subject{rel_ident, m_shown.subject_sysno, m_shown.subject_name,
                                                    m_shown.unit_level}
                             : WorkContext::Subject{});
}

void SubjectPage::lay_over_grid(QWidget *panel)
{
    m_grid_place->addWidget(panel, 0, 0);
    panel->raise();
}

void SubjectPage::clear_subject_fields()
{
    for (QLineEdit *text : {e_rel_ident, e_subj_ident, e_subject_sysno, e_subject_id, e_subject_name,
                            e_subject_engname, e_subjsel_nm, e_pre_name, e_subj_use, e_subj_grp, e_subject_note})
        text->clear();
    e_subject_credit->setText(QStringLiteral("0"));
    for (QComboBox *list : {e_subject_level, e_subject_seme, e_subject_must, e_subject_eptype})
        RecordEditor::clear_field(list);
    e_subject_agree_count->setCurrentIndex(0);
    lab_mp->clear();
    m_taken_pre_subjects = {};
}

void SubjectPage::open_subject_fields()
{
    // The pattern opens every field but the code and the agree count, which
    // only office users change.
    const bool office = context.office_user();
    e_subject_id->setReadOnly(!office);
    e_subject_id->setEnabled(office);
    e_subject_agree_count->setEnabled(office);
}

void SubjectPage::lock_subject_fields()
{
    editor().lock_fields();
    e_subject_id->setEnabled(true);
}

void SubjectPage::browse()
{
    editor().end_edit();
    e_subject_id->setEnabled(true);
}

void SubjectPage::end_subject_edit()
{
    browse();
    from_desg = false;
}

// The unit or program the edit was armed for is left: the edit ends, and the
// buttons that open pages for the shown subject go with it.
void SubjectPage::end_armed_edit()
{
    if (editor().editing())
        end_subject_edit();
    for (QWidget *button : {btn_pre_subj, btn_subject_use, btn_subject_grp})
        button->hide();
}

void SubjectPage::drop_program()
{
    end_armed_edit();
    m_program_id.clear();
    cur_program_type.clear();
    det_can_edit = false;
    clear_subject_grid();
    clear_subject_fields();
    editor().loaded = false;
    arrange_editor_panels();
}

void SubjectPage::set_program_items(const QStringList &programs)
{
    cmb_program_id->clear();
    cmb_program_id->addItems(programs);
    cmb_program_id->setCurrentIndex(-1);
    clear_subject_grid();
}

void SubjectPage::clear_placement()
{
    for (QComboBox *list : {e_subject_level, e_subject_seme, e_subject_must})
        list->setCurrentIndex(-1);
}

void SubjectPage::show_pre_names(const QString &pre_names)
{
    e_pre_name->setText(pre_names);
    btn_pre_subj->hide();
}

void SubjectPage::show_group_summary(const QString &groups)
{
    e_subj_grp->setText(groups);
}

void SubjectPage::show_use_summary(const QString &use)
{
    e_subj_use->setText(use);
}

void SubjectPage::take_over(const SubjectTakeOver &subject)
{
    det_btn_addClick();
    // 新增 may refuse with its own notice; then nothing is taken over.
    if (editor().mode() != RecordEditor::Add)
        return;
    from_desg = true;
    e_subject_id->setText(subject.subject_id);
    e_subject_name->setText(subject.subject_name);
    e_subject_engname->setText(subject.subject_engname);
    e_subject_credit->setText(subject.subject_credit);
    e_subject_note->setText(subject.subject_note);
    e_pre_name->setText(subject.pre_subjects.names);
    // Kept with the add: whatever the other pages look up meanwhile, these
    // are the prerequisites the new subject gets.
    m_taken_pre_subjects = subject.pre_subjects;
    // A subject of a "B" class is joined by its number; one of an "M" or
    // "P" class is saved as a new subject.
    if (subject.class_kind == u"B") {
        e_subject_sysno->setText(subject.subject_sysno);
        lab_mp->clear();
    } else if (subject.class_kind == u"M" || subject.class_kind == u"P") {
        lab_mp->setText(subject.class_kind);
    }
    for (QWidget *field : {e_subject_id, e_subject_name, e_subject_credit})
        RecordEditor::set_look(field, false, RecordEditor::locked_background);
    // Level, semester and required or elective are the user's for the own program.
    clear_placement();
}

// The grid shows the rules' program: reloaded when it is the chosen one,
// else that program is chosen, so that the grid and the editor never belong
// to two programs.
void SubjectPage::rules_changed(const QString &program_id)
{
    if (program_id.isEmpty())
        return;
    if (program_id == m_program_id) {
        load_subject_grid(program_id);
        return;
    }
    const int index = cmb_program_id->findText(program_id + u':', Qt::MatchStartsWith);
    if (index < 0)
        return;
    cmb_program_id->setCurrentIndex(index);
    cmb_program_idChange();
}

QString SubjectPage::typed_subject_name() const
{
    return e_subject_name->text();
}

QString SubjectPage::typed_credit() const
{
    return e_subject_credit->text();
}

void SubjectPage::show_newest_subject()
{
    show_subject(get_max_rel_ident(chosen_program_id()));
}

void SubjectPage::cmb_program_idChange()
{
    // An armed edit never outlives the program it was armed on.
    end_armed_edit();
    adg_bs_det->Clear();
    clear_subject_fields();
    p_det->show();

    const QString chosen = cmb_program_id->currentText();
    if (chosen.isEmpty()) {
        m_program_id.clear();
        emit program_chosen({});
        Dialogs::instance().notice(msg_choose_program_kind);
        return;
    }
    const QString program_id = chosen.section(u':', 0, 0);
    ClientDataSet &program = DM.q_tmp;
    open_query(program, QStringLiteral("select * from velm_dbase..rule_program_basic where program_id = %1")
                            .arg(sql_text(program_id)));
    const bool program_found = program.RecordCount() > 0;
    cur_program_type = program_found ? field_text(program, "program_type_id") : QStringLiteral("0");
    const QString unit_level = program_found ? field_text(program, "unit_level") : QString();
    // Decided here for every choice, so that no earlier program's right lingers.
    det_can_edit = program_found && unit_level == context.cur_unit_kind();
    // Whatever the pages opened for the program before hold ends here.
    m_program_id = program_id;
    emit program_chosen({program_id, chosen.section(u':', 1), cur_program_type, unit_level});

    load_subject_grid(program_id);
    if (DM.q_bs_det.RecordCount() == 0) {
        adg_bs_det->SetRowCount(2);
        Dialogs::instance().notice(QStringLiteral("目前『%1』無科目資料!!").arg(chosen));
        editor().loaded = false;
    } else {
        p_btn_det->show();
        show_subject(get_max_rel_ident(program_id));
    }

    btn_subject_use->hide();
    btn_subject_grp->hide();
    if (!context.office_user() && context.plan_control() == u"OFF")
        p_btn_det->hide();
    if (context.cur_unit_kind() == unit_kind::college && context.cur_dep_id() == category_unit && det_can_edit)
        refill_categories();
    arrange_editor_panels();
}

// The one place that shows and hides the editor's panels, each whole, with
// its caption and field: after every choice of a program, every show and
// every closing.
void SubjectPage::arrange_editor_panels()
{
    const bool college = context.cur_unit_kind() == unit_kind::college;
    const bool basic = cur_program_type == basic_program_type;
    if (college && context.cur_dep_id() == category_unit && det_can_edit) {
        panel_subj_eptype->show();
        panel_subj_grp->hide();
        panel_subj_use->setVisible(basic);
    } else {
        panel_subj_use->setVisible(college && basic);
        panel_subj_grp->setVisible(!basic);
        panel_subj_eptype->hide();
    }
}

void SubjectPage::refill_categories()
{
    ClientDataSet &query = DM.q_tmp;
    open_query(query, QStringLiteral("select program_name from velm_dbase..rule_program_basic "
                                     "where dep_id = 'TH__' and rule_year = %1")
                          .arg(sql_rule_year(context.cur_rule_year())));
    // The shown category stays, also when the new list does not hold it.
    const QString shown_category = e_subject_eptype->currentText();
    const QSignalBlocker quiet(e_subject_eptype);
    e_subject_eptype->clear();
    for (query.First(); !query.Eof(); query.Next())
        e_subject_eptype->addItem(field_text(query, "program_name"));
    RecordEditor::set_field_text(e_subject_eptype, shown_category);
}

void SubjectPage::adg_bs_detClickCell(int row, int)
{
    if (row < 1 || !editor().check_grid_click())
        return;
    show_subject(adg_bs_det->Cells(col_rel_ident, row));
    if (!editor().loaded || context.office_user())
        return;
    if (context.cur_unit_kind() != m_shown.unit_level) {
        Dialogs::instance().notice(QStringLiteral("此筆資料只有『%1』才有權限修改、刪除!!").arg(m_shown.unit_level));
        det_can_edit = false;
    }
}

void SubjectPage::det_btn_addClick()
{
    lab_mp->clear();
    if (cmb_program_id->currentText().isEmpty()) {
        Dialogs::instance().notice(msg_choose_program);
        return;
    }
    from_desg = false;
    if (!context.office_user() && !det_can_edit) {
        Dialogs::instance().notice(msg_college_only_add);
        return;
    }
    clear_subject_fields();
    emit subject_shown({}); // the editor holds the new subject, none stored yet
    editor().start_add();
    open_subject_fields();
    for (QWidget *button : {btn_pre_subj, btn_subject_use, btn_subject_grp})
        button->hide();
    // Typing starts in the first field the user may write: the code is the office's.
    (e_subject_id->isReadOnly() ? e_subject_name : e_subject_id)->setFocus();
}

void SubjectPage::det_btn_updClick()
{
    if (!editor().check_loaded_for_update())
        return;
    if (!det_can_edit) {
        Dialogs::instance().notice(msg_college_only_change);
        return;
    }
    det_edit_sysno = e_subject_sysno->text();
    editor().start_update(e_rel_ident->text());
    open_subject_fields();
    Label51->show();
    e_pre_name->show();
    btn_pre_subj->show();
    btn_subject_grp->show();
    btn_subject_use->setVisible(context.cur_unit_kind() == unit_kind::college
                                && cur_program_type == basic_program_type);
    apply_update_rights();
}

void SubjectPage::apply_update_rights()
{
    const bool owns = m_shown.depyr_code == m_shown.subj_depyr_code;
    if (context.office_user()) {
        for (QWidget *field : {e_subject_id, e_subject_name, e_subject_engname, e_subject_credit})
            set_open(field, true);
        e_subject_engname->setFocus();
        return;
    }
    if (!AllTrim(e_subject_id->text()).isEmpty()) {
        // Offered already: the code and credits stay as the office set them.
        Dialogs::instance().notice(Dialogs::lines({
            QStringLiteral("此科目已開過課，科目代碼、學分欄位不得修改，若要修改，請洽課務組!!"),
            QStringLiteral("其餘欄位可自行修改!!"),
        }));
        set_open(e_subject_id, false);
        set_open(e_subject_credit, false);
        set_open(e_subject_name, true);
        set_open(e_subject_engname, true);
        det_owner = owns;
    } else if (owns) {
        det_owner = true;
        for (QWidget *field : {e_subject_name, e_subject_engname, e_subject_credit})
            set_open(field, true);
        RecordEditor::set_look(e_subject_id, false, Qt::white);
        e_subject_id->setEnabled(false);
    } else {
        det_owner = false;
        const QString owner_name =
            lookups::get_degree_name(DM, context.cur_rule_year(), m_shown.subj_depyr_code).value_or(QString());
        Dialogs::instance().notice(
            QStringLiteral("此科目有多系所共同使用(overlap)，科目代碼、科目名稱、學分三欄位由『%1』有維護權，"
                           "其餘欄位皆可自行修改，有任何問題，請參考overlap資料或洽課務組!!")
                .arg(owner_name));
        for (QWidget *field : {e_subject_id, e_subject_name, e_subject_credit})
            set_open(field, false);
        set_open(e_subject_engname, true);
    }
    // The subject row stays as its maintaining unit keeps it: what would
    // not be written is not offered.
    if (!det_owner) {
        for (QWidget *field : {static_cast<QWidget *>(e_subject_name), static_cast<QWidget *>(e_subject_engname),
                               static_cast<QWidget *>(e_subject_eptype)})
            set_open(field, false);
    }
}

void SubjectPage::det_btn_delClick()
{
    if (!editor().check_loaded_for_delete())
        return;
    if (!context.office_user() && !det_can_edit) {
        Dialogs::instance().notice(msg_college_only_change);
        return;
    }
    det_edit_sysno = m_shown.subject_sysno;
    if (refuse_delete_when_held())
        return;
    det_owner = m_shown.depyr_code == m_shown.subj_depyr_code;
    editor().arm_delete(e_rel_ident->text(), m_shown.subject_name);
}

// The rows that keep a program subject: a subject rule of this unit, a
// required use or a group assignment of any unit. The first one found refuses.
bool SubjectPage::refuse_delete_when_held()
{
    const QString program_id = chosen_program_id();
    const QString sysno = sql_text(det_edit_sysno);
    const QString program = sql_text(program_id);
    struct Holder {
        ClientDataSet &data_set;
        QString statement;
        const char *held;
        const char *remove_first;
    };
    const Holder holders[] = {
        {DM.q_relation,
         QStringLiteral("select * from velm_dbase..rule_subject_selmas a left join velm_dbase..rule_subject_seldet b "
                        "on a.subject_selmas_id = b.subject_selmas_id where b.subject_sysno = %1 "
                        "and a.program_id = %2 and %3")
             .arg(sysno, program, unit_condition(context, QStringLiteral("a."))),
         "科目n選m已維護『", "請先刪除科目n選m『"},
        {DM.q_tmp,
         QStringLiteral("select * from velm_dbase..rule_program_subject_use where subject_sysno = %1 "
                        "and program_id = %2")
             .arg(sysno, program),
         "基礎科目適用系所科目必修已維護『", "請先刪除基礎科目適用系所科目必修『"},
        {DM.q_tmp,
         QStringLiteral("select * from velm_dbase..rule_program_subject_group where subject_sysno = %1 "
                        "and program_id = %2")
             .arg(sysno, program),
         "課程/學群科目組合已維護『", "請先刪除課程/學群科目組合『"},
    };
    const QString name = m_shown.subject_name;
    for (const Holder &holder : holders) {
        open_query(holder.data_set, holder.statement);
        if (holder.data_set.RecordCount() == 0)
            continue;
        Dialogs::instance().notice(Dialogs::lines({
            QString::fromUtf8(holder.held) + name + QStringLiteral("』資料，不可刪除!!"),
            QStringLiteral("若想刪除『") + name + QStringLiteral("』，"),
            QString::fromUtf8(holder.remove_first) + name + QStringLiteral("』的相關資料!!"),
        }));
        return true;
    }
    return false;
}

bool SubjectPage::basic_program() const
{
    return cur_program_type == basic_program_type;
}

bool SubjectPage::college_basic_program() const
{
    return context.cur_unit_kind() == unit_kind::college && basic_program();
}

void SubjectPage::det_btn_clsClick()
{
    editor().cancel(
        [this] {
            clear_subject_fields();
            show_newest_subject();
        },
        [this](const QString &key) { show_subject(key); });
    end_armed_edit();
    end_subject_edit();
}

void SubjectPage::btn_det_upClick()
{
    editor().move_shown_row(*adg_bs_det, -1, col_first_moved, col_last);
}

void SubjectPage::btn_det_downClick()
{
    editor().move_shown_row(*adg_bs_det, +1, col_first_moved, col_last);
}

void SubjectPage::btn_det_saveClick()
{
    if (!editor().check_loaded_for_move())
        return;
    const QString program_id = chosen_program_id();
    // Row r takes the order r × 10; the classes that adopted a college's
    // basic program give their copy of each subject the same order. Every
    // update is composed before the first is sent.
    WholeWrite order;
    WholeWrite copies;
    const bool composed = order.compose([&](WholeWrite &statements) {
        for (int row = 1; row < adg_bs_det->RowCount(); ++row)
            statements.add(DM.q_tmp, QStringLiteral("update velm_dbase..rule_program_relation with (rowlock) "
                                                    "set subject_seq = %1 where ident = %2")
                                         .arg(sql_int(row * 10),
                                              sql_int(str_to_int(adg_bs_det->Cells(col_rel_ident, row)))));
    }) && (!college_basic_program() || copies.compose([&](WholeWrite &statements) {
        for (int row = 1; row < adg_bs_det->RowCount(); ++row)
            statements.add(DM.q_tmp,
                QStringLiteral("update velm_dbase..rule_program_relation with (rowlock) set subject_seq = %1 "
                               "where ident in (select b.ident from velm_dbase..rule_program_relation b "
                               "inner join velm_dbase..rule_college_use a "
                               "on a.program_id = b.program_id and a.depyr_code = b.depyr_code "
                               "where a.rule_year = %2 and a.program_id = %3 and b.subject_sysno = %4)")
                    .arg(sql_int(row * 10), sql_rule_year(context.cur_rule_year()), sql_text(program_id),
                         sql_text(adg_bs_det->Cells(col_subject_sysno, row))));
    }));
    if (!composed)
        return;
    order.send(reorder_pause);
    load_subject_grid(program_id);
    copies.send(reorder_pause);
    Dialogs::instance().notice(record_editor_msg::order_saved);
}
