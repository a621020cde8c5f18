#include "server/admin_arguments.h"
#include "server/schema/schema_install.h"
#include "server/tsql/tsql_engine.h"

#include <cstdio>

// init --data DIR: creates the three databases, or brings an existing data
// directory up to the current tables and indexes; rows already there stay.
int command_init(const AdminArguments &args)
{
    args.allowOnly({QStringLiteral("data")});
    if (!args.positional.isEmpty())
        throw UsageError(QStringLiteral("init takes no name."));
    const QString dataDir = args.dataDir();
    try {
        TsqlEngine engine(dataDir);
        const SchemaInstallReport report = install_schema(engine);
        std::fprintf(stderr, "%s: %lld tables created, %lld already in place with their rows, %lld indexes created\n",
                     qPrintable(dataDir), static_cast<long long>(report.created.size()),
                     static_cast<long long>(report.existing.size()), static_cast<long long>(report.indexesCreated.size()));
        for (const QString &held : report.heldBack)
            std::fprintf(stderr, "%s\n", qPrintable(held));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
