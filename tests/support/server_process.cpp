/*
 * Runs the server binary as child processes for tests, each working on a private temporary data
 * directory. Admin commands go through run(), which starts one child per call, feeds its stdin,
 * waits, and collects its exit code and both outputs. runChecked() and the helpers built on it
 * turn a non-zero exit into a std::runtime_error that carries the child's stderr. start() keeps
 * one long-lived serve child in m_serve and reads back the port it chose from its stdout; stop()
 * ends that child. Every child gets a parent-death signal, so none outlives the test process.
 */
#include "tests/support/server_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const QString kBinary = QStringLiteral(KESTROVA_SERVER_BINARY);
constexpr int kCommandTimeoutMs = 60000;
constexpr int kStartTimeoutMs = 10000;

// Returns the error rather than throwing it, so callers write throw failure(...); the message is
// the summary line followed by the child's output.
std::runtime_error failure(const QString &what, const QString &output)
{
    return std::runtime_error(QStringLiteral("%1\n%2").arg(what, output).toStdString());
}

// The child ends with the test process however that ends (a failed check's
// abort, a kill, a timeout of the runner), not only through the destructor:
// the kernel kills it when the thread that started it goes, which is the
// test's thread.
void end_with_test_process(QProcess &process)
{
    // Taken here, in the test process, because inside the modifier, which runs in the forked
    // child, getpid() would give the child's own pid.
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) // the parent went before the line above
            ::_exit(127);
    });
}

} // namespace

ServerProcess::ServerProcess()
{
    // QTemporaryDir creates its directory in its constructor; an invalid one means that step
    // failed and no child could be given a data path.
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary data directory");
    // The modifier must be in place before m_serve is started, since it is applied at each start.
    end_with_test_process(m_serve);
}

ServerProcess::~ServerProcess()
{
    stop();
}

ServerProcess::Outcome ServerProcess::run(const QStringList &arguments, const QByteArray &input) const
{
    QProcess process;
    end_with_test_process(process);
    // --data and the directory always follow the caller's arguments, so every command works on
    // this object's directory.
    process.start(kBinary, arguments + QStringList{QStringLiteral("--data"), dataDir()});
    if (!process.waitForStarted())
        throw failure(QStringLiteral("cannot start %1").arg(kBinary), process.errorString());
    // Stdin is closed right after writing, so a command that reads until end of input, such as the
    // password read for addAccount, does not wait for more.
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(kCommandTimeoutMs)) {
        // The child is killed and waited for before throwing, so it is reaped and its stderr is
        // complete in the error.
        process.kill();
        process.waitForFinished();
        throw failure(QStringLiteral("kestrova-server %1 did not finish").arg(arguments.join(' ')),
                      QString::fromUtf8(process.readAllStandardError()));
    }
    // A crash is not a NormalExit, so exitCode is -1 there instead of whatever QProcess reports;
    // runChecked then treats it as a failure too.
    return Outcome{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                   QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

ServerProcess::Outcome ServerProcess::runChecked(const QStringList &arguments, const QByteArray &input) const
{
    Outcome outcome = run(arguments, input);
    if (outcome.exitCode != 0)
        throw failure(QStringLiteral("kestrova-server %1 exited with %2").arg(arguments.join(' ')).arg(outcome.exitCode),
                      outcome.err);
    return outcome;
}

void ServerProcess::init() const
{
    runChecked({QStringLiteral("init")});
}

void ServerProcess::seedDemo() const
{
    runChecked({QStringLiteral("demo-seed")});
}

void ServerProcess::addAccount(const QString &name, const QString &password) const
{
    runChecked({QStringLiteral("account"), QStringLiteral("add"), name}, password.toUtf8() + '\n');
}

ServerProcess::Outcome ServerProcess::sql(const QString &batch) const
{
    return run({QStringLiteral("sql")}, batch.toUtf8());
}

void ServerProcess::start(const QStringList &options)
{
    if (running())
        return;
    // Port 0 lets the system pick a free port; the loop below waits for serve to print it as
    // "listening on HOST:PORT".
    m_serve.start(kBinary, QStringList{QStringLiteral("serve"), QStringLiteral("--data"), dataDir(), QStringLiteral("--listen"),
                                       QStringLiteral("127.0.0.1:0")}
                               + options);
    if (!m_serve.waitForStarted())
        throw failure(QStringLiteral("cannot start %1").arg(kBinary), m_serve.errorString());

    static const QRegularExpression listening(QStringLiteral("^listening on (\\S+):(\\d+)$"));
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        // Only standard output is read line by line here; lines that are not the listening line
        // are dropped.
        if (m_serve.canReadLine()) {
            const QString line = QString::fromUtf8(m_serve.readLine()).trimmed();
            const QRegularExpressionMatch match = listening.match(line);
            if (match.hasMatch()) {
                m_port = quint16(match.captured(2).toUInt());
                return;
            }
            continue;
        }
        // If serve exits without printing the line, the wait ends at once instead of running out
        // the full timeout.
        if (m_serve.state() == QProcess::NotRunning)
            break;
        // remainingTime() is clamped to at least 1 ms, so the wait is never given 0 or a negative
        // value once the deadline is nearly spent.
        m_serve.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    // The log is read before stop(), so the exception carries what serve wrote to stderr up to the
    // failure.
    const QString log = serverLog();
    stop();
    throw failure(QStringLiteral("kestrova-server serve did not report its port"), log);
}

void ServerProcess::stop()
{
    if (running()) {
        m_serve.terminate();
        if (!m_serve.waitForFinished(5000)) {
            m_serve.kill();
            m_serve.waitForFinished();
        }
    }
    // The port is reset whether or not a server was running, so port() reads 0 after any stop.
    m_port = 0;
}

QString ServerProcess::serverLog()
{
    // readAllStandardError drains QProcess's buffer, so each call appends only the new part to
    // m_log and returns everything seen so far.
    m_log += QString::fromUtf8(m_serve.readAllStandardError());
    return m_log;
}

bool process_gone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // A stat line reads "pid (comm) STATE ...": the state letter sits two characters after the
    // last ')', which is searched from the end because comm may itself contain ')'. For "42
    // (serve) S 1" the ')' is at 9, so state is 11 and holds 'S', meaning not gone. With no ')' at
    // all, lastIndexOf gives -1, state is 1 and the state < 2 test catches it. A stat file that
    // cannot be opened means the process no longer exists.
    const qsizetype state = line.lastIndexOf(')') + 2;
    return state < 2 || state >= line.size() || line[state] == 'Z' || line[state] == 'X';
}
