#pragma once
#include "reports/page_model.h"
#include "reports/report_data.h"

#include <QString>
#include <QStringList>

namespace report {

// The texts the overview sets on its template at each print.
struct OverviewTitle {
    QString organisation; // Memo7
    QString subtitle;     // Memo1
    QString date;         // Memo20, as the server writes it (yy/mm/dd)
};

// The overview's pages: one framed row per line of the print table (column
// prt_memo), one box per page with its top and bottom rules, filler rows
// down to the foot of the last page, the signature labels and the page
// number on every page. Empty lines at the end that do not fit on the last
// page with text are left out, so no page shows an empty box alone.
PageModel lay_out_overview(const OverviewTitle &title, const ReportData &lines);

// The plan lines as the print table stores them and the rows print them:
// each in its stored form (overview_stored_line), then cut so that each
// piece fits one print row in the print font. The pieces of a line follow
// each other in order and, with the spaces at their breaks, make its
// stored form.
QStringList stored_overview_lines(const QStringList &lines);

// The width a stored line may take in a print row, mm.
double overview_line_width();

} // namespace report
