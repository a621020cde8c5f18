/*
 * Checks that export_file_stem joins title, year, unit and program with underscores. It trims
 * surrounding spaces, leaves out empty parts and drops characters a file name cannot hold. It also
 * cuts an overlong stem to between 190 and 200 UTF-8 bytes without splitting a character.
 */
#include "reports/export_name.h"
#include "tests/reports/export_readers.h"

#include <gtest/gtest.h>

namespace {

// For example, the program "資料/科學:概論*?" loses the slash, colon, star and question mark and becomes
// "資料科學概論"; tabs and newlines are dropped like the reserved characters.
TEST(ExportName, ReportYearUnitAndProgramWithoutWhatAFileNameCannotHold)
{
    const struct {
        const char *title, *year, *unit, *program;
        const char *stem;
    } cases[] = {
        {"列印學程明細", "114", "數學系學士班", "統計學程", "列印學程明細_114_數學系學士班_統計學程"},
        {"列印學程總表", "114", "數學系學士班", "", "列印學程總表_114_數學系學士班"},
        {"列印學程總表", "113", "", "", "列印學程總表_113"},                                  // no unit chosen
        {"列印學程明細", "114", " 數學系學士班 ", "統計學程 ", "列印學程明細_114_數學系學士班_統計學程"}, // the panel's spaces
        {"列印學程明細", "114", "數學系學士班", "資料/科學:概論*?", "列印學程明細_114_數學系學士班_資料科學概論"},
        {"列印學程明細", "114", "A<B>|\"\\", "x\ty\n", "列印學程明細_114_AB_xy"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(report::export_file_stem(QString::fromUtf8(c.title), QString::fromUtf8(c.year),
                                           QString::fromUtf8(c.unit), QString::fromUtf8(c.program)),
                  QString::fromUtf8(c.stem));
}

// File systems allow 255 bytes a name; the stem leaves room for the suffix
// and a temporary ending, and is never cut inside a character.
TEST(ExportName, ALongProgramNameIsCutAtAWholeCharacter)
{
    // Four UTF-8 bytes per character, so a cut counted in UTF-16 units could land between the two
    // halves.
    const QString outside_the_basic_plane = QString::fromUtf8("\xF0\xA0\x80\x80"); // U+20000, two UTF-16 units
    // 120 × 學 is 360 UTF-8 bytes and 70 × U+20000 is 280 bytes, both well past the 200-byte cap on
    // their own.
    for (const QString &name : {QString(120, u'學'), outside_the_basic_plane.repeated(70)}) {
        const QString stem = report::export_file_stem(QStringLiteral("列印學程明細"), QStringLiteral("114"),
                                                      QStringLiteral("數學系學士班"), name);
        EXPECT_LE(stem.toUtf8().size(), 200);
        EXPECT_GT(stem.toUtf8().size(), 190);
        // For the U+20000 name, left(2) is one whole character, so the stem must keep at least the
        // first character intact.
        EXPECT_TRUE(stem.startsWith(QStringLiteral("列印學程明細_114_數學系學士班_") + name.left(2)));
        // toUtf8 cannot encode a lone surrogate as itself, so a stem ending in half a pair would
        // not survive the round trip.
        EXPECT_EQ(QString::fromUtf8(stem.toUtf8()), stem) << "no half of a surrogate pair";
        EXPECT_FALSE(stem.back().isHighSurrogate());
    }
}

} // namespace
