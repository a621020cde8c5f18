#pragma once
#include "reports/page_model.h"
#include "workspace/common/rule_definition_texts.h"

#include <QString>

#include <functional>

class TDM;
class WorkContext;

// 列印學程總表: the program plan of the current unit and year, composed
// from the unit's lists and the rule definition as the page shows it,
// stored in the print table and read back, laid out for the preview.
class OverviewPrint {
public:
    OverviewPrint(const WorkContext &context, TDM &dm);

    // The rule definition as its page shows it at the moment of printing.
    std::function<RuleDefinitionTexts()> rule_definition;

    // Everything up to the preview: the statements, the store, the
    // read-back and the layout. No pages when nothing was stored.
    report::PageModel prepare();

private:
    QString print_date();
    QString store_and_read_back(const QStringList &lines);

    const WorkContext &context;
    TDM &DM;
};
