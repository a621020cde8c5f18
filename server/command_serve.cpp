#include "server/account_store.h"
#include "server/admin_arguments.h"
#include "server/batch_executor.h"
#include "server/listener.h"
#include "server/shutdown_signals.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

struct ListenAddress {
    QHostAddress address;
    quint16 port = 0;
};

// ADDR:PORT, with an IPv6 address in brackets.
ListenAddress parse_listen_address(const QString &text)
{
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    const uint port = colon >= 0 ? text.mid(colon + 1).toUInt(&portOk) : 0;
    QString host = colon >= 0 ? text.left(colon) : QString();
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    ListenAddress listen{QHostAddress(host), quint16(port)};
    if (!portOk || port > 65535 || listen.address.isNull())
        throw UsageError(QStringLiteral("--listen wants ADDR:PORT with an IP address, e.g. 127.0.0.1:0; got '%1'.").arg(text));
    return listen;
}

QString shown_address(const QHostAddress &address)
{
    return address.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]").arg(address.toString())
                                                                 : address.toString();
}

} // namespace

int command_serve(const AdminArguments &args)
{
    args.allowOnly({QStringLiteral("data"), QStringLiteral("listen")});
    const QString dataDir = args.dataDir();
    const ListenAddress listen = parse_listen_address(args.required(QStringLiteral("listen")));

    std::unique_ptr<BatchExecutor> executor;
    try {
        executor = make_batch_executor(dataDir, 4);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Cannot open the databases in %s: %s\n", qPrintable(dataDir), e.what());
        return 1;
    }
    AccountStore accounts(dataDir);
    Listener listener(accounts, *executor);
    if (!listener.listen(listen.address, listen.port)) {
        std::fprintf(stderr, "Cannot listen on %s:%u: %s\n", qPrintable(shown_address(listen.address)), listen.port,
                     qPrintable(listener.errorString()));
        return 1;
    }
    // Tests and scripts read the chosen port from this line.
    std::printf("listening on %s:%u\n", qPrintable(shown_address(listener.address())), listener.port());
    std::fflush(stdout);
    quit_on_termination_signals();
    return QCoreApplication::exec();
}
