/*
 * Writes values as T-SQL literal text: quoted strings with doubled quotes, integers in decimal,
 * and finite doubles through to_chars; a separate helper swaps colons for a full-width colon.
 */
#include "core/sql_literal.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

QString sql_text(const QString &text)
{
    QString doubled = text;
    // Each quote is doubled before wrapping, so it's becomes 'it''s'.
    doubled.replace(u'\'', QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

QString sql_int(qint64 value)
{
    return QString::number(value);
}

QString sql_number(double value)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("A number that is not finite cannot be written into a statement.");
    // to_chars is locale-independent and round-trips; plain digits read best
    // in the usual range, as SQL Server prints them.
    const double magnitude = std::fabs(value);
    // The fixed format is used for 0 and for 1e-6 <= |v| < 1e21, so 0.5 gives 0.5; outside that
    // range it is scientific, so 1e25 gives 1e+25.
    const auto format = (magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21))
        ? std::chars_format::fixed
        : std::chars_format::scientific;
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString escape_sql_text(const QString &text)
{
    QString escaped = text;
    // Every ASCII colon becomes U+FF1A, so the result holds no ':' at all.
    escaped.replace(u':', u'：');
    return escaped;
}
