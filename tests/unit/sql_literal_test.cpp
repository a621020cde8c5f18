/*
 * Checks the helpers that build SQL literal text. sql_text wraps text in single quotes and doubles
 * each quote inside. escape_sql_text replaces ASCII colons with full-width ones and changes
 * nothing else. sql_int writes any qint64 value, and sql_number writes the shortest text that
 * reads back to the same double, throwing std::invalid_argument for NaN and the infinities.
 */
#include "statements/sql_literal.h"

#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char16_t *text;
    const char16_t *literal;
};

TEST(SqlLiteral, TextIsQuotedWithEverySingleQuoteDoubled)
{
    const TextCase cases[] = {
        {u"", u"''"},
        {u"資訊學程", u"'資訊學程'"},
        {u"O'Neil", u"'O''Neil'"},
        {u"''", u"''''''"},
        {u"x'; drop table t --", u"'x''; drop table t --'"},
        {u"a:b", u"'a:b'"}, // colons are kept by the literal itself
        {u"\"q\"", u"'\"q\"'"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(sql_text(QString::fromUtf16(c.text)), QString::fromUtf16(c.literal));
}

TEST(SqlLiteral, EscapedTextKeepsEachApostropheOnceInTheStatement)
{
    // escape_sql_text maps only colons; sql_text doubles the quote once.
    EXPECT_EQ(escape_sql_text(QStringLiteral("Tom's note: one")), QStringLiteral("Tom's note： one"));
    // Escape first, then quote: only sql_text doubles the apostrophe, so it ends up doubled once.
    EXPECT_EQ(sql_text(escape_sql_text(QStringLiteral("Tom's: x"))), QStringLiteral("'Tom''s： x'"));
    EXPECT_EQ(escape_sql_text(QStringLiteral("no change")), QStringLiteral("no change"));
    EXPECT_EQ(escape_sql_text(QStringLiteral("::")), QStringLiteral("：："));
}

TEST(SqlLiteral, WholeNumbers)
{
    EXPECT_EQ(sql_int(0), QStringLiteral("0"));
    EXPECT_EQ(sql_int(-3), QStringLiteral("-3"));
    EXPECT_EQ(sql_int(1060000012), QStringLiteral("1060000012"));
    EXPECT_EQ(sql_int(std::numeric_limits<qint64>::min()), QStringLiteral("-9223372036854775808"));
}

TEST(SqlLiteral, NumbersInTheShortestTextThatReadsBack)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {20, "20"},
        {2.5, "2.5"},
        {0, "0"},
        {-1.5, "-1.5"},
        {100000, "100000"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.0001, "0.0001"},
        {123456789012345678.0, "123456789012345680"},
        {1e21, "1e+21"},
        {1e-7, "1e-07"},
    };
    for (const auto &c : cases) {
        const QString text = sql_number(c.value);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        // The text must read back to exactly the same double. For example, 0.1 + 0.2 needs
        // seventeen significant digits while 0.1 needs one, and very large or very small
        // magnitudes switch to exponent form with at least two exponent digits.
        EXPECT_EQ(text.toDouble(), c.value) << c.text;
    }
}

TEST(SqlLiteral, NumbersThatAreNotFiniteAreRefused)
{
    // Non-finite values have no literal form, so each of the three throws instead of producing
    // text.
    EXPECT_THROW(sql_number(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(sql_number(std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_THROW(sql_number(-std::numeric_limits<double>::infinity()), std::invalid_argument);
}

} // namespace
