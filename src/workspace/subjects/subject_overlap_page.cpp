#include "workspace/subjects/subject_overlap_page.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "core/number_text.h"
#include "core/sql_literal.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "core/text_trim.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/common/lookups.h"
#include "workspace/common/tab_pages.h"
#include "workspace/common/unit_sql.h"
#include "workspace/common/widget_factory.h"
#include "workspace/common/work_context.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const char *const grid_headers[SubjectOverlapPage::grid_columns] = {
    "科目系統號", "系所", "學程", "科目代碼", "科目名稱", "學分數", "年級", "學期", "必選修", "先修科目", "流水號",
};

const QString msg_credit_not_number = QStringLiteral("『學分數』須為數字，請確認!!");

} // namespace

SubjectOverlapPage::SubjectOverlapPage(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), DM(dm)
{
    setObjectName(QStringLiteral("subject_overlap_page"));

    GroupBox8 = new QGroupBox(QStringLiteral("顯示已存在線上同課同名資料；系所紅色代表維護單位"), this);
    GroupBox8->setObjectName(QStringLiteral("GroupBox8"));
    adg_overlap = make_field<StringGrid>(QStringLiteral("adg_overlap"), GroupBox8);
    adg_overlap->SetColCount(grid_columns);
    adg_overlap->SetRowCount(2);
    adg_overlap->SetFixedColors(face::yellow, face::green);
    adg_overlap->SetNormalFontColor(Qt::blue);
    (new QVBoxLayout(GroupBox8))->addWidget(adg_overlap);

    Panel28 = make_field<QWidget>(QStringLiteral("Panel28"), this);
    ColorButton22 = make_button(QStringLiteral("ColorButton22"), QStringLiteral("回科目明細畫面"), face::yellow, Panel28);
    auto *buttons = new QHBoxLayout(Panel28);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(ColorButton22);
    buttons->addStretch(1);

    auto *rows = new QVBoxLayout(this);
    rows->addWidget(GroupBox8, 1);
    rows->addWidget(Panel28);
    m_tab = parent;

    connect_guarded(ColorButton22, &QAbstractButton::clicked, this,
                                 &SubjectOverlapPage::ColorButton22Click);
}

void SubjectOverlapPage::btn_voerlapClick(const QString &typed_name, const QString &typed_credit)
{
    const QString subject_name = AllTrim(typed_name);
    const std::optional<double> credit = credit_value(AllTrim(typed_credit));
    if (!credit) {
        Dialogs::instance().notice(msg_credit_not_number);
        return;
    }
    activate_tab(m_tab);

    // Every program row of a class ("B", or "G" under a "B") that holds a
    // subject of this name and credit, whoever maintains the subject.
    ClientDataSet &query = DM.q_subj;
    open_query(query,
        QStringLiteral(
            "select c.subject_sysno, a.dep_id, d.dep_id as priv_dep, b.program_name, d.subject_id, d.subject_name, "
            "d.subject_credit, c.subject_level, c.subject_seme, c.subject_must_sele, a.depyr_code, a.program_id, "
            "a.rule_year, c.ident "
            "from %4 "
            "left join velm_dbase..rule_program_basic b on a.rule_year = b.rule_year and a.program_id = b.program_id "
            "left join velm_dbase..rule_program_relation c on a.rule_year = c.rule_year and a.dep_id = c.dep_id "
            "and a.depyr_code = c.depyr_code and a.program_id = c.program_id "
            "left join velm_dbase..rule_subject d on c.rule_year = d.rule_year and c.subject_sysno = d.subject_sysno "
            "left join ACADEMIC..tbZT_DEPYEAR e on e.DEPYR_CODE = a.depyr_code "
            "inner join ACADEMIC..tbZT_DEPYEAR f on e.PARENT = f.DEPYR_ID "
            "where a.rule_year = %1 and (e.D_TYPE = 'B' or (e.D_TYPE = 'G' and f.D_TYPE = 'B')) "
            "and d.subject_name = %2 and d.subject_credit = %3 "
            "order by e.dep_level, a.dep_id, a.depyr_code, b.program_seq, c.subject_seq, c.subject_must_sele")
            .arg(sql_rule_year(context.cur_rule_year()), sql_text(subject_name), sql_number(*credit),
                 unit_program_set()));

    adg_overlap->Clear();
    adg_overlap->SetRowCount(query.RecordCount() + 1);
    for (int col = 0; col < grid_columns; ++col)
        adg_overlap->SetCells(col, 0, QString::fromUtf8(grid_headers[col]));
    int row = 1;
    for (query.First(); !query.Eof(); query.Next(), ++row) {
        const QString dep_id = field_text(query, "dep_id");
        const QString subject_sysno = field_text(query, "subject_sysno");
        const QString credit_text = field_text(query, "subject_credit");
        const QString pre_names = lookups::get_pre_subjects(DM, field_text(query, "rule_year"), dep_id,
                                                            field_text(query, "depyr_code"),
                                                            field_text(query, "program_id"), subject_sysno)
                                      .names;
        const QString cells[grid_columns] = {
            subject_sysno,
            dep_id,
            field_text(query, "program_name"),
            field_text(query, "subject_id"),
            field_text(query, "subject_name"),
            credit_text == u"0" ? QString() : credit_text,
            field_text(query, "subject_level"),
            field_text(query, "subject_seme"),
            field_text(query, "subject_must_sele"),
            pre_names,
            field_text(query, "ident"),
        };
        for (int col = 0; col < grid_columns; ++col)
            adg_overlap->SetCells(col, row, cells[col]);
        // Red marks the holder that maintains the subject.
        if (dep_id == field_text(query, "priv_dep"))
            adg_overlap->SetFontColor(col_dep_id, row, Qt::red);
    }
    adg_overlap->AutoSizeColumns();
}

void SubjectOverlapPage::ColorButton22Click()
{
    emit left();
    hide_tab(m_tab);
}
