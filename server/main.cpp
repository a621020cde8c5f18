// kestrova-server COMMAND --data DIR ...: one function per command, each in
// its own command_*.cpp; a new command adds its declaration and one table line.
#include "server/admin_arguments.h"

#include <QCoreApplication>
#include <cstdio>

// The value each command returns becomes the process exit status.
int command_serve(const AdminArguments &args);
int command_account(const AdminArguments &args);
int command_init(const AdminArguments &args);
int command_demo_seed(const AdminArguments &args);
int command_sql(const AdminArguments &args);

namespace {

// One table row per command: its word, its function, and the usage line printed for it.
struct Command {
    const char *name;
    int (*run)(const AdminArguments &args);
    const char *usage;
};

const Command kCommands[] = {
    {"serve", command_serve,
     "serve --data DIR --listen ADDR:PORT [--readers N] [--unread-replies MIB] [--unread-wait S] [--login-free N]\n"
     "        [--login-pause-after N] [--login-delay S] [--login-max-delay S] [--login-pause S] [--request-memory MIB]\n"
     "        [--awake-us N]   (port 0 picks a free port; see the README)"},
    {"account", command_account, "account add|remove|list [NAME] --data DIR   (password from the terminal or stdin)"},
    {"init", command_init, "init --data DIR   (creates the databases, or adds missing tables keeping every row)"},
    {"demo-seed", command_demo_seed, "demo-seed --data DIR   (loads the demo database into an initialised, empty data directory)"},
    {"sql", command_sql, "sql --data DIR   (runs one batch from stdin; prints every result set tab-separated, NULL as NULL)"},
};

// Prints the problem, if there is one, then every command's usage line. Exit status 2 marks a
// command-line mistake, as it does for a UsageError below.
int usage(const QString &problem)
{
    if (!problem.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    std::fprintf(stderr, "usage: kestrova-server COMMAND ...\n");
    for (const Command &command : kCommands)
        std::fprintf(stderr, "  kestrova-server %s\n", command.usage);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt's own event loop, not GLib's: it wakes itself less often, which a
    // request path of a few system calls notices.
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    // The first argument is the program itself. The next word names the command, and the remaining
    // words are parsed as its options.
    const QStringList words = app.arguments().mid(1);
    if (words.isEmpty())
        return usage({});
    // The first word is matched against each row in turn. A UsageError from parsing or from the
    // command prints only that command's usage line; otherwise the command's own status is
    // returned.
    for (const Command &command : kCommands) {
        if (words.first() != QLatin1String(command.name))
            continue;
        try {
            return command.run(AdminArguments::parse(words.mid(1)));
        } catch (const UsageError &e) {
            std::fprintf(stderr, "%s\nusage: kestrova-server %s\n", qPrintable(e.message()), command.usage);
            return 2;
        }
    }
    // No row matched, so the whole usage list follows the unknown word.
    return usage(QStringLiteral("Unknown command '%1'.").arg(words.first()));
}
