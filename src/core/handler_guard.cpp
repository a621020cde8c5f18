#include "core/handler_guard.h"
#include "core/dialogs.h"

#include <QString>

bool run_guarded(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception &e) {
        Dialogs::instance().error(QString::fromUtf8(e.what()));
    } catch (...) {
        Dialogs::instance().error(QStringLiteral("發生未預期的錯誤，作業已中斷!!"));
    }
    return false;
}
