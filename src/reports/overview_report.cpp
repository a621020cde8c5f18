#include "reports/overview_report.h"
#include "reports/overview_lines.h"
#include "reports/report_layout.h"
#include "reports/report_template.h"
#include "reports/text_measure.h"
#include "reports/units.h"
#include "text/text_trim.h"

namespace report {

namespace {

constexpr double row_height = 6; // mm
constexpr double epsilon = 1e-6;
// The page rules of the box, in 1/96 inch of free space above the page footer.
constexpr double bottom_rule_above = 15;
constexpr double bottom_rule_below = 45;
constexpr double filler_while_above = 40;

const FontSpec title_font{QStringLiteral("標楷體"), 21};
const FontSpec date_font{QStringLiteral("新細明體"), 9};
const FontSpec line_font{QStringLiteral("細明體"), 13};
const FontSpec footer_font{QStringLiteral("細明體"), 13};
const FontSpec page_number_font{QStringLiteral("Arial"), 13};

ReportTemplate overview_template()
{
    ReportTemplate report;
    report.page.left = 10;
    report.page.right = 5;
    report.page.top = 10;
    report.page.bottom = 10;
    const double width = report.page.printable_width();
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;

    Band &title = report.add_band(BandKind::ReportTitle, QStringLiteral("ReportTitle1"), 15);
    title.add({.name = QStringLiteral("Memo7"), .rect = {0, 0, 193, 8}, .font = title_font, .align = centred});
    title.add({.name = QStringLiteral("Memo1"), .rect = {0, 7, 194, 8}, .font = title_font, .align = centred});
    title.add({.name = QStringLiteral("lab_prt_data"), .rect = {161, 1, 17, 4}, .font = date_font,
               .align = Qt::AlignRight | Qt::AlignVCenter});
    title.add({.name = QStringLiteral("Memo20"), .rect = {178.5, 1, 15, 4}, .font = date_font});

    Band &master = report.add_band(BandKind::MasterData, QStringLiteral("MasterData1"), row_height);
    master.add({.name = QStringLiteral("frxDBDataset3prt_memo"), .rect = {0, 0, width, row_height},
                .text = QStringLiteral(" [prt_memo]"), .expand = true, .font = line_font,
                .frame = FrameLeft | FrameRight});
    master.add({.name = QStringLiteral("Memo6"), .rect = {0, 0, width, row_height}, .frame = FrameTop});
    master.add({.name = QStringLiteral("Memo5"), .rect = {0, 0, width, row_height}, .frame = FrameBottom,
                .visible = false});

    Band &child = report.add_band(BandKind::Child, QStringLiteral("Child1"), row_height);
    child.add({.name = QStringLiteral("Memo2"), .rect = {0, 0, width, row_height}, .frame = FrameLeft | FrameRight});
    child.add({.name = QStringLiteral("Memo4"), .rect = {0, 0, width, row_height}, .frame = FrameBottom});

    report.add_band(BandKind::Summary, QStringLiteral("ReportSummary1"), 0);

    Band &footer = report.add_band(BandKind::PageFooter, QStringLiteral("PageFooter1"), 6);
    footer.add({.name = QStringLiteral("Memo16"), .rect = {8, 0.5, 25, 5}, .text = QStringLiteral("系所主管："),
                .font = footer_font});
    footer.add({.name = QStringLiteral("Memo3"), .rect = {84, 0.5, 20, 5}, .text = QStringLiteral("[#page]"),
                .expand = true, .font = page_number_font});
    footer.add({.name = QStringLiteral("Memo17"), .rect = {141.3, 0.5, 26, 5}, .text = QStringLiteral("院　　長："),
                .font = footer_font});
    return report;
}

// The body's height on a page: what a row that starts a page has above the footer.
double fresh_page_space(const ReportTemplate &report)
{
    return report.page.paper.height() - report.page.top - report.page.bottom
        - report.band(BandKind::PageFooter)->height;
}

} // namespace

double overview_line_width()
{
    // The row's text: one space, then the line, inside the cell's padding.
    TextMeasure measure;
    const double row_width = 210 - 10 - 5;
    return row_width - 2 * text_padding_x - measure.width(QStringLiteral(" "), line_font);
}

// Wrapped after the colons widen, so no stored line is wider than its row.
QStringList stored_overview_lines(const QStringList &lines)
{
    TextMeasure measure;
    const double width = overview_line_width();
    QStringList pieces;
    for (const QString &line : lines)
        for (const QString &piece : measure.wrap(overview_stored_line(line), line_font, width, true))
            pieces << AllTrim(piece); // the colons widened before the wrap
    return pieces;
}

PageModel lay_out_overview(const OverviewTitle &title, const ReportData &lines)
{
    ReportTemplate report = overview_template();
    report.find(QStringLiteral("Memo7")).text = title.organisation;
    report.find(QStringLiteral("Memo1")).text = title.subtitle;
    report.find(QStringLiteral("lab_prt_data")).text = QStringLiteral("列印日期：");
    report.find(QStringLiteral("Memo20")).text = title.date;

    TextObject &top_rule = report.find(QStringLiteral("Memo6"));
    TextObject &bottom_rule = report.find(QStringLiteral("Memo5"));
    TextObject &filler_rule = report.find(QStringLiteral("Memo4"));
    const double page_space = fresh_page_space(report);
    const int last_row = lines.row_count() - 1;

    ReportLayout layout(report, lines);
    // The plan ends with empty lines; where they do not fit, the box closes
    // on the page with the last text instead of running onto a page alone.
    layout.blank_row = [&lines](int row) { return lines.field(row, QStringLiteral("prt_memo")).trimmed().isEmpty(); };
    // Decided on the page where the row prints: a row that does not fit the
    // space left starts the next page.
    layout.before_row = [&](ReportLayout &l, int row) {
        double space = l.free_space();
        const bool starts_page = row == 0 || space < row_height - epsilon;
        if (row > 0 && starts_page)
            space = page_space;
        const double space_px = px96_from_mm(space);
        const double after_px = px96_from_mm(space - row_height);
        top_rule.visible = starts_page;
        // The last row that fits closes the page's box; so does the last row
        // of the report when no filler row follows to close it.
        bottom_rule.visible = (space_px > bottom_rule_above && space_px < bottom_rule_below)
            || (row == last_row && after_px <= filler_while_above);
    };
    layout.after_rows = [&](ReportLayout &l) {
        if (last_row < 0)
            return;
        while (px96_from_mm(l.free_space()) > filler_while_above) {
            filler_rule.visible = px96_from_mm(l.free_space() - row_height) <= filler_while_above;
            l.print_child();
        }
    };
    return layout.run();
}

} // namespace report
