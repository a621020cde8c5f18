#include "wire/value_text.h"

#include <QLocale>

namespace wire {

QString integer_text(qint64 value)
{
    return QString::number(value);
}

QString float_text(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString datetime_text(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

} // namespace wire
