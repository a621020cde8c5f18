/*
 * Checks run_guarded and connect_guarded, which run a handler, catch whatever it throws and report
 * it through Dialogs as a single error instead of letting it reach Qt. run_guarded returns true
 * when the handler ends normally and false when it throws, and the code after the throw never
 * runs. Each test installs a DialogsRecorder to read what would have been shown.
 */
#include "core/handler_guard.h"
#include "middleware/client_errors.h"
#include "tests/support/dialogs_recorder.h"
#include "workspace/shell/f_kestrova.h"

#include <QPushButton>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Kind = DialogsRecorder::Kind;

TEST(HandlerGuard, ShowsEveryExceptionAsAnErrorAndEndsTheHandler)
{
    struct Case {
        const char *name;
        std::function<void()> raise;
        QString shown;
    };
    // A server error is shown with the "[ASTA SERVER ERROR]" prefix, while a connection error and
    // a conversion error show their message unchanged.
    const Case cases[] = {
        {"server error", [] { throw ServerError(QStringLiteral("Invalid object name 'x'.")); },
         QStringLiteral("[ASTA SERVER ERROR]Invalid object name 'x'.")},
        {"connection error", [] { throw ConnectionError(QStringLiteral("連線已中斷")); },
         QStringLiteral("連線已中斷")},
        {"conversion error", [] { throw std::invalid_argument("'abc' is not a valid integer value"); },
         QStringLiteral("'abc' is not a valid integer value")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DialogsRecorder dialogs;
        bool after = false;
        EXPECT_FALSE(run_guarded([&] {
            c.raise();
            after = true;
        }));
        EXPECT_FALSE(after);
        EXPECT_EQ(dialogs.shown(), (QList<DialogsRecorder::Shown>{{Kind::Error, c.shown}}));
    }
}

TEST(HandlerGuard, AHandlerThatEndsWellShowsNothing)
{
    DialogsRecorder dialogs;
    bool ran = false;
    EXPECT_TRUE(run_guarded([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(HandlerGuard, ExceptionsOfOtherTypesAreCaughtToo)
{
    DialogsRecorder dialogs;
    // Even a thrown int, which carries no message, still produces exactly one error dialog.
    EXPECT_FALSE(run_guarded([] { throw 42; }));
    EXPECT_EQ(dialogs.texts(Kind::Error).size(), 1);
}

// A page-like receiver whose handlers fail or record their arguments.
class Receiver : public QObject {
public:
    QStringList edited;
    int clicks = 0;
    void failingClick() { ++clicks; throw ServerError(QStringLiteral("boom")); }
    void textEdited(const QString &text) { edited << text; }
};

TEST(HandlerGuard, GuardedConnectionsKeepExceptionsOutOfQt)
{
    DialogsRecorder dialogs;
    Receiver receiver;
    QPushButton button;
    QLineEdit edit;
    connect_guarded(&button, &QPushButton::clicked, &receiver, &Receiver::failingClick);
    connect_guarded(&edit, &QLineEdit::textEdited, &receiver, &Receiver::textEdited);

    // Two clicks show that the connection survives the first exception: the handler runs again and
    // a second error is recorded.
    button.click();
    button.click();
    EXPECT_EQ(receiver.clicks, 2);
    EXPECT_EQ(dialogs.texts(Kind::Error),
              QStringList({"[ASTA SERVER ERROR]boom", "[ASTA SERVER ERROR]boom"}));

    // The guarded connection passes the signal's argument through to the slot unchanged.
    emit edit.textEdited(QStringLiteral("113"));
    EXPECT_EQ(receiver.edited, QStringList{"113"});
}

} // namespace
