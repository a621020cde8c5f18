#pragma once
#include "reports/page_model.h"
#include "reports/report_data.h"
#include "reports/report_template.h"
#include "reports/text_measure.h"

#include <functional>
#include <optional>
#include <vector>

namespace report {

// Lays a template and its rows out into pages. The hooks stand in for the
// report scripts: they may set texts and visibility of template objects.
//
// Order: the report title and page header open page 1; per row, before_row
// runs once (its texts are kept for that row), then a group header where the
// group key changes to a non-empty value, then the row; after the last row
// the footer (which may split), after_rows (which may print child bands),
// the summary; then, with the page total known, before_page_footer, the page
// header and the page footer of every page.
//
// No page holds frames alone: blank rows at the end of the data (blank_row)
// that do not fit on the page are left out, and a footer whose part beyond
// the page holds no text ends at the foot of the page.
class ReportLayout {
public:
    ReportLayout(ReportTemplate &report, const ReportData &data);

    std::function<void(ReportLayout &, int row)> before_row;
    std::function<void(ReportLayout &)> after_rows;
    std::function<void(ReportLayout &, int page, int pages)> before_page_footer;
    // Whether a row prints no text, only its frames; none are blank when unset.
    std::function<bool(int row)> blank_row;

    PageModel run();

    // For the hooks while the body is laid out.
    double free_space() const; // mm left above the page footer
    int page_number() const { return static_cast<int>(m_model.pages.size()); }
    void print_child(); // the child band, now

private:
    struct Laid {
        double height = 0;
        std::vector<Item> items; // rects relative to the band top
    };

    Laid resolve(const Band &band, int row);
    QString expand(const QString &text, int row) const;
    const Laid &data_row(int row);
    void place(const Laid &laid);
    void place_splitting(Laid laid);
    void place_group(int first_row);
    void new_page();
    double body_bottom() const;
    double fresh_page_space() const;
    int first_of_blank_tail() const;
    void finish_pages();

    ReportTemplate &m_report;
    const ReportData &m_data;
    TextMeasure m_measure;
    PageModel m_model;
    std::vector<std::optional<Laid>> m_rows; // each row resolved once
    std::vector<double> m_header_top;        // per page
    std::vector<size_t> m_header_index;      // per page: where the page header's items go
    double m_cursor = 0;
    bool m_page_has_body = false;
    int m_page_number = 0; // while finishing: the page whose header or footer is resolved
};

// One call for the common case.
PageModel prepare(ReportTemplate &report, const ReportData &data,
                  std::function<void(ReportLayout &, int row)> before_row = {},
                  std::function<void(ReportLayout &, int page, int pages)> before_page_footer = {});

} // namespace report
