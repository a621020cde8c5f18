#include "workspace/subjects/year_curriculum_panel.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "core/input_screen.h"
#include "core/sql_literal.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "core/text_trim.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/common/lookups.h"
#include "workspace/common/unit_sql.h"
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

const char *const grid_headers[YearCurriculumPanel::column_count] = {
    "系所", "學程", "科目代碼", "科名稱", "英文名稱", "學分數", "先修科目", "備註", "學程代號", "科目系統號",
    "rel_ident", "subj_ident", "系代碼",
};

// The code of a "code:name" item; empty when the text has no ":".
QString code_before_colon(const QString &text)
{
    const qsizetype colon = text.indexOf(u':');
    return colon < 0 ? QString() : text.left(colon);
}

// A box as wide as its usual items, so that the row does not jump as the
// boxes are refilled.
QComboBox *make_box(const QString &name, bool editable, int shown_chars, QWidget *parent)
{
    auto *box = make_field<QComboBox>(name, parent);
    box->setEditable(editable);
    box->setInsertPolicy(QComboBox::NoInsert);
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
    adg_desg->SetRowCount(2);
    adg_desg->SetFixedColors(face::yellow, face::green);
    adg_desg->SetNormalFontColor(Qt::blue);
    for (int col = shown_columns; col < column_count; ++col)
        adg_desg->table()->setColumnHidden(col, true);

    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(Panel21);
    rows->addWidget(adg_desg, 1);

    connect_guarded(cmb_frdep, &QComboBox::activated, this, &YearCurriculumPanel::cmb_frdepChange);
    connect_guarded(cmb_frdep->lineEdit(), &QLineEdit::textEdited, this, &YearCurriculumPanel::cmb_frdepChange);
    connect_guarded(cmb_class, &QComboBox::activated, this, &YearCurriculumPanel::cmb_classChange);
    connect_guarded(cmb_desg_program, &QComboBox::activated, this,
                       &YearCurriculumPanel::cmb_desg_programChange);
    connect_guarded(cmb_desg_program->lineEdit(), &QLineEdit::textEdited, this,
                       &YearCurriculumPanel::cmb_desg_programChange);
    connect_guarded(ColorButton7, &QAbstractButton::clicked, this, &YearCurriculumPanel::ColorButton7Click);
    connect_guarded(ColorButton8, &QAbstractButton::clicked, this, &YearCurriculumPanel::ColorButton8Click);
    connect_guarded(adg_desg, &StringGrid::DblClickCell, this, &YearCurriculumPanel::adg_desgDblClickCell);
    hide();
}

QString YearCurriculumPanel::class_code() const
{
    return cmb_class->currentData(class_code_role).toString();
}

QString YearCurriculumPanel::class_kind() const
{
    const QString text = cmb_class->currentText();
    return text.size() < 2 ? QString() : text.mid(text.size() - 2, 1);
}

void YearCurriculumPanel::clear_grid()
{
    adg_desg->Clear();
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
    clear_grid();
    clear_boxes();
    fill_departments();
    show();
}

// Colleges with a class of type "B" and departments with any class.
void YearCurriculumPanel::fill_departments()
{
    const QString year = sql_rule_year(context.cur_rule_year());
    ClientDataSet &query = DM.q1;
    open_query(query,
        QStringLiteral(
            "select b.DEPYR_CODE, b.DEP_NAME from "
            "(select a.DEPYR_CODE from ACADEMIC..tbZT_DEPYEAR a (nolock) where a.YEAR = %1 and a.D_TYPE = 'C' "
            "and a.DEPYR_ID in (select c.PARENT from ACADEMIC..tbZT_DEPYEAR c (nolock) where c.D_TYPE = 'B') "
            "union select a.DEPYR_CODE from ACADEMIC..tbZT_DEPYEAR a (nolock) where a.YEAR = %1 and a.D_TYPE = 'D' "
            "and a.DEPYR_ID in (select c.PARENT from ACADEMIC..tbZT_DEPYEAR c (nolock))) u "
            "inner join ACADEMIC..tbZT_DEPYEAR b (nolock) on b.DEPYR_CODE = u.DEPYR_CODE "
            "order by b.DEPYR_ID")
            .arg(year));
    const QSignalBlocker quiet(cmb_frdep);
    for (query.First(); !query.Eof(); query.Next())
        cmb_frdep->addItem(AllTrim(field_text(query, "DEPYR_CODE")) + u':' + AllTrim(field_text(query, "DEP_NAME")));
    cmb_frdep->setCurrentIndex(-1);
}

void YearCurriculumPanel::cmb_frdepChange()
{
    {
        const QSignalBlocker quiet(cmb_class);
        cmb_class->clear();
    }
    clear_grid();
    const QString text = cmb_frdep->currentText();
    if (!text.contains(u':'))
        return;
    const QString code = code_before_colon(text);
    // The chain unit a, department b, class c; a college offers its classes
    // of type "B", a department all its classes, and a class of type "G" is
    // found under a "B", "M" or "P" unit of the same four-character family.
    const QString chain = QStringLiteral(
        "select c.DEPYR_CODE, c.DEP_NAME, c.D_TYPE from ACADEMIC..tbZT_DEPYEAR a (nolock) "
        "inner join ACADEMIC..tbZT_DEPYEAR b (nolock) on b.PARENT = a.DEPYR_ID "
        "inner join ACADEMIC..tbZT_DEPYEAR c (nolock) on c.PARENT = b.DEPYR_ID "
        "where b.YEAR = %1 and ");
    const QString year = sql_rule_year(context.cur_rule_year());
    ClientDataSet &query = DM.q_tmp;
    open_query(query,
        chain.arg(year) + QStringLiteral("b.D_TYPE = 'C' and b.DEPYR_CODE = %1 and c.D_TYPE = 'B' union ")
                              .arg(sql_text(code))
            + chain.arg(year) + QStringLiteral("b.D_TYPE = 'D' and b.DEPYR_CODE = %1 union ").arg(sql_text(code))
            + chain.arg(year)
            + QStringLiteral("b.D_TYPE in ('B', 'M', 'P') and left(b.DEPYR_CODE, 4) = %1 and c.D_TYPE = 'G'")
                  .arg(sql_text(code.left(4))));
    const QSignalBlocker quiet(cmb_class);
    for (query.First(); !query.Eof(); query.Next()) {
        const QString class_code = field_text(query, "DEPYR_CODE");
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
    if (!cmb_class->currentText().contains(u':'))
        return;
    // One item per program the class holds; the program rules are not
    // joined, so a program in several rules is offered once.
    ClientDataSet &query = DM.q_tmp;
    open_query(query,
        QStringLiteral("select a.program_id, b.program_name from %1 "
                       "left join velm_dbase..rule_program_basic b (nolock) "
                       "on a.rule_year = b.rule_year and a.program_id = b.program_id "
                       "left join velm_dbase..sub_class d (nolock) on a.dep_id = d.class_id "
                       "where a.rule_year = %2 and a.depyr_code = %3 "
                       "order by d.college, d.dep_level, a.dep_id, b.program_seq")
            .arg(unit_program_set(), sql_rule_year(context.cur_rule_year()), sql_text(class_code())));
    const QSignalBlocker quiet(cmb_desg_program);
    for (query.First(); !query.Eof(); query.Next())
        cmb_desg_program->addItem(field_text(query, "program_id") + u':' + field_text(query, "program_name"));
    cmb_desg_program->setCurrentIndex(-1);
}

void YearCurriculumPanel::cmb_desg_programChange()
{
    clear_grid();
}

void YearCurriculumPanel::ColorButton7Click()
{
    const QString typed_name = e_qsubj->text();
    if (DM.check_sql_word(typed_name)) {
        Dialogs::instance().notice(sql_alert_msg);
        return;
    }
    if (AllTrim(cmb_frdep->currentText()).isEmpty()) {
        Dialogs::instance().notice(QStringLiteral("請點選系所!!"));
        return;
    }
    if (AllTrim(cmb_class->currentText()).isEmpty()) {
        Dialogs::instance().notice(QStringLiteral("請點選學制!!"));
        return;
    }

    QString conditions = QStringLiteral("a.rule_year = %1 and a.depyr_code = %2")
                             .arg(sql_rule_year(context.cur_rule_year()), sql_text(class_code()));
    if (!cmb_desg_program->currentText().isEmpty())
        conditions += QStringLiteral(" and a.program_id = %1")
                          .arg(sql_text(code_before_colon(cmb_desg_program->currentText())));
    // The typed text keeps its LIKE wildcards: "%" in it matches any run.
    if (!typed_name.isEmpty())
        conditions += QStringLiteral(" and d.subject_name like %1").arg(sql_text(u'%' + typed_name + u'%'));

    ClientDataSet &query = DM.q_tmp;
    open_query(query,
        QStringLiteral("select f.DEP_NAME + e.DEP_NAME as holder_name, b.program_name, d.subject_id, "
                       "d.subject_name, d.subject_engname, d.subject_credit, a.depyr_code, a.program_id, "
                       "c.subject_sysno, a.dep_id, a.rule_year, c.subject_note, c.ident as rel_ident, "
                       "b.ident as subj_ident "
                       "from %1 "
                       "left join velm_dbase..rule_program_basic b (nolock) "
                       "on a.rule_year = b.rule_year and a.program_id = b.program_id "
                       "left join velm_dbase..rule_program_relation c (nolock) on a.rule_year = c.rule_year "
                       "and a.dep_id = c.dep_id and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
                       "left join velm_dbase..rule_subject d (nolock) "
                       "on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
                       "left join ACADEMIC..tbZT_DEPYEAR e (nolock) on a.depyr_code = e.DEPYR_CODE "
                       "left join ACADEMIC..tbZT_DEPYEAR f (nolock) on e.PARENT = f.DEPYR_ID "
                       "where %2 "
                       "order by e.dep_level, a.dep_id, b.program_seq, c.subject_seq, c.subject_must_sele")
            .arg(unit_program_set(), conditions));

    clear_grid();
    adg_desg->SetRowCount(query.RecordCount() + 1);
    for (int col = 0; col < column_count; ++col)
        adg_desg->SetCells(col, 0, QString::fromUtf8(grid_headers[col]));
    int row = 1;
    for (query.First(); !query.Eof(); query.Next(), ++row) {
        const QString rule_year = field_text(query, "rule_year");
        const QString dep_id = field_text(query, "dep_id");
        const QString program_id = field_text(query, "program_id");
        const QString subject_sysno = field_text(query, "subject_sysno");
        const QString pre_names =
            lookups::get_pre_subjects(DM, rule_year, dep_id, field_text(query, "depyr_code"), program_id, subject_sysno)
                .names;
        const QString credit = field_text(query, "subject_credit");
        const QString cells[column_count] = {
            AllTrim(field_text(query, "holder_name")),
            AllTrim(field_text(query, "program_name")),
            AllTrim(field_text(query, "subject_id")),
            AllTrim(field_text(query, "subject_name")),
            AllTrim(field_text(query, "subject_engname")),
            credit.isEmpty() ? QStringLiteral("0") : credit,
            pre_names,
            field_text(query, "subject_note"),
            program_id,
            subject_sysno,
            field_text(query, "rel_ident"),
            field_text(query, "subj_ident"),
            dep_id,
        };
        for (int col = 0; col < column_count; ++col)
            adg_desg->SetCells(col, row, cells[col]);
    }
    adg_desg->AutoSizeColumns();
}

void YearCurriculumPanel::adg_desgDblClickCell(int row, int)
{
    if (row < 1)
        return;
    const auto cell = [&](Column col) { return adg_desg->Cells(col, row); };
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
    const QSignalBlocker quiet(cmb_desg_program);
    cmb_desg_program->clear();
    cmb_desg_program->addItems(programs);
    cmb_desg_program->setCurrentIndex(-1);
}

void YearCurriculumPanel::ColorButton8Click()
{
    e_qsubj->clear();
    clear_grid();
    clear_boxes();
    hide();
}
