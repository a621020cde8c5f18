#pragma once
#include "reports/report_template.h"

// The template of the program detail report (列印學程明細): A4 portrait,
// margins 20/5/10/20 mm (left, right, top, bottom), a title block, column
// heads on every page, a header per subject rule, one stretching row per
// subject, the notes, and signatures in the page footer.
report::ReportTemplate make_frxReport1();

// The printable width of frxReport1, mm.
inline constexpr double frxReport1_width = 185;
