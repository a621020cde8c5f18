#pragma once
#include "reports/page_model.h"
#include "reports/pdf_text_map.h"

class QPainter;
class QPagedPaintDevice;

namespace report {

// Draws one page with the painter's origin at the paper's top left corner,
// on a device of that many dots per inch. Each line is shaped for the
// painter's device and drawn as glyph runs; with `drawn`, the text of every
// glyph drawn is added to it, run by run.
void paint_page(QPainter &painter, const Page &page, double dpi, DrawnText *drawn = nullptr);

// Draws every page of the model on a paged device (PDF writer, printer, the
// preview's printer), a new device page before each page after the first.
void paint_pages(QPainter &painter, QPagedPaintDevice &device, const PageModel &model, DrawnText *drawn = nullptr);

} // namespace report
