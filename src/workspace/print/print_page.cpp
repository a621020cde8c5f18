/*
 * Builds the 報表 tab: an olive bar holding the overview button, the program chooser and the detail
 * button, plus a hidden notice field. Each button prepares a report::PageModel and passes it, with
 * a title and an export file stem, to show_preview. The preview is skipped when the detail print
 * yields nothing or the overview has no pages. The constructor binds detail_report's subject
 * look-ups to dm so it can query per subject while printing.
 */
#include "workspace/print/print_page.h"
#include "core/handler_guard.h"
#include "core/tdm.h"
#include "reports/export_name.h"
#include "reports/report_preview.h"
#include "widgets/color_button.h"
#include "workspace/common/lookups.h"
#include "workspace/common/widget_factory.h"
#include "workspace/common/work_context.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>

namespace {

// The bar colour; it is painted only because Panel7 fills its background.
const QColor olive(128, 128, 0);
const QString overview_title = QStringLiteral("列印學程總表");
const QString detail_title = QStringLiteral("列印學程明細");
constexpr int program_chooser_width = 320;

} // namespace

// Both reports are built on the same dm and context. The callbacks assigned below must be in place
// before either button is clicked.
PrintPage::PrintPage(const WorkContext &context, TDM &dm, QWidget *parent)
    : QWidget(parent), context(context), detail_report(dm), overview_print(context, dm)
{
    setObjectName(QStringLiteral("print_page"));
    auto *rows = new QVBoxLayout(this);

    Panel7 = new QWidget(this);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    // Without auto-fill, the Window colour set in the palette would not be painted.
    Panel7->setAutoFillBackground(true);
    QPalette palette = Panel7->palette();
    palette.setColor(QPalette::Window, olive);
    Panel7->setPalette(palette);
    auto *bar = new QHBoxLayout(Panel7);
    ColorButton19 = make_button(QStringLiteral("ColorButton19"), overview_title, face::yellow, Panel7);
    bar->addWidget(ColorButton19);
    Label31 = make_label(QStringLiteral("學程明細"), Panel7);
    bar->addWidget(Label31);
    cmb_bs_prt = make_field<QComboBox>(QStringLiteral("cmb_bs_prt"), Panel7);
    cmb_bs_prt->setMinimumWidth(program_chooser_width);
    bar->addWidget(cmb_bs_prt);
    ColorButton18 = make_button(QStringLiteral("ColorButton18"), detail_title, face::yellow, Panel7);
    bar->addWidget(ColorButton18);
    bar->addStretch(1);
    rows->addWidget(Panel7);
    show1 = make_field<QLineEdit>(QStringLiteral("show1"), this);
    show1->setReadOnly(true);
    show1->hide();
    rows->addWidget(show1);
    rows->addStretch(1);

    detail_report.get_pre_subjects = [&dm](const QString &rule_year, const QString &dep_id, const QString &depyr_code,
                                           const QString &program_id, const QString &subject_sysno) {
        // Only the names of the prerequisite look-up reach the detail report.
        return lookups::get_pre_subjects(dm, rule_year, dep_id, depyr_code, program_id, subject_sysno).names;
    };
    // dm is bound as the first argument, and the report's own arguments are forwarded after it.
    detail_report.get_subject_groups = std::bind_front(&lookups::get_subject_groups, std::ref(dm));
    // The default preview is modal over the top-level window. The member can be replaced, so a
    // test can record calls instead.
    show_preview = [this](const report::PageModel &model, const QString &title, const QString &file_stem) {
        ReportPreview::show_modal(model, title, file_stem, window());
    };
    connect_guarded(ColorButton18, &QAbstractButton::clicked, this, &PrintPage::ColorButton18Click);
    connect_guarded(ColorButton19, &QAbstractButton::clicked, this, &PrintPage::ColorButton19Click);
}

DetailReportUnit PrintPage::current_unit() const
{
    const WorkContext::Unit &unit = context.unit();
    return {unit.rule_year,  unit.dep_id,          unit.depyr_code, unit.unit_kind, unit.s1_class,
            unit.college_name, unit.department_name, unit.class_name, unit.d_type};
}

void PrintPage::set_program_items(const QStringList &programs)
{
    cmb_bs_prt->clear();
    cmb_bs_prt->addItems(programs);
    // Index -1 leaves no program chosen, so currentText stays empty until the user picks one.
    cmb_bs_prt->setCurrentIndex(-1);
}

// The unit is named as a department's detail report names its planning unit.
QString PrintPage::export_file_stem(const QString &report_title, const QString &program_name) const
{
    const DetailReportUnit unit = current_unit();
    return report::export_file_stem(report_title, unit.rule_year, planning_unit(QString(), unit), program_name);
}

void PrintPage::ColorButton18Click()
{
    const QString chosen = cmb_bs_prt->currentText();
    if (const std::optional<report::PageModel> model = detail_report.print(chosen, current_unit())) {
        // Takes the text after the first ':'. "P01:Data" gives "Data"; text with no ':' gives
        // indexOf -1, so mid(0) returns all of it.
        const QString program_name = chosen.mid(chosen.indexOf(u':') + 1);
        show_preview(*model, program_name, export_file_stem(detail_title, program_name));
    }
}

void PrintPage::ColorButton19Click()
{
    const report::PageModel model = overview_print.prepare();
    // An empty model means prepare already showed its notice, so no preview opens.
    if (!model.pages.empty())
        show_preview(model, overview_title, export_file_stem(overview_title));
}
