#pragma once
#include "reports/page_model.h"

#include <QString>

namespace report {

enum class ExportFormat { Pdf, Html, Rtf };

// How the preview offers a format: its action and dialog caption, the
// file dialog's filter and the suffix of the proposed name.
struct ExportKind {
    QString caption;
    QString filter;
    QString suffix;
};

const ExportKind &export_kind(ExportFormat format);

// Writes the model in that format; raises ExportError when the file cannot
// be written, an earlier file then left as it was.
void export_report(const PageModel &model, ExportFormat format, const QString &path, const QString &title);

} // namespace report
