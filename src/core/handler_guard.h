#pragma once
#include <exception>
#include <functional>

// Runs one handler; an exception never crosses the event loop: it is shown
// through Dialogs::error (the application's default error handler) and the
// handler ends there. Returns false when the handler ended with an error.
bool run_guarded(const std::function<void()> &handler);
