#pragma once
#include "reports/page_model.h"

class QPainter;
class QPagedPaintDevice;

namespace report {

// Draws one page with the painter's origin at the paper's top left corner,
// on a device of that many dots per inch.
void paint_page(QPainter &painter, const Page &page, double dpi);

// Draws every page of the model on a paged device (PDF writer, printer, the
// preview's printer), a new device page before each page after the first.
void paint_pages(QPainter &painter, QPagedPaintDevice &device, const PageModel &model);

} // namespace report
