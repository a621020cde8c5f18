/*
 * Tests NumToChinese against a table of numbers and their numerals, and ReverseStr on ASCII, CJK
 * and a character outside the Basic Multilingual Plane. The table covers zeros inside and between
 * groups of four digits, negatives, fractions and the range limits. Each failing case is reported
 * with its number.
 */
#include "core/chinese_numerals.h"

#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

struct NumeralCase {
    double number;
    const char16_t *numerals;
};

// The whole table the rule texts and reports rely on, then the group seams.
const NumeralCase numeral_cases[] = {
    {0, u"零"},
    {7, u"七"},
    {10, u"十"},
    {15, u"十五"},
    {105, u"一百零五"},
    {110, u"一百一十"},
    {1000, u"一千"},
    {1010, u"一千零一十"},
    {10000, u"一萬"},
    {100000, u"十萬"},
    {20020, u"二萬零二十"},
    {10001000, u"一千萬一千"},
    {100000001, u"一億零一"},
    {1000001000, u"十億零一千"},
    {1.5, u"一點五"},
    {0.5, u"零點五"},
    {-3, u"負三"},
    // beyond the table
    {2, u"二"},
    {3, u"三"},
    {20, u"二十"},
    {99, u"九十九"},
    {1001, u"一千零一"},
    {10010, u"一萬零一十"},
    {110000, u"十一萬"},
    {1000000000000.0, u"一兆"},
    {123456789012345.0, u"一百二十三兆四千五百六十七億八千九百零一萬二千三百四十五"},
    {-10, u"負十"},
    {-0.25, u"負零點二五"},
    {12.05, u"十二點零五"},
    {0.1 + 0.2, u"零點三"}, // 15 significant digits
    {-0.0, u"零"},
};

TEST(NumToChinese, WritesNumbersAsChineseNumerals)
{
    // Each case is checked separately, so one wrong numeral does not hide the others.
    for (const NumeralCase &c : numeral_cases)
        EXPECT_EQ(NumToChinese(c.number), QString::fromUtf16(c.numerals)) << c.number;
}

TEST(NumToChinese, NumbersOutsideTheGroupsAreRefused)
{
    // 1e16 must be refused while the fifteen-digit case in the table is accepted, which bounds the
    // range from both sides.
    EXPECT_THROW(NumToChinese(1e16), std::out_of_range);
    EXPECT_THROW(NumToChinese(-1e20), std::out_of_range);
    // NaN and infinity have no numeral and raise the same out_of_range as numbers that are too
    // large.
    EXPECT_THROW(NumToChinese(std::numeric_limits<double>::quiet_NaN()), std::out_of_range);
    EXPECT_THROW(NumToChinese(std::numeric_limits<double>::infinity()), std::out_of_range);
}

TEST(ReverseStr, ReversesCharacters)
{
    EXPECT_EQ(ReverseStr(QStringLiteral("0123")), QStringLiteral("3210"));
    EXPECT_EQ(ReverseStr(QString()), QString());
    EXPECT_EQ(ReverseStr(QStringLiteral("學程")), QStringLiteral("程學"));
    // 𠀀 is a surrogate pair in UTF-16; reversing code units would swap its halves, so the test
    // checks that it stays whole.
    EXPECT_EQ(ReverseStr(QString::fromUtf16(u"a𠀀b")), QString::fromUtf16(u"b𠀀a"));
}

} // namespace
