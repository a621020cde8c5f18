/*
 * Tests the text forms values travel in. Integers are plain decimal, and doubles take the shortest
 * digits that read back to the same value, switching to an exponent at 1e21. Datetimes are
 * year-month-day, then time with milliseconds.
 */
#include "wire/value_text.h"

#include <gtest/gtest.h>
#include <limits>

TEST(WireValueText, NumbersAndDatesTravelInOneForm)
{
    EXPECT_EQ(wire::integer_text(20), "20");
    EXPECT_EQ(wire::integer_text(-2147483648LL), "-2147483648");
    const QList<std::pair<double, const char *>> floats = {
        {20.0, "20"}, {2.5, "2.5"}, {0.1, "0.1"}, {-3.0, "-3"}, {1.0 / 3.0, "0.3333333333333333"}, {100000.0, "100000"}, {0.0001, "0.0001"}, {1e21, "1e+21"},
    };
    for (const auto &[value, expected] : floats) {
        EXPECT_EQ(wire::float_text(value), expected);
        // Each text must parse back to exactly the same double, so no digits may be lost.
        EXPECT_EQ(wire::float_text(value).toDouble(), value); // reads back the same
    }
    EXPECT_EQ(wire::datetime_text(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 10))), "2024-03-05 07:08:09.010");
}
