#include "workspace/subjects/subject_page.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "text/number_text.h"
#include "statements/subject_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "text/text_trim.h"
#include "core/unit_kind.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/common/enter_key_filter.h"
#include "workspace/common/grid_fill.h"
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

#include <algorithm>

namespace {

const QStringList grid_headers = {
    QStringLiteral("科目序號"), QStringLiteral("科目代碼"), QStringLiteral("科目名稱"), QStringLiteral("科目英文名稱"),
    QStringLiteral("學分數"), QStringLiteral("年級"), QStringLiteral("學期"), QStringLiteral("必選修"),
    QStringLiteral("科目N選M"), QStringLiteral("先修科目"), QStringLiteral("課群學群"),
    QStringLiteral("基礎必修科目適用系所"), QStringLiteral("課程分類"), QStringLiteral("備註"),
    QStringLiteral("rel流水號"), QStringLiteral("sub流水號"), QStringLiteral("科目系統號"), QStringLiteral("科目分類"),
};
constexpr int col_rel_ident = 14;
constexpr int col_subject_sysno = 16;

const QString msg_choose_program_kind = QStringLiteral("請點選『學程分類』!!");
const QString msg_choose_program = QStringLiteral("請點選學程!!");
// A reload of the program lists no longer lists the program an edit was armed on.
const QString msg_program_gone = QStringLiteral("目前『%1』已不存在，編緝中的資料未存檔!!");
const QString msg_programs_unread = QStringLiteral("學程資料讀取失敗，『%1』編緝中的資料未存檔!!");
const QString msg_college_only_add = QStringLiteral("此筆資料只有『院』才有權限新增!!");
const QString msg_college_only_change = QStringLiteral("此筆資料只有『院』才有權限修改!!");
const QString category_unit = QStringLiteral("CE__");
const QString basic_program_type = QStringLiteral("1");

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

SubjectPage::SubjectPage(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("subject_page"));
    build_program_bar();
    build_buttons();
    build_fields();
    build_panels();
    lay_out();
    build_editor();
    connect_handlers();
}

// Program choice, reorder bar and grid.
void SubjectPage::build_program_bar()
{
    cmb_program_id = make_field<QComboBox>(QStringLiteral("cmb_program_id"), this);
    cmb_program_id->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    btn_det_up = make_button(QStringLiteral("btn_det_up"), QStringLiteral("上移"), face::yellow, this);
    btn_det_down = make_button(QStringLiteral("btn_det_down"), QStringLiteral("下移&N"), face::yellow, this);
    btn_det_save = make_button(QStringLiteral("btn_det_save"), QStringLiteral("移動儲存&V"), face::yellow, this);
    adg_bs_det = make_field<StringGrid>(QStringLiteral("adg_bs_det"), this);
    adg_bs_det->SetColCount(grid_headers.size());
    adg_bs_det->SetRowCount(2);
    adg_bs_det->SetFixedColors(face::yellow, face::green);
    adg_bs_det->SetNormalFontColor(Qt::blue);
}

void SubjectPage::build_buttons()
{
    p_det = make_field<QWidget>(QStringLiteral("p_det"), this);
    p_btn_det = make_field<QWidget>(QStringLiteral("p_btn_det"), p_det);
    p_bs_det = make_field<QWidget>(QStringLiteral("p_bs_det"), p_det);

    std::tie(det_btn_add, det_btn_upd, det_btn_del, det_btn_sure, det_btn_cls) =
        make_edit_buttons(QStringLiteral("det_btn_"), p_btn_det).tied();
    btn_desg = make_button(QStringLiteral("btn_desg"), QStringLiteral("該學年課規"), face::yellow, p_btn_det);
    btn_voerlap = make_button(QStringLiteral("btn_voerlap"), QStringLiteral("查詢同課同名科目"), face::yellow, p_btn_det);
}

// Editor fields, created in tab order.
void SubjectPage::build_fields()
{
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
}

// The panels the chosen program decides, each a caption and a field.
void SubjectPage::build_panels()
{
    QWidget *const fields_parent = p_bs_det;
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
}

// Bar, grid, then the buttons and the editor.
void SubjectPage::lay_out()
{
    auto *top_bar = make_bar({make_label(QStringLiteral("學程"), this), cmb_program_id, btn_det_up, btn_det_down,
                              btn_det_save});
    auto *button_bar = make_bar({det_btn_add, det_btn_upd, det_btn_del, det_btn_sure, det_btn_cls, btn_desg,
                                 btn_voerlap});
    button_bar->setContentsMargins(0, 0, 0, 0);
    p_btn_det->setLayout(button_bar);

    auto *fields = new QGridLayout(p_bs_det);
    fields->setContentsMargins(0, 0, 0, 0);
    place_fields(fields,
                 {
                     {QStringLiteral("科目代碼"), e_subject_id, 0, 1},
                     {QStringLiteral("科目名稱"), e_subject_name, 0, 3, 3},
                     {QStringLiteral("科目系統號"), e_subject_sysno, 0, 7},
                     {{}, e_subj_ident, 0, 8},
                     {{}, e_rel_ident, 0, 9},
                     {QStringLiteral("（科目名稱如有更改，請保留原科目代碼，並於備註欄註明原科目名稱）"), nullptr, 1, 2, 6},
                     {QStringLiteral("科目英文名稱"), e_subject_engname, 2, 1, 5},
                     {QStringLiteral("學分數"), e_subject_credit, 2, 7},
                     {QStringLiteral("年級"), e_subject_level, 3, 1},
                     {QStringLiteral("學期"), e_subject_seme, 3, 3},
                     {QStringLiteral("必選修"), e_subject_must, 3, 5},
                     {QStringLiteral(" 認列次數"), e_subject_agree_count, 3, 7},
                     {QStringLiteral("備  註"), e_subject_note, 4, 1, 5},
                     {QStringLiteral("科目N選M"), e_subjsel_nm, 4, 7},
                     {{}, Label51, 5, 0},
                     {{}, e_pre_name, 5, 1, 5},
                     {{}, btn_pre_subj, 5, 6},
                     // One row for the panels the program decides: the groups or
                     // the required use (never both) on the left, the category
                     // on the right.
                     {{}, panel_subj_grp, 6, 0, 6},
                     {{}, panel_subj_use, 6, 0, 6},
                     {{}, panel_subj_eptype, 6, 6, 2},
                 },
                 p_bs_det);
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
}

void SubjectPage::build_editor()
{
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
        },
        static_cast<RecordPage *>(this));
    m_editor->follow_in_grid(adg_bs_det, col_rel_ident);
    m_editor->end_edit();
    arrange_editor_panels(PanelsFor::ProgramChoice);
}

void SubjectPage::connect_handlers()
{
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
    open_query(query, subject_grid_statement(current_unit(context), program_id));
    fill_grid(*adg_bs_det, grid_headers, query, [this](const ClientDataSet &row, int) {
        const RowLookups found = look_up_row(DM, row);
        return QStringList{
            field_text(row, "subject_seq"),
            field_text(row, "subject_id"),
            field_text(row, "subject_name"),
            field_text(row, "subject_engname"),
            field_text(row, "subject_credit"),
            field_text(row, "subject_level"),
            field_text(row, "subject_seme"),
            field_text(row, "subject_must_sele"),
            n_choose_m(row),
            found.pre_names,
            found.groups,
            found.use,
            field_text(row, "program_id"),
            field_text(row, "subject_note"),
            field_text(row, "rel_ident"),
            field_text(row, "subj_ident"),
            field_text(row, "subject_sysno"),
            field_text(row, "subject_eptype"),
        };
    });
}

void SubjectPage::clear_subject_grid()
{
    adg_bs_det->Clear();
    adg_bs_det->SetRowCount(2);
}

QString SubjectPage::get_max_rel_ident(const QString &program_id)
{
    ClientDataSet &query = DM.q_abs_det;
    open_query(query, newest_program_subject_statement(current_unit(context), program_id));
    return field_text(query, "str_ident");
}

void SubjectPage::show_subject(const QString &rel_ident)
{
    // No identity (an empty program, the empty row): nothing to ask for.
    bool found = false;
    if (!rel_ident.isEmpty()) {
        ClientDataSet &query = DM.q_abs_det;
        open_query(query, program_subject_statement(current_unit(context), rel_ident));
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

// The code field, which the rights of an edit may have disabled, is
// enabled again with the locked look.
void SubjectPage::edit_ended()
{
    e_subject_id->setEnabled(true);
}

void SubjectPage::end_subject_edit()
{
    editor().end_edit();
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
    arrange_editor_panels(PanelsFor::ProgramChoice);
}

bool SubjectPage::set_program_items(const QStringList &programs, bool read)
{
    const QString chosen = cmb_program_id->currentText();
    const QString chosen_item = m_program_id + u':';
    const auto listed = std::find_if(programs.begin(), programs.end(),
                                     [&](const QString &program) { return program.startsWith(chosen_item); });
    const bool kept = !m_program_id.isEmpty() && listed != programs.end();
    cmb_program_id->clear();
    cmb_program_id->addItems(programs);
    cmb_program_id->setCurrentIndex(kept ? int(listed - programs.begin()) : -1);
    if (kept) {
        load_subject_grid(m_program_id);
        emit program_read_again(take_program(m_program_id, listed->section(u':', 1), m_panels_for));
        return true;
    }
    clear_subject_grid();
    if (editor().editing()) {
        end_armed_edit();
        Dialogs::instance().notice((read ? msg_program_gone : msg_programs_unread).arg(chosen));
    }
    return false;
}

void SubjectPage::program_fields_cleared()
{
    // What an armed 新增 or 修改 holds stays whole until its own 確定 or 取消.
    if (!editor().editing())
        clear_placement();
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

void SubjectPage::forget_taken_class_kind()
{
    lab_mp->clear();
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
    // Whatever the pages opened for the program before hold ends here.
    emit program_chosen(take_program(program_id, chosen.section(u':', 1), PanelsFor::ProgramChoice));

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
}

// Everything read at the choice of a program is read here, from its row as
// stored now: its type, the right to change its subjects, the category list
// and the editor's panels. A reload of the program lists that keeps the
// program comes here too, so that a save on the program tab (another type,
// another name) is what the next 確定 writes by, an armed edit's included.
WorkContext::Program SubjectPage::take_program(const QString &program_id, const QString &program_name,
                                               PanelsFor panels)
{
    ClientDataSet &row = DM.q_tmp;
    open_query(row, program_row_statement(program_id));
    const bool found = row.RecordCount() > 0;
    cur_program_type = found ? field_text(row, "program_type_id") : QStringLiteral("0");
    const QString unit_level = found ? field_text(row, "unit_level") : QString();
    // Decided for every choice, so that no earlier program's right lingers.
    det_can_edit = found && unit_level == context.cur_unit_kind();
    m_program_id = program_id;
    if (context.cur_unit_kind() == unit_kind::college && context.cur_dep_id() == category_unit && det_can_edit)
        refill_categories();
    arrange_editor_panels(panels);
    // 必修適用系所 stays offered, and an armed 修改 offers it, for a college's basic program only.
    const bool use_offered = editor().mode() == RecordEditor::Update || !btn_subject_use->isHidden();
    btn_subject_use->setVisible(use_offered && college_basic_program());
    return {program_id, program_name, cur_program_type, unit_level};
}

// The one place that shows and hides the editor's panels, each whole, with
// its caption and field: after every choice of a program and every closing.
// Showing a subject leaves them as they are.
void SubjectPage::arrange_editor_panels(PanelsFor occasion)
{
    m_panels_for = occasion;
    const bool college = context.cur_unit_kind() == unit_kind::college;
    const bool basic = cur_program_type == basic_program_type;
    panel_subj_use->setVisible(college && basic);
    if (occasion == PanelsFor::Closing) {
        // Groups are assigned after a save in every college; the category
        // panel stays as the choice of the program left it.
        panel_subj_grp->setVisible(!basic);
        return;
    }
    const bool category_college = college && context.cur_dep_id() == category_unit && det_can_edit;
    panel_subj_eptype->setVisible(category_college);
    panel_subj_grp->setVisible(!basic && !category_college);
}

void SubjectPage::refill_categories()
{
    ClientDataSet &query = DM.q_tmp;
    open_query(query, subject_categories_statement(context.cur_rule_year()));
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
    struct Holder {
        ClientDataSet &data_set;
        SubjectHolders holders;
        const char *held;
        const char *remove_first;
    };
    const Holder holders[] = {
        {DM.q_relation, SubjectHolders::rules, "科目n選m已維護『", "請先刪除科目n選m『"},
        {DM.q_tmp, SubjectHolders::required_use, "基礎科目適用系所科目必修已維護『", "請先刪除基礎科目適用系所科目必修『"},
        {DM.q_tmp, SubjectHolders::groups, "課程/學群科目組合已維護『", "請先刪除課程/學群科目組合『"},
    };
    const UnitOfYear unit = current_unit(context);
    const QString program_id = chosen_program_id();
    const QString name = m_shown.subject_name;
    for (const Holder &holder : holders) {
        open_query(holder.data_set, subject_holders_statement(holder.holders, unit, program_id, det_edit_sysno));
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
    editor().cancel();
}

// After 取消 the buttons that open pages for the shown subject go, and a
// take-over from the year curriculum is over.
void SubjectPage::edit_cancelled()
{
    for (QWidget *button : {btn_pre_subj, btn_subject_use, btn_subject_grp})
        button->hide();
    from_desg = false;
}

void SubjectPage::btn_det_upClick()
{
    editor().move_up();
}

void SubjectPage::btn_det_downClick()
{
    editor().move_down();
}

// Row r takes the order r × 10; the classes that adopted a college's basic
// program give their copy of each subject the same order, once the grid shows
// the stored order.
void SubjectPage::btn_det_saveClick()
{
    if (!editor().check_loaded_for_move())
        return;
    const QString program_id = chosen_program_id();
    WholeWrite order;
    WholeWrite copies;
    const bool composed =
        editor().compose_order(order, DM.q_tmp,
                               [](int seq, const QString &rel_ident) { return subject_order_statement(rel_ident, seq); })
        && (!college_basic_program() || editor().compose_rows(copies, DM.q_tmp, [&](int row) {
               return copies_order_statement(context.cur_rule_year(), program_id,
                                             adg_bs_det->Cells(col_subject_sysno, row), row * 10);
           }));
    if (!composed)
        return;
    order.send(RecordEditor::reorder_pause);
    load_subject_grid(program_id);
    copies.send(RecordEditor::reorder_pause);
    Dialogs::instance().notice(record_editor_msg::order_saved);
}
