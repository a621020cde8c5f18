/*
 * Tests TColorButton's painting and input handling. The fixture places one button, with a green
 * face, a yellow caption and the access key S, in a plain window. Tests grab the button to an
 * image and locate the caption by its yellow pixels with pixels_of. They also check the face
 * rectangle and state passed to OnDrawButton, and count clicked signals from synthetic mouse and
 * key events.
 */
#include "widgets/color_button.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

const QColor green_face(0, 128, 0);
const QColor yellow_caption(255, 255, 0);

class ColorButton : public ::testing::Test {
protected:
    ColorButton()
    {
        // The & before S makes Alt+S the button's access key.
        button = new TColorButton(QStringLiteral("確定&S"), &window);
        button->SetColor(green_face);
        button->SetFontColor(yellow_caption);
        // The fixed 90 by 30 geometry keeps pixel positions such as (5, 5) inside the face, past
        // the frame.
        button->setGeometry(10, 10, 90, 30);
        window.resize(200, 100);
    }

    void send_mouse(QEvent::Type type)
    {
        const QPointF at = button->rect().center();
        // A release reports no buttons still held, while a press or double click reports the left
        // button, as real events do.
        QMouseEvent event(type, at, button->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers synchronously, so click counts can be checked right after each
        // sequence.
        QApplication::sendEvent(button, &event);
    }

    QWidget window;
    TColorButton *button;
};

// The box around every pixel of the given colour.
QRect pixels_of(const QImage &image, const QColor &colour)
{
    // QRect's |= takes the union, so the result is the bounding box of every match; with no match
    // it stays a null rectangle, which isEmpty reports.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(ColorButtonDefaults, AquaFaceAndBlueCaption)
{
    TColorButton button;
    EXPECT_EQ(button.Color(), QColor(0, 255, 255));
    EXPECT_EQ(button.FontColor(), QColor(Qt::blue));
}

TEST_F(ColorButton, DrawsItsFaceAndCaptionColours)
{
    const QImage face = button->grab().toImage();
    EXPECT_EQ(face.pixelColor(5, 5), green_face);
    // (0, 0) is the top-left corner of the raised frame, drawn in the palette's Light colour.
    EXPECT_EQ(face.pixelColor(0, 0), button->palette().color(QPalette::Light)); // raised frame
    EXPECT_FALSE(pixels_of(face, yellow_caption).isEmpty());
}

TEST_F(ColorButton, APressedButtonShowsItsCaptionOnePixelLowerAndRight)
{
    const QRect normal = pixels_of(button->grab().toImage(), yellow_caption);
    button->setDown(true);
    const QImage pressed_face = button->grab().toImage();
    const QRect pressed = pixels_of(pressed_face, yellow_caption);
    ASSERT_FALSE(normal.isEmpty());
    // The whole caption moves one pixel right and down, while the face keeps its colour.
    EXPECT_EQ(pressed, normal.translated(1, 1));
    EXPECT_EQ(pressed_face.pixelColor(5, 5), green_face);
}

TEST_F(ColorButton, ADisabledButtonKeepsItsFaceAndShowsItsCaptionEmbossed)
{
    button->setEnabled(false);
    const QImage face = button->grab().toImage();
    EXPECT_EQ(face.pixelColor(5, 5), green_face);
    EXPECT_TRUE(pixels_of(face, yellow_caption).isEmpty());
    const QRect light = pixels_of(face, button->palette().color(QPalette::Light));
    const QRect dark = pixels_of(face, button->palette().color(QPalette::Dark));
    EXPECT_TRUE(light.adjusted(2, 2, -2, -2).isValid()); // more than the frame's edge
    EXPECT_FALSE(dark.isEmpty());
}

TEST_F(ColorButton, OnDrawButtonReceivesTheFaceRectangleAndState)
{
    QRect drawn_rect;
    TColorButton::TOwnerDrawState drawn_state;
    button->OnDrawButton = [&](TColorButton *sender, QPainter &, const QRect &rect,
                               TColorButton::TOwnerDrawState state) {
        EXPECT_EQ(sender, button);
        drawn_rect = rect;
        drawn_state = state;
    };
    button->grab();
    // Unpressed, the face is the rectangle inset by 2 on every side; pressed, it is inset only at
    // the top and left, and the state is odSelected.
    EXPECT_EQ(drawn_rect, button->rect().adjusted(2, 2, -2, -2));
    // A default-constructed TOwnerDrawState means no flags are set.
    EXPECT_EQ(drawn_state, TColorButton::TOwnerDrawState());

    button->setDown(true);
    button->grab();
    EXPECT_EQ(drawn_rect, button->rect().adjusted(2, 2, 0, 0));
    EXPECT_EQ(drawn_state, TColorButton::odSelected);

    button->setDown(false);
    button->setEnabled(false);
    button->grab();
    EXPECT_EQ(drawn_state, TColorButton::odDisabled);
}

TEST_F(ColorButton, ClicksAndDoubleClicks)
{
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    window.show();

    send_mouse(QEvent::MouseButtonPress);
    send_mouse(QEvent::MouseButtonRelease);
    EXPECT_EQ(clicks.count(), 1);

    // A double click arrives as press, release, double click, release.
    clicks.clear();
    send_mouse(QEvent::MouseButtonPress);
    send_mouse(QEvent::MouseButtonRelease);
    send_mouse(QEvent::MouseButtonDblClick);
    send_mouse(QEvent::MouseButtonRelease);
    // Two clicks are expected: one from the first release and one from the release after the
    // double click.
    EXPECT_EQ(clicks.count(), 2);

    clicks.clear();
    button->setEnabled(false);
    send_mouse(QEvent::MouseButtonPress);
    send_mouse(QEvent::MouseButtonRelease);
    send_mouse(QEvent::MouseButtonDblClick);
    send_mouse(QEvent::MouseButtonRelease);
    // A disabled button emits no click for either sequence.
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(ColorButton, TheAccessKeyPressesTheButton)
{
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    window.show();
    window.activateWindow();
    // The access key needs an active window, so the test waits for activation before pressing it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // The access key animates the press and clicks when the animation ends.
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    // The wait returns as soon as a clicked signal arrives, or fails after 2 seconds.
    EXPECT_TRUE(clicks.wait(2000));
    EXPECT_EQ(clicks.count(), 1);

    button->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    // The shorter 300 ms wait only confirms that nothing arrives from a disabled button.
    EXPECT_FALSE(clicks.wait(300));
}

} // namespace
