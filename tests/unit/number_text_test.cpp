/*
 * Checks the number parsing helpers. half_width_digits maps only the ten full-width digits to
 * ASCII. str_to_int and str_to_float accept only a whole plain number with optional spaces at
 * either end, and throw ConversionError with the typed text quoted in the message otherwise.
 * credit_value takes full-width or ASCII digits with at most one ASCII point and returns an empty
 * optional instead of throwing.
 */
#include "text/number_text.h"

#include <gtest/gtest.h>

namespace {

TEST(HalfWidthDigits, FullWidthDigitsBecomeAscii)
{
    const struct {
        const char16_t *text;
        const char16_t *converted;
    } cases[] = {
        {u"１２８", u"128"},
        {u"1２8", u"128"},
        {u"０１２３４５６７８９", u"0123456789"},
        {u"128", u"128"},
        {u"２．５", u"2．5"},  // the full-width point stays
        {u"－３", u"－3"},     // and the full-width minus sign
        {u"第３學期", u"第3學期"},
        {u"", u""},
    };
    // Only the digits are mapped, so the full-width point and minus stay. That leaves such texts
    // unreadable to the later parsers, as the credit_value case for ２．５ shows.
    for (const auto &c : cases)
        EXPECT_EQ(half_width_digits(QString::fromUtf16(c.text)), QString::fromUtf16(c.converted));
}

TEST(StrToInt, ValidTexts)
{
    const struct {
        const char *text;
        int value;
    } cases[] = {
        {"0", 0},       {"20", 20},       {"-3", -3},           {"+7", 7},
        {"007", 7},     {" 12 ", 12},     {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    // Spaces around the number are allowed but a tab is not, since the invalid list holds \t5. The
    // bounds are those of a 32-bit int, and -2147483647 - 1 spells the minimum because 2147483648
    // does not fit in int.
    for (const auto &c : cases)
        EXPECT_EQ(str_to_int(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(StrToInt, InvalidTextsRaiseTheConversionError)
{
    for (const char16_t *text : {u"", u" ", u"abc", u"1.5", u"1e3", u"12a", u"1 2", u"2147483648",
                                 u"-2147483649", u"99999999999999999999", u"０", u"0x10", u"--1", u"\t5"}) {
        const QString typed = QString::fromUtf16(text);
        try {
            str_to_int(typed);
            ADD_FAILURE() << "accepted " << typed.toStdString();
        } catch (const ConversionError &error) {
            // The message wraps the typed text unchanged in single quotes. For example, abc gives
            // 'abc' is not a valid integer value.
            EXPECT_EQ(QString::fromUtf8(error.what()), u'\'' + typed + QStringLiteral("' is not a valid integer value"));
        }
    }
}

TEST(StrToFloat, ValidTexts)
{
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"20", 20},   {"2.5", 2.5},   {"-0.5", -0.5}, {".5", 0.5},  {"3.", 3},
        {"1e3", 1000}, {"1.5E-2", 0.015}, {" 4 ", 4}, {"+1", 1},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(str_to_float(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(StrToFloat, InvalidTextsRaiseTheConversionError)
{
    // 1e400 overflows a double and is refused, as are the nan and inf spellings, so only finite
    // values come back.
    for (const char16_t *text : {u"", u"abc", u"1,5", u"1.2.3", u".", u"e5", u"nan", u"inf", u"1e400",
                                 u"2．5", u"1 000", u"5-"}) {
        const QString typed = QString::fromUtf16(text);
        try {
            str_to_float(typed);
            ADD_FAILURE() << "accepted " << typed.toStdString();
        } catch (const ConversionError &error) {
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      u'\'' + typed + QStringLiteral("' is not a valid floating point value"));
        }
    }
}

TEST(CreditValue, DigitsWithAtMostOnePointAfterTheFullWidthDigits)
{
    const struct {
        const char16_t *typed;
        std::optional<double> value;
    } cases[] = {
        {u"20", 20},      {u"2.5", 2.5},     {u"２０", 20},      {u"２.５", 2.5}, {u".5", 0.5},  {u"3.", 3},
        {u"", {}},        {u"-3", {}},       {u"+3", {}},        {u" 12", 12},   {u"12 ", 12},  {u"1e3", {}},
        {u"1.2.3", {}},   {u"２．５", {}},   {u".", {}},         {u"12a", {}},    {u"1 2", {}},
    };
    // An empty optional marks a refusal. Signs and exponents are refused here even though
    // str_to_float takes them, while a space at either end is allowed.
    for (const auto &c : cases)
        EXPECT_EQ(credit_value(QString::fromUtf16(c.typed)), c.value) << QString::fromUtf16(c.typed).toStdString();
}

} // namespace
