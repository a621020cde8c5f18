/*
 * Checks the dialog front end in its two forms: the DialogsRecorder that tests install to capture
 * each message and answer questions from a script, and the production instance that shows real
 * message boxes. While the recorder lives it takes over Dialogs::instance(), and it hands the
 * instance back when destroyed. The production checks answer each box from the event loop, because
 * a modal box blocks its caller until a button is pressed.
 */
#include "core/dialogs.h"
#include "tests/support/dialogs_recorder.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Kind = DialogsRecorder::Kind;

TEST(Dialogs, LinesJoinWithLineFeedThenCarriageReturn)
{
    // The separator is a line feed followed by a carriage return, not the reverse, and a single
    // line gets no separator.
    EXPECT_EQ(Dialogs::lines({"目前規劃年為113年；", "因此僅有報表查詢功能，請確認!!"}),
              QString("目前規劃年為113年；\n\r因此僅有報表查詢功能，請確認!!"));
    EXPECT_EQ(Dialogs::lines({"one"}), "one");
}

TEST(Dialogs, RecorderCapturesKindsAndAnswersFromItsScript)
{
    DialogsRecorder dialogs;
    // Questions take the scripted answers in order: the first question gets true and the second
    // gets false.
    dialogs.answer({true, false});
    Dialogs &shown = Dialogs::instance();
    shown.notice("新增完成!!");
    EXPECT_TRUE(shown.question("確定要刪除嗎??"));
    shown.information("刪除完成!!");
    EXPECT_FALSE(shown.question("再一次??"));
    shown.error("[ASTA SERVER ERROR]x");
    EXPECT_EQ(dialogs.shown(), (QList<DialogsRecorder::Shown>{
                                   {Kind::Notice, "新增完成!!"},
                                   {Kind::Question, "確定要刪除嗎??"},
                                   {Kind::Information, "刪除完成!!"},
                                   {Kind::Question, "再一次??"},
                                   {Kind::Error, "[ASTA SERVER ERROR]x"},
                               }));
    EXPECT_EQ(dialogs.texts(Kind::Question), QStringList({"確定要刪除嗎??", "再一次??"}));
}

// Answers the next message box from the event loop and notes its look.
struct BoxAnswer {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QList<QMessageBox::StandardButton> buttons;

    void press(QMessageBox::StandardButton which)
    {
        // A zero timer fires only when an event loop runs again, and here that happens inside the
        // box's own modal loop, so the box is already the active modal widget when the lambda
        // looks for it. Call press before the dialog method that shows the box.
        QTimer::singleShot(0, [this, which] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            icon = box->icon();
            text = box->text();
            for (QAbstractButton *b : box->buttons())
                buttons << box->standardButton(b);
            box->button(which)->click();
        });
    }
};

TEST(Dialogs, ProductionShowsMessageBoxesOfEachKind)
{
    Dialogs::install(nullptr);
    Dialogs &boxes = Dialogs::instance();

    BoxAnswer notice;
    notice.press(QMessageBox::Ok);
    boxes.notice("新增完成!!");
    EXPECT_EQ(notice.icon, QMessageBox::NoIcon);
    EXPECT_EQ(notice.text, "新增完成!!");
    EXPECT_EQ(notice.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});

    BoxAnswer information;
    information.press(QMessageBox::Ok);
    boxes.information("刪除完成!!");
    EXPECT_EQ(information.icon, QMessageBox::Information);

    BoxAnswer yes;
    yes.press(QMessageBox::Yes);
    EXPECT_TRUE(boxes.question("確定??"));
    EXPECT_EQ(yes.icon, QMessageBox::Question);
    // A question box offers exactly two buttons, and pressing Yes makes question return true.
    EXPECT_EQ(yes.buttons.size(), 2);

    BoxAnswer no;
    no.press(QMessageBox::No);
    EXPECT_FALSE(boxes.question("確定??"));

    BoxAnswer error;
    error.press(QMessageBox::Ok);
    boxes.error("[ASTA SERVER ERROR]x");
    EXPECT_EQ(error.icon, QMessageBox::Critical);
}

TEST(Dialogs, RemovingTheRecorderRestoresTheMessageBoxes)
{
    Dialogs *production = &Dialogs::instance();
    {
        DialogsRecorder dialogs;
        EXPECT_EQ(&Dialogs::instance(), &dialogs);
    }
    EXPECT_EQ(&Dialogs::instance(), production);
}

} // namespace
