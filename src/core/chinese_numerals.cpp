#include "core/chinese_numerals.h"

#include <cmath>
#include <stdexcept>

namespace {

const QString digit_chars = QStringLiteral("零一二三四五六七八九");
const QString zero_char = QStringLiteral("零");
const QString position_units[] = {QString(), QStringLiteral("十"), QStringLiteral("百"), QStringLiteral("千")};
const QString group_names[] = {QString(), QStringLiteral("萬"), QStringLiteral("億"), QStringLiteral("兆")};
constexpr int max_integer_digits = 16; // up to the 兆 group

QChar digit_char(QChar digit)
{
    return digit_chars.at(digit.unicode() - u'0');
}

// The shortest decimal text of at most 15 significant digits, "." as point and
// no exponent; the sign is left off. Independent of the locale.
QString plain_decimal_text(double magnitude)
{
    // "d.dddddddddddddde±x": 15 significant digits, then placed by the exponent.
    const QString scientific = QString::number(magnitude, 'e', 14);
    const qsizetype e_at = scientific.indexOf(u'e');
    QString digits = scientific.left(e_at).remove(u'.');
    const int exponent = scientific.mid(e_at + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    if (exponent < 0)
        return QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
    if (digits.size() <= exponent + 1)
        return digits + QString(exponent + 1 - digits.size(), u'0');
    return digits.left(exponent + 1) + u'.' + digits.mid(exponent + 1);
}

} // namespace

QString ReverseStr(const QString &text)
{
    QString reversed;
    reversed.reserve(text.size());
    for (qsizetype i = text.size(); i > 0; --i) {
        // Keep a surrogate pair in its order so a character stays whole.
        if (i >= 2 && text.at(i - 1).isLowSurrogate() && text.at(i - 2).isHighSurrogate()) {
            reversed.append(text.mid(i - 2, 2));
            --i;
        } else {
            reversed.append(text.at(i - 1));
        }
    }
    return reversed;
}

QString NumToChinese(double number)
{
    if (!std::isfinite(number))
        throw std::out_of_range("Not a finite number; it has no Chinese numerals.");
    if (number == 0)
        return zero_char; // -0 too: no 負 for nothing
    const bool negative = number < 0;
    const QString text = plain_decimal_text(std::fabs(number));
    const qsizetype point = text.indexOf(u'.');
    const QString integer_digits = point < 0 ? text : text.left(point);
    const QString decimal_digits = point < 0 ? QString() : text.mid(point + 1);
    if (integer_digits.size() > max_integer_digits)
        throw std::out_of_range("The number reaches beyond 兆; it has no Chinese numerals here.");

    // Runs of zeros become one 零, also across groups: the flag is never reset
    // between groups, and a group ending in zeros adds none.
    const QString reversed = ReverseStr(integer_digits);
    QString result;
    bool zero_flag = true;
    for (int group = 0; group * 4 < reversed.size(); ++group) {
        const QString group_digits = reversed.mid(group * 4, 4);
        QString group_text;
        for (int k = 0; k < group_digits.size(); ++k) {
            const QChar digit = group_digits.at(k);
            if (digit == u'0') {
                if (!zero_flag && k != 0)
                    group_text.prepend(zero_char);
                zero_flag = true;
            } else {
                group_text.prepend(position_units[k]);
                group_text.prepend(digit_char(digit));
                zero_flag = false;
            }
        }
        if (!group_text.isEmpty())
            result = group == 0 ? group_text : group_text + group_names[group] + result;
        else if (!result.isEmpty() && !result.startsWith(zero_char))
            result.prepend(zero_char);
    }

    if (!decimal_digits.isEmpty()) {
        result += QStringLiteral("點");
        for (QChar digit : decimal_digits)
            result += digit_char(digit);
    }
    if (result.isEmpty())
        result = zero_char;
    if (result.startsWith(QStringLiteral("一十")))
        result.remove(0, 1);
    if (result.startsWith(QStringLiteral("點")))
        result.prepend(zero_char);
    if (negative)
        result.prepend(QStringLiteral("負"));
    return result;
}
