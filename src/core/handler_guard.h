#pragma once
#include <exception>
#include <functional>

// Runs one handler; an exception never crosses the event loop: it is shown
// through Dialogs::error (the application's default error handler) and the
// handler ends there. Returns false when the handler ended with an error.
bool run_guarded(const std::function<void()> &handler);

// What the window does after a handler ended on a connection error (the
// message already shown): the main window sets it once, to go back to the
// log-in when the server is gone. Empty by default.
void set_connection_error_action(std::function<void()> action);
