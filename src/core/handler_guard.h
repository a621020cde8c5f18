#pragma once
#include <QString>

#include <exception>
#include <functional>

// Runs one handler; an exception never crosses the event loop: it is shown
// through Dialogs::error (the application's default error handler) and the
// handler ends there. Returns false when the handler ended with an error.
bool run_guarded(const std::function<void()> &handler);

// What is done when a handler ended on a connection error, with the error's
// message: the main window sets it once, to tell a lost server in its own
// words and go back to the log-in. Without an action the message is shown
// as every other error is.
void set_connection_error_action(std::function<void(const QString &message)> action);
