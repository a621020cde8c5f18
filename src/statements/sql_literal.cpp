/*
 * Turns values into T-SQL literals: texts are quoted with each single quote doubled, numbers are
 * written in decimal, and non-finite doubles throw before any statement exists.
 */
#include "statements/sql_literal.h"
#include "text/number_text.h"
#include "wire/value_text.h"

#include <cmath>
#include <stdexcept>

QString sql_text(const QString &text)
{
    QString doubled = text;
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
    return wire::float_text(value);
}

QString escape_sql_text(const QString &text)
{
    QString escaped = text;
    escaped.replace(u':', u'：');
    return escaped;
}

QString sql_rule_year(const QString &rule_year)
{
    return sql_int(str_to_int(rule_year));
}
