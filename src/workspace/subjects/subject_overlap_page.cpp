/*
 * Shows where a subject of a given name and credit already stands in the rule year's class
 * programs. The constructor builds an eleven-column grid inside a group box with a single back
 * button, and takes its parent widget as the tab page it shows and hides. btn_voerlapClick parses
 * the credit, brings the tab forward, runs one query on DM.q_subj and fills one grid row per
 * result, looking up each row's prerequisite names and painting the unit cell red where the row's
 * unit is the subject's maintainer. ColorButton22Click announces the return and hides the tab
 * again.
 */
#include "workspace/subjects/subject_overlap_page.h"
#include "core/dialogs.h"
#include "core/handler_guard.h"
#include "text/number_text.h"
#include "statements/curriculum_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "text/text_trim.h"
#include "widgets/color_button.h"
#include "widgets/string_grid.h"
#include "workspace/common/lookups.h"
#include "workspace/common/tab_pages.h"
#include "workspace/common/grid_fill.h"
#include "workspace/common/widget_factory.h"
#include "workspace/common/work_context.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QStringList grid_headers = {
    QStringLiteral("科目系統號"), QStringLiteral("系所"), QStringLiteral("學程"), QStringLiteral("科目代碼"),
    QStringLiteral("科目名稱"), QStringLiteral("學分數"), QStringLiteral("年級"), QStringLiteral("學期"),
    QStringLiteral("必選修"), QStringLiteral("先修科目"), QStringLiteral("流水號"),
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
    // grid_columns matches the eleven entries of grid_headers; col_dep_id 1 is the 系所 column that
    // can turn red.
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
    // The parent passed in is the tab page itself: activate_tab and hide_tab act on it.
    m_tab = parent;

    connect_guarded(ColorButton22, &QAbstractButton::clicked, this,
                                 &SubjectOverlapPage::ColorButton22Click);
}

void SubjectOverlapPage::btn_voerlapClick(const QString &typed_name, const QString &typed_credit)
{
    const QString subject_name = AllTrim(typed_name);
    // The credit is parsed before the tab is activated, so a credit that is no number leaves the
    // tabs as they were and sends no query.
    const std::optional<double> credit = credit_value(AllTrim(typed_credit));
    if (!credit) {
        Dialogs::instance().notice(msg_credit_not_number);
        return;
    }
    activate_tab(m_tab);

    // Every program row of a class ("B", or "G" under a "B") that holds a
    // subject of this name and credit, whoever maintains the subject.
    ClientDataSet &query = DM.q_subj;
    open_query(query, same_subject_statement(context.cur_rule_year(), subject_name, *credit));

    fill_grid(*adg_overlap, grid_headers, query, [this](const ClientDataSet &row, int grid_row) {
        // dep_id is read once and used both as the shown unit and for the red comparison with
        // priv_dep.
        const QString dep_id = field_text(row, "dep_id");
        const QString subject_sysno = field_text(row, "subject_sysno");
        const QString credit_text = field_text(row, "subject_credit");
        const QString pre_names = lookups::get_pre_subjects(DM, field_text(row, "rule_year"), dep_id,
                                                            field_text(row, "depyr_code"),
                                                            field_text(row, "program_id"), subject_sysno)
                                      .names;
        // Red marks the holder that maintains the subject.
        if (dep_id == field_text(row, "priv_dep"))
            adg_overlap->SetFontColor(col_dep_id, grid_row, Qt::red);
        return QStringList{
            subject_sysno,
            dep_id,
            field_text(row, "program_name"),
            field_text(row, "subject_id"),
            field_text(row, "subject_name"),
            credit_text == u"0" ? QString() : credit_text,
            field_text(row, "subject_level"),
            field_text(row, "subject_seme"),
            field_text(row, "subject_must_sele"),
            pre_names,
            field_text(row, "ident"),
        };
    });
}

void SubjectOverlapPage::ColorButton22Click()
{
    // left is emitted before the tab is hidden, so its receivers run while this page is still the
    // active tab.
    emit left();
    hide_tab(m_tab);
}
