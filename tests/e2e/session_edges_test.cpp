#include "tests/e2e/program_fixture.h"
#include "widgets/sgm_captcha.h"
#include "workspace/common/tab_pages.h"
#include "workspace/shell/login_page.h"

#include <QLabel>

namespace {

using SessionEdgesTest = ProgramPageTest;

// A request that finds the server gone gives its one notice and the window
// goes back to the log-in, with nothing left open for edits; the work stays
// behind the log-in tab for the same person's return.
TEST_F(SessionEdgesTest, ALostConnectionReturnsToTheLogInTab)
{
    open_programs_of(ma_class);
    server.process().stop();

    click_row(1);

    ASSERT_EQ(dialogs.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(tab_shown(window.Tab_login));
    EXPECT_EQ(window.Page_bs->currentWidget(), window.Tab_login);
    EXPECT_FALSE(tab_shown(window.Tab_program));
    EXPECT_TRUE(window.p_tr->isHidden());
    EXPECT_TRUE(window.p_get->isHidden());
    EXPECT_GT(page.adg_program->RowCount(), 2);
    EXPECT_EQ(window.status_panel(1)->text(), "");
}

// Each refused log-in draws a new picture: a code never serves a second guess.
TEST_F(SessionEdgesTest, ARefusedLogInDrawsANewPicture)
{
    const QString code = window.login_page->Captchar->code();
    submit_log_in(QStringLiteral("office"), QStringLiteral("wrong"));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("帳號、密碼錯誤或網路斷線!!")});
    EXPECT_NE(window.login_page->Captchar->code(), code);
    EXPECT_EQ(window.login_page->edVerifyCode->text(), "");

    log_in(QStringLiteral("office")); // the new code admits the right password
}

// A node that cannot be chosen hides the work area; the unit panel stays at
// the left edge with its width, so the next click lands on the tree.
TEST_F(SessionEdgesTest, TheUnitPanelStaysInPlaceWhenTheWorkAreaIsHidden)
{
    open_programs_of(ma_class);
    const QRect before = window.p_tr->geometry();

    choose({QStringLiteral("理工學院")});
    QApplication::processEvents();

    ASSERT_TRUE(window.Page_bs->isHidden());
    EXPECT_EQ(window.p_tr->geometry().left(), before.left());
    EXPECT_EQ(window.p_tr->geometry().width(), before.width());
}

} // namespace
