#pragma once
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The real kestrova-server binary (KESTROVA_SERVER_BINARY) serving on
// 127.0.0.1 with a fresh data directory of its own. Admin commands run as
// separate invocations on that directory; serve runs from start() until
// stop() or destruction, and never outlives the test process (it is killed
// when that ends in any way). Failures throw std::runtime_error that carries
// the server's own output.
class ServerProcess {
public:
    struct Outcome {
        int exitCode = -1;
        QString out; // standard output (UTF-8)
        QString err; // standard error (UTF-8)
    };

    ServerProcess();
    ~ServerProcess(); // stops the server; the data directory goes with it

    QString dataDir() const { return m_dir.path(); }
    QString address() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; } // 0 until started

    // kestrova-server ARGUMENTS... --data DIR, with input on its stdin.
    Outcome run(const QStringList &arguments, const QByteArray &input = {}) const;
    // The same, throwing when the command does not exit with 0.
    Outcome runChecked(const QStringList &arguments, const QByteArray &input = {}) const;

    void init() const;     // creates the databases (init)
    void seedDemo() const; // loads the demo database (demo-seed), after init()
    void addAccount(const QString &name, const QString &password) const; // password on stdin
    // One batch through the sql command: result as tab-separated text with a
    // header row on out, or the server's error text on err with exit code 1.
    Outcome sql(const QString &batch) const;

    // serve --listen 127.0.0.1:0 with further serve options; returns once the
    // port is known.
    void start(const QStringList &options = {});
    void stop();   // SIGTERM, then kill if it does not end
    bool running() const { return m_serve.state() != QProcess::NotRunning; }
    qint64 serverPid() const { return m_serve.processId(); } // 0 when not running
    QString serverLog(); // what serve wrote to stderr so far (one line per connection event)

private:
    QTemporaryDir m_dir;
    QProcess m_serve;
    quint16 m_port = 0;
    QString m_log;
};

// Ended, or ended and not yet reaped by whoever inherited it.
bool process_gone(qint64 pid);
