/*
 * Implements each Dialogs call as one modal QMessageBox titled with the application name; the
 * calls differ only in icon, buttons and default button.
 */
#include "core/message_box_dialogs.h"
#include "core/settings.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// Shows one modal box and returns the button that closed it.
QMessageBox::StandardButton show_box(QMessageBox::Icon icon, const QString &text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton)
{
    // The box is parented to the active window so it sits over it; with no active window the
    // parent is null and the box stands alone.
    QMessageBox box(icon, QString::fromUtf8(application_name), text, buttons, QApplication::activeWindow());
    box.setDefaultButton(defaultButton);
    // exec blocks in a nested event loop until the box closes, and its int result is cast back to
    // the button that closed it.
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

void MessageBoxDialogs::notice(const QString &text)
{
    show_box(QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBoxDialogs::information(const QString &text)
{
    show_box(QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool MessageBoxDialogs::question(const QString &text)
{
    // Closing the box without choosing (Escape, title bar) counts as No.
    return show_box(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

void MessageBoxDialogs::error(const QString &text)
{
    show_box(QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}
