/*
 * Drives the log-in tab of the main window: its layout, captions and colours, tab order, picture
 * code, and the checks that run when 確定 is pressed. Each fixture points a fresh TDM at a local
 * listener, so a log-in that gets past its checks shows up as a pending connection. The checks run
 * in a fixed order: the picture code first, then a screen of the account and password, then the
 * connection target is written, and last the empty-field checks.
 */
#include "core/settings.h"
#include "core/tdm.h"
#include "tests/support/dialogs_recorder.h"
#include "widgets/color_button.h"
#include "widgets/sgm_captcha.h"
#include "workspace/common/tab_pages.h"
#include "workspace/shell/f_kestrova.h"
#include "workspace/shell/login_page.h"
#include "workspace/shell/top_panel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The log-in tab of a shown main window, pointed at a listener that only
// notes connection attempts: every case here stops before the connect.
class LoginPageTest : public ::testing::Test {
protected:
    LoginPageTest()
    {
        // A fixed seed makes the drawn codes repeat from run to run.
        TSGMCaptcha::seed_random(7);
        EXPECT_TRUE(listener.listen(QHostAddress::LocalHost));
        dm.set_server(QStringLiteral("127.0.0.1"), listener.serverPort());
        window.resize(900, 600);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        page.tbNewCaptcharClick(); // a code to type, drawn at the final size
    }

    void fill(const QString &account, const QString &password, const QString &code)
    {
        page.e_account->setText(account);
        page.e_pwd->setText(password);
        page.edVerifyCode->setText(code);
    }

    // Events are processed first, so that a connection the log-in may have started reaches the
    // listener before it is queried.
    bool connection_attempted()
    {
        QCoreApplication::processEvents();
        return listener.hasPendingConnections();
    }

    // Members are built in declaration order before the constructor body runs, so the window
    // exists when page is bound to its log-in page, and the recorder is already installed when the
    // body draws the first code.
    QTcpServer listener;
    TDM dm;
    Tf_kestrova window{dm};
    LoginPage &page = *window.login_page;
    DialogsRecorder dialogs;
};

TEST_F(LoginPageTest, ComponentsCaptionsAndColours)
{
    EXPECT_TRUE(window.Tab_login->isAncestorOf(&page));
    EXPECT_EQ(page.ColorButton9->text(), "確定&S");
    EXPECT_EQ(page.ColorButton10->text(), "取消&C");
    EXPECT_EQ(page.tbNewCaptchar->text(), "重新產生");
    for (TColorButton *button : {page.ColorButton9, page.ColorButton10}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_EQ(button->Color(), QColor(0, 128, 0));
        EXPECT_EQ(button->FontColor(), QColor(255, 255, 0));
    }

    QStringList captions;
    for (const QLabel *label : page.findChildren<QLabel *>())
        captions << label->text();
    for (const char *caption : {"Email帳號", "Email密碼", "驗證碼"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;

    EXPECT_EQ(page.lab_mail_domain->text(), QString::fromUtf8(settings::mail_domain));
    // The domain label must start at or after the account field's right edge and share its top, so
    // it reads as the end of the address.
    EXPECT_GT(page.lab_mail_domain->x(), page.e_account->x() + page.e_account->width() - 1);
    EXPECT_EQ(page.lab_mail_domain->y(), page.e_account->y());

    EXPECT_EQ(page.Captchar->size(), QSize(140, 50));
    // Each code is drawn from these twelve characters, four at a time.
    EXPECT_EQ(page.Captchar->Letters(), "345689drswxy");
    EXPECT_EQ(page.Captchar->CharCount(), 4);
    EXPECT_EQ(page.Captchar->code().size(), 4);
}

TEST_F(LoginPageTest, PasswordShowsAStarForEveryCharacter)
{
    page.e_pwd->setText(QStringLiteral("a1 密"));
    // One star is shown for each character, the space and the wide character included: four
    // characters give four stars, while text() keeps the real value.
    EXPECT_EQ(page.e_pwd->displayText(), "****");
    EXPECT_EQ(page.e_pwd->text(), "a1 密");
    EXPECT_EQ(page.e_account->echoMode(), QLineEdit::Normal);
}

TEST_F(LoginPageTest, TabOrderRunsFromAccountToNewCode)
{
    const QList<QWidget *> expected = {page.e_account, page.e_pwd, page.edVerifyCode,
                                       page.ColorButton9, page.ColorButton10, page.tbNewCaptchar};
    QList<QWidget *> order;
    // Walks the focus chain from the account field, keeping only widgets inside the page that
    // accept Tab focus, until six have been collected.
    for (QWidget *w = page.e_account; order.size() < expected.size(); w = w->nextInFocusChain()) {
        if (page.isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            order << w;
    }
    EXPECT_EQ(order, expected);
}

// The tab pages scroll when the window is small, but Tab never stops on a
// page's scrolling frame, where the focus would show nowhere.
TEST_F(LoginPageTest, TabStopsOnlyOnControls)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    page.e_account->setFocus();
    // Twelve presses, twice the page's six tab stops, carry the focus past the last control. After
    // each press the focused widget must exist and must not be a scroll area.
    for (int press = 0; press < 12; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(qobject_cast<QScrollArea *>(focus), nullptr) << "after " << press + 1 << " presses";
    }
}

TEST_F(LoginPageTest, FormCreateEmptiesAccountAndPassword)
{
    fill(QStringLiteral("office"), QStringLiteral("1"), QStringLiteral("x"));
    window.FormCreate();
    EXPECT_EQ(page.e_account->text(), "");
    EXPECT_EQ(page.e_pwd->text(), "");
}

TEST_F(LoginPageTest, CancelButtonClosesTheWindow)
{
    ASSERT_TRUE(window.isVisible());
    page.ColorButton10->click();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(LoginPageTest, NewCodeButtonDrawsAnotherCode)
{
    const QString before = page.Captchar->code();
    page.tbNewCaptchar->click();
    EXPECT_NE(page.Captchar->code(), before);
    EXPECT_EQ(page.Captchar->code().size(), 4);
}

TEST_F(LoginPageTest, WrongCodeStopsFirstDrawsANewPictureAndFocusesTheCode)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QString code = page.Captchar->code();
    // An extra character makes the typed code wrong whatever was drawn. The account holds a quote,
    // yet only the code message appears, which shows the code check runs before the screen.
    fill(QStringLiteral("o'neil"), QString(), code + QStringLiteral("x"));
    page.e_account->setFocus();

    page.ColorButton9->click();

    EXPECT_EQ(dialogs.texts(), QStringList{"驗證碼有誤"});
    EXPECT_TRUE(page.edVerifyCode->hasFocus());
    EXPECT_NE(page.Captchar->code(), code);
    EXPECT_EQ(page.edVerifyCode->text(), QString());
    EXPECT_FALSE(connection_attempted());
    EXPECT_EQ(window.windowTitle(), "Pelmora__asta"); // the connection target is not touched
}

// Enter in the picture-code field runs the log-in as 確定 does.
TEST_F(LoginPageTest, EnterInTheCodeFieldLogsIn)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        dialogs.clear();
        // A wrong code shows that Enter reaches the same check as the button, and the correct code
        // at the end lets the log-in go on to connect.
        fill(QStringLiteral("office"), QStringLiteral("1"), page.Captchar->code() + QStringLiteral("x"));
        QTest::keyClick(page.edVerifyCode, key);
        EXPECT_EQ(dialogs.texts(), QStringList{"驗證碼有誤"});
    }
    fill(QStringLiteral("office"), QStringLiteral("1"), page.Captchar->code());
    QTest::keyClick(page.edVerifyCode, Qt::Key_Return);
    EXPECT_TRUE(connection_attempted());
}

// Stops before the connect, in the order the log-in checks: the screen comes
// before the empty fields, and the connection target is written between them.
TEST_F(LoginPageTest, ScreenAndEmptyFieldsStopBeforeAnyConnection)
{
    const QString screen = QStringLiteral("中斷執行!輸入資料有安全疑慮!!");
    const QString production_title = QStringLiteral("[正式版]Pelmora_asta");
    const QString start_title = QStringLiteral("Pelmora__asta");
    struct Case {
        const char *account;
        const char *password;
        QString message;
        QString title;
    };
    // Each screened pair trips one rule: a quote, a double hyphen, an equals sign, a comment
    // opener, or a keyword found after spaces are removed and letters lowered. The title keeps its
    // start value for screened input but becomes the production title for empty fields, because
    // the target is written after the screen and before the empty checks.
    const Case cases[] = {
        {"o'neil", "1", screen, start_title},
        {"a--b", "1", screen, start_title},
        {"office", "x=1", screen, start_title},
        {"office", "a/*b", screen, start_title},
        {"De Lete", "1", screen, start_title},  // spaces removed, letters lowered
        {"dropbox", "1", screen, start_title},  // a word that merely holds a token
        {"office", "UpDate", screen, start_title},
        {"o'neil", "", screen, start_title},    // screened before the empty password
        {"", "pw--", screen, start_title},      // screened before the empty account
        {"", "", QStringLiteral("請填寫『帳號』"), production_title},
        {"", "1", QStringLiteral("請填寫『帳號』"), production_title},
        {"office", "", QStringLiteral("請填寫『密碼』"), production_title},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.account) + " / " + c.password);
        window.setWindowTitle(start_title);
        dialogs.clear();
        fill(QString::fromUtf8(c.account), QString::fromUtf8(c.password), page.Captchar->code());

        page.ColorButton9->click();

        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_EQ(window.windowTitle(), c.title);
        EXPECT_FALSE(connection_attempted());
        EXPECT_TRUE(tab_shown(window.Tab_login));
        EXPECT_TRUE(window.p_get->isHidden());
    }
}

TEST_F(LoginPageTest, ConnectionTargetComesFromTheServerSetting)
{
    // Every part of the target is first set to something else, so the checks prove the click
    // rewrote all four even with both fields empty.
    dm.dcom1->SetAddress(QStringLiteral("10.9.9.9"));
    dm.dcom1->SetPort(443);
    dm.dcom1->SetApplicationName(QStringLiteral("other"));
    dm.dcom1->SetApplicationVersion(QStringLiteral("0.0"));
    fill(QString(), QString(), page.Captchar->code());

    page.ColorButton9->click();

    EXPECT_EQ(dm.dcom1->Address(), "127.0.0.1");
    EXPECT_EQ(dm.dcom1->Port(), listener.serverPort());
    EXPECT_EQ(dm.dcom1->ApplicationName(), "Pelmora_asta");
    EXPECT_EQ(dm.dcom1->ApplicationVersion(), "1.0.6.15");
    EXPECT_EQ(window.windowTitle(), "[正式版]Pelmora_asta");
}

TEST_F(LoginPageTest, TopPanelHoldsTheLogOutButtonAndTheClassType)
{
    ASSERT_NE(window.top_panel, nullptr);
    // The top panel sits inside p_get, which stays hidden before log-in, and its class-type label
    // starts empty.
    EXPECT_TRUE(window.p_get->isAncestorOf(window.top_panel));
    EXPECT_EQ(window.top_panel->ColorButton13->text(), "登出系統");
    EXPECT_EQ(window.top_panel->lab_d_type->objectName(), "lab_d_type");
    EXPECT_EQ(window.top_panel->lab_d_type->text(), "");
    EXPECT_TRUE(window.p_get->isHidden());
}

} // namespace
