/*
 * Routes every dialog through one Dialogs object: the installed one when set, otherwise a
 * function-local message-box instance created on first use.
 */
#include "core/dialogs.h"
#include "core/message_box_dialogs.h"

namespace {

Dialogs *installed = nullptr;

Dialogs &message_boxes()
{
    static MessageBoxDialogs boxes;
    return boxes;
}

} // namespace

Dialogs &Dialogs::instance()
{
    return installed ? *installed : message_boxes();
}

void Dialogs::install(Dialogs *dialogs)
{
    installed = dialogs;
}

QString Dialogs::lines(const QStringList &parts)
{
    return parts.join(QStringLiteral("\n\r"));
}
