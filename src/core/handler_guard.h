#pragma once
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>

// Runs one handler; an exception never crosses the event loop: it is shown
// through Dialogs::error (the application's default error handler) and the
// handler ends there. Returns false when the handler ended with an error.
bool run_guarded(const std::function<void()> &handler);

// What is done when a handler ended on a connection error, with the error's
// message: the main window sets it once, to tell a lost server in its own
// words and go back to the log-in. Without an action the message is shown
// as every other error is.
void set_connection_error_action(std::function<void(const QString &message)> action);

// Connects a signal to a member handler run through the guard: an exception
// ends the handler with an error box and never reaches Qt. The handler may
// take the signal's leading arguments or none.
template <typename Sender, typename Signal, typename Receiver, typename Owner, typename... Args>
QMetaObject::Connection connect_guarded(Sender *sender, Signal signal, Receiver *receiver,
                                        void (Owner::*handler)(Args...))
{
    static_assert(std::is_base_of_v<Owner, Receiver>, "the handler must be a member of the receiver");
    return QObject::connect(sender, signal, receiver, [receiver, handler](Args... args) {
        run_guarded([&] { std::invoke(handler, receiver, args...); });
    });
}

// The same for a handler that is no member: it runs while the context object lives.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connect_guarded(Sender *sender, Signal signal, const QObject *context, Handler handler)
{
    return QObject::connect(sender, signal, context, [handler = std::move(handler)] { run_guarded(handler); });
}
