#pragma once
// Runs the event loop until done() holds; false after five seconds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

inline bool wait_until(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick; // wakes the loop when nothing else happens
    tick.start(10);
    while (!done()) {
        if (clock.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
