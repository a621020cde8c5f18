/*
 * Runs the server. It reads the serve options into a listen address, a reader count, connection
 * limits, log-in throttle settings and an awake time, opens the databases through a batch
 * executor, then starts a Listener and hands control to Qt's event loop. A malformed option throws
 * UsageError before any database is opened, and a missing one takes its default.
 */
#include "server/account_store.h"
#include "server/admin_arguments.h"
#include "server/batch_executor.h"
#include "server/listener.h"
#include "server/shutdown_signals.h"
#include "wire/awake_wait.h"
#include "wire/cp950.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

struct ListenAddress {
    QHostAddress address;
    quint16 port = 0;
};

// ADDR:PORT, with an IPv6 address in brackets.
ListenAddress parse_listen_address(const QString &text)
{
    // The last colon splits host from port, so an IPv6 address keeps its own colons: '[::1]:5000'
    // gives host '[::1]' and port 5000.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    const uint port = colon >= 0 ? text.mid(colon + 1).toUInt(&portOk) : 0;
    QString host = colon >= 0 ? text.left(colon) : QString();
    // The brackets are removed before QHostAddress parses the host. A host it cannot parse gives a
    // null address, which is refused below.
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    ListenAddress listen{QHostAddress(host), quint16(port)};
    if (!portOk || port > 65535 || listen.address.isNull())
        throw UsageError(QStringLiteral("--listen wants ADDR:PORT with an IP address, e.g. 127.0.0.1:0; got '%1'.").arg(text));
    return listen;
}

// A whole number from `least` to `most`, or the fallback when the option is missing.
int whole_option(const AdminArguments &args, const QString &name, int fallback, int least, int most = 1000000)
{
    const QString text = args.optional(name);
    // A missing option and an empty value both take the fallback.
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < least || value > most)
        throw UsageError(QStringLiteral("--%1 wants a whole number from %2 to %3; got '%4'.").arg(name).arg(least).arg(most).arg(text));
    return value;
}

// Seconds (decimals allowed) as milliseconds.
int seconds_option(const AdminArguments &args, const QString &name, int fallbackMs)
{
    const QString text = args.optional(name);
    if (text.isEmpty())
        return fallbackMs;
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || seconds < 0 || seconds > 86400)
        throw UsageError(QStringLiteral("--%1 wants seconds from 0 to 86400; got '%2'.").arg(name, text));
    // Fractions of a millisecond are dropped: 1.2345 gives 1234 ms. The most, 86400 s, gives
    // 86,400,000 ms, which fits an int.
    return int(seconds * 1000);
}

// Readers by default: one a core, at least two, at most eight.
int default_readers()
{
    // One reported core gives 2 readers; sixteen give 8.
    return std::clamp(QThread::idealThreadCount(), 2, 8);
}

QString shown_address(const QHostAddress &address)
{
    return address.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]").arg(address.toString())
                                                                 : address.toString();
}

} // namespace

int command_serve(const AdminArguments &args)
{
    args.allowOnly({QStringLiteral("data"), QStringLiteral("listen"), QStringLiteral("readers"),
                    QStringLiteral("unread-replies"), QStringLiteral("unread-wait"), QStringLiteral("login-free"),
                    QStringLiteral("login-pause-after"), QStringLiteral("login-delay"), QStringLiteral("login-max-delay"),
                    QStringLiteral("login-pause"), QStringLiteral("request-memory"), QStringLiteral("awake-us")});
    const QString dataDir = args.dataDir();
    const ListenAddress listen = parse_listen_address(args.required(QStringLiteral("listen")));
    // The core-based default applies only without --readers; an explicit value may be anything
    // from 0 to 64.
    const int readers = whole_option(args, QStringLiteral("readers"), default_readers(), 0, 64);
    ConnectionLimits limits;
    // The option is in MiB and becomes bytes: the default 4 gives 4,194,304.
    limits.unreadReplyBytes = qsizetype(whole_option(args, QStringLiteral("unread-replies"), 4, 1)) * 1024 * 1024;
    limits.unreadReplyTimeoutMs = seconds_option(args, QStringLiteral("unread-wait"), limits.unreadReplyTimeoutMs);
    limits.requestMemoryBytes = qsizetype(whole_option(args, QStringLiteral("request-memory"), 256, 1)) * 1024 * 1024;
    LoginPolicy policy;
    LoginThrottleSettings &throttle = policy.throttle;
    throttle.freeFailures = whole_option(args, QStringLiteral("login-free"), throttle.freeFailures, 0);
    throttle.pauseAfter = whole_option(args, QStringLiteral("login-pause-after"), throttle.pauseAfter, 1);
    throttle.firstDelayMs = seconds_option(args, QStringLiteral("login-delay"), throttle.firstDelayMs);
    throttle.maxDelayMs = seconds_option(args, QStringLiteral("login-max-delay"), throttle.maxDelayMs);
    throttle.pauseMs = seconds_option(args, QStringLiteral("login-pause"), throttle.pauseMs);

    // The option is in microseconds (0 to 1000) and is kept as nanoseconds. The default is the
    // wire default divided down and multiplied back, so it is rounded to a whole microsecond.
    const qint64 awakeNs = qint64(whole_option(args, QStringLiteral("awake-us"), wire::kDefaultAwakeNs / 1000, 0, 1000)) * 1000;

    std::unique_ptr<BatchExecutor> executor;
    try {
        executor = make_batch_executor(dataDir, readers);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Cannot open the databases in %s: %s\n", qPrintable(dataDir), e.what());
        return 1;
    }
    wire::prepare_cp950();
    AccountStore accounts(dataDir);
    Listener listener(accounts, *executor, policy, limits, awakeNs);
    // With port 0 the system picks the port; the line below reads the bound address and port back
    // from the listener.
    if (!listener.listen(listen.address, listen.port)) {
        std::fprintf(stderr, "Cannot listen on %s:%u: %s\n", qPrintable(shown_address(listen.address)), listen.port,
                     qPrintable(listener.errorString()));
        return 1;
    }
    // Tests and scripts read the chosen port from this line.
    std::printf("listening on %s:%u\n", qPrintable(shown_address(listener.address())), listener.port());
    std::fflush(stdout);
    // The signals are hooked only after listening has succeeded.
    quit_on_termination_signals();
    return QCoreApplication::exec();
}
