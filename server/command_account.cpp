/*
 * Handles the account command: it checks that the action is add, remove or list and that a name
 * comes only with add or remove, then lists the store's names, adds an account with a newly read
 * password, or removes one. Usage mistakes throw UsageError. Store failures print their reason and
 * return 1.
 */
#include "server/account_store.h"
#include "server/admin_arguments.h"
#include "server/password_input.h"

#include <cstdio>

int command_account(const AdminArguments &args)
{
    args.allowOnly({QStringLiteral("data")});
    const QString action = args.positional.value(0);
    const bool needsName = action == QLatin1String("add") || action == QLatin1String("remove");
    if (!needsName && action != QLatin1String("list"))
        throw UsageError(QStringLiteral("Say add, remove or list."));
    // add and remove want exactly two words, the action and a name; list wants exactly one. For
    // example, 'list bob' has size 2 and is refused.
    if (args.positional.size() != (needsName ? 2 : 1))
        throw UsageError(needsName ? QStringLiteral("Name one account.") : QStringLiteral("list takes no name."));

    AccountStore store(args.dataDir());
    const QString name = args.positional.value(1);
    try {
        if (action == QLatin1String("list")) {
            for (const QString &account : store.names())
                std::printf("%s\n", qPrintable(account));
        } else if (action == QLatin1String("add")) {
            store.add(name, read_new_password());
            std::fprintf(stderr, "account '%s' added\n", qPrintable(name));
        } else {
            store.remove(name);
            std::fprintf(stderr, "account '%s' removed\n", qPrintable(name));
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
