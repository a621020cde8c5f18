#pragma once
#include "reports/page_model.h"

#include <QByteArray>
#include <QString>

namespace report {

// The model as a PDF with its fonts embedded, whose text reads as the text
// drawn (copy, search, pdftotext).
QByteArray pdf_document(const PageModel &model, const QString &title = {});

// Writes pdf_document to a file; raises ExportError when it cannot.
void export_pdf(const PageModel &model, const QString &path, const QString &title = {});

} // namespace report
