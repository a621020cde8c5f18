#pragma once
#include <QDialog>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

// Drives a modal dialog that the code under test is about to show with
// exec(): once the dialog is shown and its own requests have come back, the
// actions run as the user's; a dialog the actions leave open is closed
// afterwards. `closed_by_actions` (optional) tells which it was.
//
// The dialog fills itself from its own loop, and its requests wait in nested
// loops, so a plain timer could fire while it is still filling; the driver
// runs the actions only from the dialog's own loop, and only once that loop
// has taken the work queued when the dialog was shown.
inline void drive_modal(QDialog &dialog, std::function<void()> actions, bool *closed_by_actions = nullptr)
{
    const int dialog_level = QThread::currentThread()->loopLevel() + 1;
    auto poll = std::make_shared<std::function<void()>>();
    auto sightings = std::make_shared<int>(0);
    *poll = [&dialog, actions = std::move(actions), closed_by_actions, dialog_level, poll, sightings] {
        const bool in_dialog_loop = dialog.isVisible() && QThread::currentThread()->loopLevel() == dialog_level;
        if (!in_dialog_loop || ++*sightings < 2) {
            QTimer::singleShot(5, &dialog, *poll);
            return;
        }
        actions();
        const bool still_open = dialog.isVisible();
        if (closed_by_actions)
            *closed_by_actions = !still_open;
        if (still_open)
            dialog.done(QDialog::Rejected);
        *poll = nullptr; // breaks the cycle
    };
    QTimer::singleShot(0, &dialog, *poll);
}
