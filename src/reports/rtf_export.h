#pragma once
#include "reports/page_model.h"

#include <QByteArray>
#include <QString>

namespace report {

// The model as RTF: a section per page and one positioned frame per item,
// in reading order (top to bottom, left to right). Non-ASCII text is written
// as \uN escapes, so the file itself is plain ASCII.
QByteArray rtf_document(const PageModel &model);

// Writes rtf_document to a file; raises ExportError when it cannot.
void export_rtf(const PageModel &model, const QString &path);

// A text as RTF body text: the control characters \ { } escaped, every
// character outside printable ASCII as \uN? (N a signed 16-bit unit).
QByteArray rtf_text(const QString &text);

} // namespace report
