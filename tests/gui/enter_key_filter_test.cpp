/*
 * Checks that the Enter key filter moves focus from a filtered control to the next one in the
 * layout, for both a line edit and an editable combo box, while typed text still reaches the
 * field. The window is shown and made active first, so that focus changes take effect.
 */
#include "workspace/common/enter_key_filter.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class EnterKeyFilterTest : public ::testing::Test {
protected:
    QWidget window;
    QLineEdit *first = new QLineEdit(&window);
    QComboBox *typed = new QComboBox(&window);
    QLineEdit *last = new QLineEdit(&window);

    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(typed);
        layout->addWidget(last);
        typed->setEditable(true);
        typed->setInsertPolicy(QComboBox::NoInsert);
        typed->addItems({QStringLiteral("必"), QStringLiteral("選")});
        EnterKeyFilter::install({first, typed});
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST_F(EnterKeyFilterTest, EnterAndReturnMoveToTheNextControl)
{
    // Both the main Return key and the keypad Enter key must move focus, and each round starts
    // again from the first field.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        first->setFocus();
        QTest::keyClick(first, key);
        EXPECT_TRUE(typed->hasFocus());
        QTest::keyClick(typed, key);
        EXPECT_TRUE(last->hasFocus());
    }
}

TEST_F(EnterKeyFilterTest, TypingStillReachesTheFieldAndEnterAddsNoItem)
{
    typed->setFocus();
    typed->clearEditText();
    QTest::keyClicks(typed, QStringLiteral("x"));
    QTest::keyClick(typed, Qt::Key_Return);
    EXPECT_EQ(typed->currentText(), "x");
    // The list still holds only its two items after Enter, and the typed text stays as the current
    // text.
    EXPECT_EQ(typed->count(), 2);
    EXPECT_TRUE(last->hasFocus());

    // A field without the filter keeps Enter to itself.
    QTest::keyClick(last, Qt::Key_Return);
    EXPECT_TRUE(last->hasFocus());
}

} // namespace
