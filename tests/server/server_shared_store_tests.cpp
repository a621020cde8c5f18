// The serving server and another program on the same data directory at
// once, as the README's `kestrova-server sql` beside a running server. SQLite
// lets them share the store only while every process keeps the locks it took:
// a process that drops them is taken for gone, and the next one to open the
// store rebuilds the shared memory under it.
#include "server/tsql/functions.h"
#include "tests/support/blocking_wire_client.h"
#include "tests/support/server_process.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const QStringList kDatabases = {QStringLiteral("velm_dbase"), QStringLiteral("velmcc_db"), QStringLiteral("academic")};
// Long enough for dozens of sql commands beside the writes (the lost lock
// crashed the server after a dozen), short enough for a loaded machine.
constexpr auto kSharedTime = std::chrono::seconds(15);
constexpr int kMostSqlRounds = 150;

// Whether process `pid` holds a lock on byte 128 of the file: SQLite's
// "dead-man switch" in a -shm file, which every process that has the file
// open keeps a shared lock on, so that the next one to open it knows it is
// not the first.
bool holds_shared_memory_lock(qint64 pid, const QString &file)
{
    constexpr qint64 kDeadManByte = 128;
    struct stat status {};
    if (::stat(QFile::encodeName(file).constData(), &status) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    // "1: POSIX  ADVISORY  READ 1234 08:01:5678 128 128"; waiters carry "->".
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() != 8 || fields[1] != "POSIX")
            continue;
        const bool ownInode = fields[5].split(':').value(2).toULongLong() == status.st_ino;
        const bool covers = fields[6].toLongLong() <= kDeadManByte
            && (fields[7] == "EOF" || fields[7].toLongLong() >= kDeadManByte);
        if (fields[4].toLongLong() == pid && ownInode && covers)
            return true;
    }
    return false;
}

// PRAGMA integrity_check, with the interpreter's collation its indexes use.
std::string integrity_of(const QString &file)
{
    sqlite3 *db = nullptr;
    QString verdict;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        tsql::registerFunctions(db);
        sqlite3_stmt *check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        while (sqlite3_step(check) == SQLITE_ROW)
            verdict += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)));
        sqlite3_finalize(check);
    }
    if (verdict.isEmpty())
        verdict = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return verdict.toStdString();
}

// The single value an open request returns.
QString value_of(BlockingWireClient &client, const QString &statement)
{
    client.send(wire::encode_message(wire::OpenRequest{statement}, 1));
    QString value;
    while (true) {
        const wire::Frame frame = client.receive();
        if (frame.kind == wire::MessageKind::Error)
            throw std::runtime_error(wire::from_frame<wire::ErrorMessage>(frame).text.toStdString());
        if (frame.kind == wire::MessageKind::Result)
            value = wire::from_frame<wire::ResultMessage>(frame).rows.value(0).value(0).value_or(QStringLiteral("NULL"));
        if (frame.kind == wire::MessageKind::Done)
            return value;
    }
}

QString shared_memory_file(const ServerProcess &server, const QString &database)
{
    return QDir(server.dataDir()).absoluteFilePath(database + QStringLiteral(".db-shm"));
}

} // namespace

TEST(SharedDataDirectory, TheServerKeepsItsLocksAndItsRowsWhileTheSqlCommandWorksBesideIt)
{
    ServerProcess server;
    server.init();
    server.addAccount(QStringLiteral("alice"), QStringLiteral("pw"));
    server.start();
    const qint64 pid = server.serverPid();
    for (const QString &database : kDatabases)
        EXPECT_TRUE(holds_shared_memory_lock(pid, shared_memory_file(server, database))) << database.toStdString();

    // A client inserts and reads back what it inserted, until told to stop.
    std::atomic<bool> done{false};
    std::atomic<int> acknowledged{0};
    std::string clientFailure;
    std::thread client([&] {
        try {
            BlockingWireClient c(server.port());
            if (!c.logIn(QStringLiteral("alice"), QStringLiteral("pw")))
                throw std::runtime_error("log-in refused");
            for (int n = 1; !done; ++n) {
                c.roundTrip(wire::encode_message(
                    wire::ExecRequest{QStringLiteral("insert into velm_dbase..rule_subject (subject_sysno, subject_id) "
                                                     "values (%1, 'S%1')")
                                          .arg(n)},
                    1));
                acknowledged = n;
                const QString seen = value_of(c, QStringLiteral("select count(*) from velm_dbase..rule_subject"));
                if (seen != QString::number(n))
                    throw std::runtime_error("read " + seen.toStdString() + " rows after the insert of row " + std::to_string(n));
            }
        } catch (const std::exception &e) {
            clientFailure = e.what();
        }
    });

    // Meanwhile the sql command reads what the client wrote and writes rows of its own.
    int sqlInserts = 0;
    const auto start = Clock::now();
    while (Clock::now() - start < kSharedTime && sqlInserts < kMostSqlRounds && !process_gone(pid)) {
        const ServerProcess::Outcome outcome = server.sql(
            QStringLiteral("insert into ACADEMIC..tbZT_DEPYEAR (depyr_id, year) values (%1, 114)\n"
                           "select count(*) from velm_dbase..rule_subject")
                .arg(sqlInserts + 1));
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        if (outcome.exitCode != 0)
            break;
        ++sqlInserts;
    }
    done = true;
    client.join();

    EXPECT_FALSE(process_gone(pid)) << "the server ended: " << server.serverLog().toStdString();
    EXPECT_EQ(clientFailure, "");
    for (const QString &database : kDatabases)
        EXPECT_TRUE(holds_shared_memory_lock(pid, shared_memory_file(server, database))) << database.toStdString();
    // Nothing acknowledged is lost.
    const int clientRows = acknowledged;
    EXPECT_GT(clientRows, 0);
    EXPECT_EQ(server.sql(QStringLiteral("select count(*) from velm_dbase..rule_subject where subject_sysno between 1 and %1")
                             .arg(clientRows))
                  .out,
              QStringLiteral("\n%1\n").arg(clientRows))
        << "acknowledged rows are missing";
    EXPECT_EQ(server.sql(QStringLiteral("select count(*) from ACADEMIC..tbZT_DEPYEAR")).out, QStringLiteral("\n%1\n").arg(sqlInserts));
    server.stop();
    for (const QString &database : kDatabases)
        EXPECT_EQ(integrity_of(QDir(server.dataDir()).absoluteFilePath(database + QStringLiteral(".db"))), "ok")
            << database.toStdString();
}
