#pragma once
#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace report {

// An export that was not written. what() is the notice for the user, in
// UTF-8: it names the file and why it was not written.
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString notice() const { return QString::fromUtf8(what()); }
};

// Raises the ExportError of a file not written, with why.
[[noreturn]] void refuse_export(const QString &path, const QString &reason);

// Writes the bytes of an export to a temporary file beside `path` and moves
// it over `path` only when every byte is on disk; on any failure (no room,
// no right to write, a folder of that name) an earlier file stays as it was
// and ExportError is raised.
void write_export_file(const QString &path, const QByteArray &bytes);

} // namespace report
