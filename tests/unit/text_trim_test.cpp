/*
 * Checks RTrim, LTrim and AllTrim, which strip only the ASCII space from the right end, the left
 * end or both ends. Each table entry gives an input followed by its three expected results.
 */
#include "text/text_trim.h"

#include <gtest/gtest.h>

namespace {

struct TrimCase {
    const char16_t *text;
    const char16_t *rtrim;
    const char16_t *ltrim;
    const char16_t *alltrim;
};

const TrimCase trim_cases[] = {
    {u"  ab  ", u"  ab", u"ab  ", u"ab"},
    {u"   ", u"", u"", u""},
    {u"", u"", u"", u""},
    {u"a b", u"a b", u"a b", u"a b"},                 // inner spaces stay
    {u"\tab ", u"\tab", u"\tab ", u"\tab"},           // a tab is no space
    {u"　學程 ", u"　學程", u"　學程 ", u"　學程"},   // nor the full-width space
    {u" ab\r\n", u" ab\r\n", u"ab\r\n", u"ab\r\n"},   // nor line breaks
    {u" 課規 ", u" 課規", u"課規 ", u"課規"},
};

TEST(TextTrim, TrimsOnlyTheSpaceCharacter)
{
    // Tabs, the full-width space and line breaks are kept, and they also end trimming on their
    // side. For example, \tab loses only its final space.
    for (const TrimCase &c : trim_cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(RTrim(text), QString::fromUtf16(c.rtrim));
        EXPECT_EQ(LTrim(text), QString::fromUtf16(c.ltrim));
        EXPECT_EQ(AllTrim(text), QString::fromUtf16(c.alltrim));
    }
}

} // namespace
