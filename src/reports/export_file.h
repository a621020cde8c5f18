#pragma once
#include <QByteArray>
#include <QString>

namespace report {

// Writes the bytes of an export whole; raises std::runtime_error when the
// file cannot be written.
void write_export_file(const QString &path, const QByteArray &bytes);

} // namespace report
