#include "wire/value_text.h"

#include <charconv>
#include <cmath>

namespace wire {

QString integer_text(qint64 value)
{
    return QString::number(value);
}

QString float_text(double value)
{
    // to_chars is locale-independent and round-trips; plain digits in the
    // usual range (100000, not 1e+05), as SQL Server prints them.
    const double magnitude = std::fabs(value);
    const auto format = (magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21))
        ? std::chars_format::fixed
        : std::chars_format::scientific;
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString datetime_text(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

} // namespace wire
