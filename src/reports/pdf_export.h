#pragma once
#include "reports/page_model.h"

#include <QString>

namespace report {

// Writes the model as a PDF with its fonts embedded. Raises
// std::runtime_error when the file cannot be written.
void export_pdf(const PageModel &model, const QString &path, const QString &title = {});

} // namespace report
