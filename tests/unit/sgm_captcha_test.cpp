/*
 * Tests TSGMCaptcha, a widget that draws a random code of characters from its letter set on a
 * noisy picture and checks typed answers against it. The fixture reseeds the random source before
 * each test, so codes repeat from run to run. A code exists only after Generate, after a first
 * paint through grab, or after a change that redraws: new options, new letters once painted, or a
 * new size. Check compares an answer with the current code after trimming blanks at both ends. The
 * two helpers measure the drawn picture for the noise test.
 */
#include "widgets/sgm_captcha.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

namespace {

class Captcha : public ::testing::Test {
protected:
    // seed_random is called on the class, not on the object. Seeding before each test makes the
    // codes drawn below the same on every run.
    Captcha() { TSGMCaptcha::seed_random(20240601); }
    TSGMCaptcha captcha;
};

// Pixels whose colour components spread widely: the coloured noise shapes.
// The dark code characters, even smoothed into white, stay near grey.
int coloured_pixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The spread is the highest channel minus the lowest. Pure red (255,0,0) gives 255 and
            // mid grey (128,128,128) gives 0, so a limit of 45 counts only tinted pixels.
            const int spread = std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            count += spread > 45;
        }
    }
    return count;
}

double white_share(const QImage &image)
{
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            white += image.pixel(x, y) == qRgb(255, 255, 255);
    // This is the share of exactly white pixels, between 0 and 1; a picture with nothing drawn on
    // white would give 1.
    return double(white) / (image.width() * image.height());
}

TEST_F(Captcha, StartsWithTheLogInDefaultsAndNoCode)
{
    EXPECT_EQ(captcha.Letters(), QStringLiteral("345689drswxy"));
    EXPECT_EQ(captcha.CharCount(), 4);
    EXPECT_EQ(captcha.Options(),
              TSGMCaptcha::coShowCircles | TSGMCaptcha::coShowLines | TSGMCaptcha::coShowRectangles);
    EXPECT_EQ(captcha.size(), QSize(140, 50));
    // Nothing is drawn before a paint or a Generate call, so there is no code yet.
    EXPECT_TRUE(captcha.code().isEmpty());
}

TEST_F(Captcha, CheckFailsUntilACodeIsDrawn)
{
    // With no code, even an empty answer fails, so an empty code never matches an empty answer.
    EXPECT_FALSE(captcha.Check(QString()));
    EXPECT_FALSE(captcha.Check(QStringLiteral("   ")));
    captcha.Generate();
    ASSERT_EQ(captcha.code().size(), 4);
    EXPECT_TRUE(captcha.Check(captcha.code()));
    EXPECT_FALSE(captcha.Check(QString()));
}

TEST_F(Captcha, CheckTrimsBlanksAndFollowsTheCaseOption)
{
    // Mixed-case letters make the case option observable, because a code drawn from dRsw can
    // differ from its upper or lower form.
    captcha.SetLetters(QStringLiteral("dRsw"));
    captcha.Generate();
    const QString code = captcha.code();
    const struct {
        QString typed;
        bool passes_without_case;
        bool passes_with_case;
    } cases[] = {
        {code, true, true},
        {QStringLiteral("  ") + code + QStringLiteral("\t "), true, true},
        {QStringLiteral("\t") + code + QStringLiteral("\r\n"), true, true},
        {code.toUpper(), true, code.toUpper() == code},
        {code.toLower(), true, code.toLower() == code},
        {code.left(2) + u' ' + code.mid(2), false, false}, // a space inside counts
        {code.left(3), false, false},
        {code + code.left(1), false, false},
    };
    // Without coCaseSensitivity, the upper and lower forms both pass. Trimming removes spaces,
    // tabs and line breaks at the ends, but a blank inside the code still fails.
    for (const auto &c : cases)
        EXPECT_EQ(captcha.Check(c.typed), c.passes_without_case) << c.typed.toStdString();

    // Setting the options draws a new code; test against that one.
    captcha.SetOptions(captcha.Options() | TSGMCaptcha::coCaseSensitivity);
    const QString mixed = captcha.code();
    ASSERT_EQ(mixed.size(), 4);
    EXPECT_TRUE(captcha.Check(mixed));
    EXPECT_TRUE(captcha.Check(QStringLiteral(" ") + mixed + QStringLiteral(" ")));
    // A code whose characters already share one case equals that form, so refusal is checked only
    // when the forms differ.
    if (mixed.toUpper() != mixed) {
        EXPECT_FALSE(captcha.Check(mixed.toUpper()));
    }
    if (mixed.toLower() != mixed) {
        EXPECT_FALSE(captcha.Check(mixed.toLower()));
    }
}

TEST_F(Captcha, EveryLetterAndNoOtherCharacterCanOccur)
{
    QSet<QChar> seen;
    // 200 codes of 4 characters make 800 draws from 12 letters, which is enough under the fixed
    // seed for each letter to appear. Comparing the sets also rejects any character outside
    // Letters.
    for (int i = 0; i < 200; ++i) {
        captcha.Generate();
        for (QChar c : captcha.code())
            seen.insert(c);
    }
    const QString letters = captcha.Letters();
    EXPECT_EQ(seen, QSet<QChar>(letters.begin(), letters.end()));
}

TEST_F(Captcha, ReseedingRepeatsTheCodes)
{
    // The same seed before each Generate must yield the same code.
    TSGMCaptcha::seed_random(7);
    captcha.Generate();
    const QString first = captcha.code();
    TSGMCaptcha::seed_random(7);
    captcha.Generate();
    EXPECT_EQ(captcha.code(), first);
}

TEST_F(Captcha, CharCountStaysWithinItsRange)
{
    const struct {
        int set;
        int kept;
    } cases[] = {{3, 3}, {20, 20}, {1, 3}, {25, 20}, {6, 6}};
    for (const auto &c : cases) {
        captcha.SetCharCount(c.set);
        captcha.Generate();
        EXPECT_EQ(captcha.CharCount(), c.kept);
        EXPECT_EQ(captcha.code().size(), c.kept);
    }
}

TEST_F(Captcha, NewLettersDrawANewCodeOnceAPictureExists)
{
    captcha.SetLetters(QStringLiteral("abc"));
    // grab paints the widget off screen, and that first paint draws the code.
    EXPECT_TRUE(captcha.code().isEmpty()); // drawn at the first paint
    captcha.grab();
    EXPECT_EQ(captcha.code().size(), 4);
    // Once a picture exists, new letters redraw the code at once.
    captcha.SetLetters(QStringLiteral("XYZ"));
    for (QChar c : captcha.code())
        EXPECT_TRUE(QStringLiteral("XYZ").contains(c)) << captcha.code().toStdString();
}

TEST_F(Captcha, WithoutLettersThereIsNoCodeToPass)
{
    // An empty letter set yields an empty code, and Check then refuses even an empty answer.
    captcha.SetLetters(QString());
    captcha.Generate();
    EXPECT_TRUE(captcha.code().isEmpty());
    EXPECT_FALSE(captcha.Check(QString()));
}

TEST_F(Captcha, AResizeShowsAndComparesANewCode)
{
    captcha.grab();
    const QString before = captcha.code();
    // A new size repaints with a new code, and the old code stops passing.
    captcha.resize(160, 60);
    const QImage shown = captcha.grab().toImage();
    EXPECT_EQ(shown.size(), QSize(160, 60));
    EXPECT_NE(captcha.code(), before);
    EXPECT_TRUE(captcha.Check(captcha.code()));
    EXPECT_FALSE(captcha.Check(before));

    // The same size again keeps the picture and its code.
    const QString kept = captcha.code();
    // Resizing to the current size keeps the picture and its code.
    captcha.resize(160, 60);
    captcha.grab();
    EXPECT_EQ(captcha.code(), kept);
}

TEST_F(Captcha, NoiseFollowsTheOptions)
{
    captcha.Generate();
    const QImage noisy = captcha.grab().toImage();
    EXPECT_GT(coloured_pixels(noisy), 200);

    // Empty options turn off circles, lines and rectangles, so no tinted pixels remain. The white
    // share still stays below 0.99 because the characters are drawn, and with noise it is lower
    // still.
    captcha.SetOptions({});
    const QImage plain = captcha.grab().toImage();
    EXPECT_EQ(coloured_pixels(plain), 0);
    EXPECT_GT(white_share(plain), 0.6);
    EXPECT_LT(white_share(plain), 0.99); // the characters are there
    EXPECT_LT(white_share(noisy), white_share(plain));
}

} // namespace
