/*
 * Runs handlers in one try block that turns every exception into a dialog; a connection error goes
 * first to an optional action kept in a function-local std::function.
 */
#include "core/handler_guard.h"
#include "core/dialogs.h"
#include "middleware/client_errors.h"

#include <QString>

namespace {

std::function<void(const QString &)> &connection_error_action()
{
    static std::function<void(const QString &)> action;
    return action;
}

} // namespace

void set_connection_error_action(std::function<void(const QString &message)> action)
{
    connection_error_action() = std::move(action);
}

bool run_guarded(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const ConnectionError &e) {
        // The action itself runs guarded, so anything it throws is shown as an error instead of
        // escaping; an empty action falls back to the error box.
        if (const auto &action = connection_error_action())
            run_guarded([&] { action(e.message()); });
        else
            Dialogs::instance().error(e.message());
    } catch (const std::exception &e) {
        Dialogs::instance().error(QString::fromUtf8(e.what()));
    } catch (...) {
        Dialogs::instance().error(QStringLiteral("發生未預期的錯誤，作業已中斷!!"));
    }
    return false;
}
