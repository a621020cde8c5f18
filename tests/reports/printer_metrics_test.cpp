/*
 * Checks read_metrics against FixedSource, which returns a set screen resolution and optional
 * printer capabilities, so no real screen or printer is consulted. With a printer, the expected
 * values are the resolution divided by 2.54 per centimetre, and the page millimetres times the
 * resolution over 25.4, rounded to whole dots. Without a printer, only screen_ppi is filled. The
 * Code 39 test checks the module patterns of digits and capitals, and checks that every other
 * character in the table's range has none.
 */
#include "reports/printer_metrics.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace prt_util;

namespace {

// Answers read_metrics with the values given at construction; std::nullopt stands for no default
// printer.
class FixedSource : public MetricsSource {
public:
    FixedSource(int ppi, std::optional<PrinterCaps> printer) : m_ppi(ppi), m_printer(printer) {}
    int screen_ppi() const override { return m_ppi; }
    std::optional<PrinterCaps> default_printer() const override { return m_printer; }

private:
    int m_ppi;
    std::optional<PrinterCaps> m_printer;
};

TEST(PrinterMetrics, PrinterResolutionsGiveDotsPerCentimetreAndPageDots)
{
    // Worked: 600 / 2.54 = 236.2205 per cm; 210 mm × 600 / 25.4 = 4960.6, giving 4961 dots, and
    // 297 mm gives 7015.7, giving 7016. The 600 by 300 case shows each axis using its own
    // resolution. At 127 dpi there are exactly 50 dots per cm, so 101 mm is 505 dots and 1 mm is
    // 5.
    const struct {
        PrinterCaps caps;
        double dots_per_cm_x, dots_per_cm_y;
        int width_dots, height_dots;
    } cases[] = {
        {{600, 600, 210, 297}, 236.2205, 236.2205, 4961, 7016},
        {{300, 300, 210, 297}, 118.1102, 118.1102, 2480, 3508},
        {{600, 300, 203, 290}, 236.2205, 118.1102, 4795, 3425},
        {{127, 127, 101, 1}, 50, 50, 505, 5}, // 50 dots per cm exactly
    };
    for (const auto &c : cases) {
        const PrinterMetrics m = read_metrics(FixedSource(96, c.caps));
        EXPECT_EQ(m.screen_ppi, 96);
        // 96 / 2.54 = 37.7953, the same for every case since the screen is fixed at 96.
        EXPECT_NEAR(m.screen_dots_per_cm, 37.7953, 1e-4);
        EXPECT_EQ(m.printer_dpi_x, c.caps.dpi_x);
        EXPECT_EQ(m.printer_dpi_y, c.caps.dpi_y);
        EXPECT_NEAR(m.dots_per_cm_x, c.dots_per_cm_x, 1e-4);
        EXPECT_NEAR(m.dots_per_cm_y, c.dots_per_cm_y, 1e-4);
        EXPECT_EQ(m.page_width_mm, c.caps.width_mm);
        EXPECT_EQ(m.page_height_mm, c.caps.height_mm);
        EXPECT_EQ(m.page_width_dots, c.width_dots);
        EXPECT_EQ(m.page_height_dots, c.height_dots);
    }
}

TEST(PrinterMetrics, WithoutAPrinterOnlyTheScreenIsRead)
{
    // screen_dots_per_cm stays 0 even though the ppi is 120: without a printer, nothing is
    // derived.
    const PrinterMetrics m = read_metrics(FixedSource(120, std::nullopt));
    EXPECT_EQ(m.screen_ppi, 120);
    EXPECT_EQ(m.screen_dots_per_cm, 0);
    EXPECT_EQ(m.printer_dpi_x, 0);
    EXPECT_EQ(m.printer_dpi_y, 0);
    EXPECT_EQ(m.dots_per_cm_x, 0);
    EXPECT_EQ(m.page_width_mm, 0);
    EXPECT_EQ(m.page_height_dots, 0);
    for (const QString &pattern : m.code39_patterns)
        EXPECT_TRUE(pattern.isEmpty());
}

TEST(PrinterMetrics, Code39TableHoldsDigitsAndCapitalsOfTwelveModules)
{
    const PrinterMetrics m = read_metrics(FixedSource(96, PrinterCaps{600, 600, 210, 297}));
    // 53 is the count of code points from '0' (48) to 'd' (100), the range the loop below walks.
    EXPECT_EQ(m.code39_patterns.size(), 53u);
    // Patterns as the symbology defines them.
    const struct {
        char character;
        const char *modules;
    } known[] = {
        {'0', "101001101101"}, {'1', "110100101011"}, {'9', "101100101101"}, {'A', "110101001011"},
        {'J', "101011001101"}, {'K', "110101010011"}, {'T', "101011011001"}, {'U', "110010101011"},
        {'Z', "100110110101"},
    };
    for (const auto &k : known)
        EXPECT_EQ(m.code39(QLatin1Char(k.character)), QLatin1String(k.modules)) << k.character;

    QStringList seen;
    // Digits and capitals must give 12 modules with seven ones, begin and end with a bar, and
    // differ from each other. The punctuation between '9' and 'A' and the lowercase letters up to
    // 'd' must give an empty pattern.
    for (char16_t c = u'0'; c <= u'd'; ++c) {
        const QString pattern = m.code39(QChar(c));
        const bool encoded = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z');
        EXPECT_EQ(pattern.isEmpty(), !encoded) << char(c);
        if (!encoded)
            continue;
        EXPECT_EQ(pattern.size(), 12) << char(c);
        EXPECT_EQ(pattern.count(u'1'), 7) << char(c) << ": five bars, two of them wide";
        EXPECT_TRUE(pattern.startsWith(u'1') && pattern.endsWith(u'1')) << char(c);
        EXPECT_FALSE(seen.contains(pattern)) << char(c);
        seen << pattern;
    }
    // 'e' lies just past the walked range and '*' (42) lies below it; both still read as empty,
    // not as an error.
    EXPECT_TRUE(m.code39(u'e').isEmpty());
    EXPECT_TRUE(m.code39(u'*').isEmpty());
}

} // namespace
