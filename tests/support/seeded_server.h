#pragma once
#include "tests/support/server_process.h"

#include <QList>
#include <QStringList>
#include <memory>

// kestrova-server on a free loopback port over its own copy of the demo
// database: init, demo-seed and the demo accounts (office, prog, dept,
// norole, mixed, left, ghost; password "1"). The seeded directory is made
// once per test process and copied for each instance, so a suite starts from
// the same rows in a few milliseconds. Failures throw std::runtime_error with
// the server's output.
class SeededServer {
public:
    struct Rows {
        QStringList columns;
        QList<QStringList> rows; // values as texts, NULL as "NULL"
    };

    static const QStringList &demoAccounts();
    static QString demoPassword() { return QStringLiteral("1"); }

    // Copies the seeded directory and starts the server with these further
    // serve options.
    explicit SeededServer(const QStringList &serveOptions = {});

    QString address() const { return m_server->address(); }
    quint16 port() const { return m_server->port(); }
    QString dataDir() const { return m_server->dataDir(); }
    ServerProcess &process() { return *m_server; }

    // One batch through `kestrova-server sql` on this data directory (also
    // while the server runs); no result set gives no columns. Throws with the
    // server's error text when the batch fails.
    Rows query(const QString &batch) const;
    // The first column of every row.
    QStringList column(const QString &batch) const;

    // Back to the seeded rows: stops the server, copies the seeded directory
    // again and restarts it (the port may change).
    void reset();

private:
    void copySeed();

    std::unique_ptr<ServerProcess> m_server;
    QStringList m_serveOptions;
};
