/*
 * Checks and converts typed numbers: full-width digits are mapped to ASCII, then each parser trims
 * spaces, requires the whole text to match its pattern and to convert, and throws ConversionError
 * otherwise. credit_value filters with a stricter pattern before calling str_to_float.
 */
#include "text/number_text.h"

#include "text/text_trim.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

QString half_width_digits(const QString &text)
{
    QString converted = text;
    for (QChar &c : converted) {
        // Full-width digits run in order from "０", so "３" becomes '0' + 3, that is '3'.
        if (c >= u'０' && c <= u'９')
            c = QChar(u'0' + (c.unicode() - u'０'));
    }
    return converted;
}

int str_to_int(const QString &text)
{
    static const QRegularExpression integer(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    const QString number = AllTrim(text);
    bool in_range = false;
    const qlonglong value = number.toLongLong(&in_range);
    // The value is read as qlonglong and then range-checked against int, so "3000000000" converts
    // but still throws.
    if (!integer.match(number).hasMatch() || !in_range || value < std::numeric_limits<int>::min()
        || value > std::numeric_limits<int>::max())
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return static_cast<int>(value);
}

double str_to_float(const QString &text)
{
    static const QRegularExpression decimal(
        QStringLiteral("\\A[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\z"));
    const QString number = AllTrim(text);
    bool converted = false;
    const double value = number.toDouble(&converted);
    // The finite check rejects any infinite result, such as one from a huge exponent.
    if (!decimal.match(number).hasMatch() || !converted || !std::isfinite(value))
        throw ConversionError(
            QStringLiteral("'%1' is not a valid floating point value").arg(text).toStdString());
    return value;
}

std::optional<double> credit_value(const QString &typed)
{
    static const QRegularExpression credit(QStringLiteral("^ *([0-9]+\\.?[0-9]*|\\.[0-9]+) *$"));
    const QString digits = half_width_digits(typed);
    // This pattern allows no sign or exponent, so "-1" and "1e2" give empty instead of an
    // exception, while " ３.5 " passes and yields 3.5.
    if (!credit.match(digits).hasMatch())
        return std::nullopt;
    return str_to_float(digits);
}
