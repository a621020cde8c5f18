/*
 * Maps each export format to how the preview offers it, and sends a page model to the PDF, HTML or
 * RTF writer.
 */
#include "reports/report_export.h"
#include "reports/html_export.h"
#include "reports/pdf_export.h"
#include "reports/rtf_export.h"

namespace report {

const ExportKind &export_kind(ExportFormat format)
{
    static const ExportKind kinds[] = {
        {QStringLiteral("匯出PDF"), QStringLiteral("PDF (*.pdf)"), QStringLiteral(".pdf")},
        {QStringLiteral("匯出HTML"), QStringLiteral("HTML (*.html *.htm)"), QStringLiteral(".html")},
        {QStringLiteral("匯出RTF"), QStringLiteral("RTF (*.rtf)"), QStringLiteral(".rtf")},
    };
    // The enum value indexes the array, so its entries must stay in the order Pdf, Html, Rtf.
    return kinds[static_cast<int>(format)];
}

void export_report(const PageModel &model, ExportFormat format, const QString &path, const QString &title)
{
    switch (format) {
    case ExportFormat::Pdf:
        export_pdf(model, path, title);
        return;
    case ExportFormat::Html:
        export_html(model, path, title);
        return;
    case ExportFormat::Rtf:
        // The RTF writer is given no title.
        export_rtf(model, path);
        return;
    }
}

} // namespace report
