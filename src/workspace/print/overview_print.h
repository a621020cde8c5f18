#pragma once
#include "reports/page_model.h"

#include <QString>

class TDM;
class Tf_kestrova;

// The overview's lists of a department: its required programs, own and
// used; its own electives, the members of its program rule first.
QString overview_required_statement(int rule_year, const QString &dep_id, const QString &depyr_code);
QString overview_electives_statement(int rule_year, const QString &dep_id, const QString &depyr_code);

// 列印學程總表: the program plan of the current unit and year, composed
// from the unit's lists and the rule definition as the page shows it,
// stored in the print table and read back, laid out for the preview.
class OverviewPrint {
public:
    explicit OverviewPrint(Tf_kestrova &window);

    // Everything up to the preview: the statements, the store, the
    // read-back and the layout. No pages when nothing was stored.
    report::PageModel prepare();

private:
    QString print_date();
    QString store_and_read_back(const QStringList &lines);

    Tf_kestrova &f_kestrova;
    TDM &DM;
};
