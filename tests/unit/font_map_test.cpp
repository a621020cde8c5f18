/*
 * Tests mapped_font, which substitutes installed families for Windows ones. Resolved faces are
 * read through QFontInfo, so the results depend on the fonts installed where the tests run.
 */
#include "core/font_map.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

TEST(FontMap, WindowsFamiliesResolveToInstalledFaces)
{
    const struct {
        const char16_t *requested;
        const char *installed;
    } cases[] = {
        {u"標楷體", "Noto Serif CJK TC"},
        {u"細明體", "Noto Serif CJK TC"},
        {u"新細明體", "Noto Serif CJK TC"},
        {u"Arial Black", "DejaVu Sans"},
        {u"arial black", "DejaVu Sans"},
    };
    for (const auto &c : cases) {
        const QFont font = mapped_font(QString::fromUtf16(c.requested), 12);
        // The failure message names the expected face.
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.installed)) << c.installed;
        EXPECT_EQ(font.pointSize(), 12);
    }
    // Arial Black's weight is carried over as QFont::Black onto the substitute family.
    EXPECT_EQ(mapped_font(QStringLiteral("Arial Black")).weight(), QFont::Black);
}

TEST(FontMap, OtherFamiliesPassThrough)
{
    // An unlisted family is returned by name unchanged.
    EXPECT_EQ(mapped_font(QStringLiteral("DejaVu Serif")).family(), QStringLiteral("DejaVu Serif"));
}

} // namespace
