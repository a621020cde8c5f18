#pragma once
#include <QDateTime>
#include <QString>

// Values travel as text: integers in decimal, floats in the shortest form
// that reads back the same ("20", "2.5"), dates as yyyy-mm-dd hh:mm:ss.zzz.
namespace wire {

QString integer_text(qint64 value);
QString float_text(double value);
QString datetime_text(const QDateTime &value);

} // namespace wire
