#include "reports/pdf_export.h"
#include "reports/page_painter.h"
#include "reports/text_measure.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

namespace report {

void export_pdf(const PageModel &model, const QString &path, const QString &title)
{
    QPdfWriter writer(path);
    writer.setResolution(layout_dpi);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Kestrova"));
    writer.setPageLayout(QPageLayout(QPageSize(model.paper, QPageSize::Millimeter), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error("cannot write " + path.toStdString());
    paint_pages(painter, writer, model);
    painter.end();
}

} // namespace report
