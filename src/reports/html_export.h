#pragma once
#include "reports/page_model.h"

#include <QString>

namespace report {

// The model as one HTML document, UTF-8: a sheet per page and one
// absolutely positioned block per item, in mm.
QString html_document(const PageModel &model, const QString &title = {});

// Writes html_document to a file; raises ExportError when it cannot.
void export_html(const PageModel &model, const QString &path, const QString &title = {});

} // namespace report
