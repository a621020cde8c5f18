#include "server/admin_arguments.h"
#include "server/schema/demo_seed.h"
#include "server/tsql/tsql_engine.h"

#include <QFileInfo>
#include <cstdio>

// demo-seed --data DIR: loads the demo database into a data directory that
// init has set up and that holds no rows yet.
int command_demo_seed(const AdminArguments &args)
{
    args.allowOnly({QStringLiteral("data")});
    if (!args.positional.isEmpty())
        throw UsageError(QStringLiteral("demo-seed takes no name."));
    const QString dataDir = args.dataDir();
    if (!QFileInfo(dataDir).isDir()) {
        std::fprintf(stderr, "The data directory %s does not exist: run init first.\n", qPrintable(dataDir));
        return 1;
    }
    try {
        TsqlEngine engine(dataDir);
        load_demo_seed(engine);
        std::fprintf(stderr, "%s: demo seed loaded\n", qPrintable(dataDir));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
