#pragma once
#include <QString>

// A number in Chinese numerals: groups of four digits joined by 萬, 億, 兆,
// 點 before the decimals, 負 for negatives ("三", "十五", "一百零五",
// "二萬零二十", "零點五", "負三"). Up to 15 significant digits are written.
// Throws std::out_of_range for NaN, the infinities and magnitudes that reach
// beyond the 兆 group (10^16 and above).
QString NumToChinese(double number);

// The text with its characters in reverse order.
QString ReverseStr(const QString &text);
