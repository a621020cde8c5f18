/*
 * Renders a page model into an in-memory PDF at the layout resolution, with pages exactly the
 * model's paper size and no margins. It then adds a text map so the embedded glyphs read back as
 * the text that was drawn.
 */
#include "reports/pdf_export.h"
#include "reports/export_file.h"
#include "reports/page_painter.h"
#include "reports/pdf_text_map.h"
#include "reports/text_measure.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

namespace report {

QByteArray pdf_document(const PageModel &model, const QString &title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    DrawnText drawn;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(layout_dpi);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Kestrova"));
        writer.setPageLayout(QPageLayout(QPageSize(model.paper, QPageSize::Millimeter), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer))
            throw std::runtime_error("the PDF writer does not start");
        paint_pages(painter, writer, model, &drawn);
        if (!painter.end())
            throw std::runtime_error("the PDF writer does not finish");
    }
    return with_drawn_text_map(buffer.data(), drawn);
}

void export_pdf(const PageModel &model, const QString &path, const QString &title)
{
    QByteArray pdf;
    try {
        pdf = pdf_document(model, title);
    } catch (const std::runtime_error &error) {
        refuse_export(path, QStringLiteral("無法產生PDF（") + QString::fromUtf8(error.what()) + QStringLiteral("）。"));
    }
    write_export_file(path, pdf);
}

} // namespace report
