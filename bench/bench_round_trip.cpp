// bench-libraries: kestrova_server_lib kestrova_middleware kestrova_wire
// Request round trip on loopback: ClientDataSet -> wire -> in-process server
// -> a fixed executor -> back, and the SCRAM log-in. The server runs on a
// thread of its own, as it runs in a process of its own: on the client's
// thread it could answer only after the client's quick wait gave up.
#include "middleware/client_dataset.h"
#include "middleware/client_socket.h"
#include "server/account_store.h"
#include "server/batch_executor.h"
#include "server/listener.h"
#include "bench/bench_wait.h"

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Answers every batch with `rows` rows of three short columns.
class FixedExecutor : public BatchExecutor {
public:
    BatchResult run(const QString &, bool open) override
    {
        BatchResult result;
        result.hasResultSet = open;
        result.columns = {"subject_id", "subject_name", "credit"};
        for (int i = 0; open && i < rows; ++i)
            result.rows.append({QString::number(i), QString::fromUtf8("微積分"), QStringLiteral("3")});
        result.rowsAffected = open ? 0 : 1;
        return result;
    }
    int rows = 1;
};

struct LoopbackServer {
    LoopbackServer() : accounts(dir.path())
    {
        QLoggingCategory::setFilterRules(QStringLiteral("kestrova.server.info=false"));
        accounts.add("bench", "bench-password");
        on_server_thread.moveToThread(&thread);
        thread.start();
        QMetaObject::invokeMethod(
            &on_server_thread,
            [this] {
                listener = std::make_unique<Listener>(accounts, executor);
                listener->listen(QHostAddress::LocalHost, 0);
            },
            Qt::BlockingQueuedConnection);
    }
    ~LoopbackServer()
    {
        QMetaObject::invokeMethod(&on_server_thread, [this] { listener.reset(); }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    // Connects and logs the socket in; without a log-in within the wait the
    // run is marked failed and false comes back.
    bool log_in(ClientSocket &socket, benchmark::State &state) const
    {
        socket.SetAddress("127.0.0.1");
        socket.SetPort(listener->port());
        socket.SetUserName("bench");
        socket.SetPassword("bench-password");
        socket.SetApplicationName("Pelmora_asta");
        socket.SetApplicationVersion("1.0.6.15");
        socket.SetActive(true);
        if (wait_until([&] { return socket.Active(); }))
            return true;
        state.SkipWithError("log-in failed");
        return false;
    }
    QTemporaryDir dir;
    AccountStore accounts;
    FixedExecutor executor; // set before the first request, read by the server's threads
    QThread thread;
    QObject on_server_thread;
    std::unique_ptr<Listener> listener;
};

void BM_OpenRoundTrip(benchmark::State &state)
{
    LoopbackServer server;
    server.executor.rows = int(state.range(0));
    ClientSocket socket;
    if (!server.log_in(socket, state))
        return;
    ClientDataSet data(&socket, "q_tmp");
    for (auto _ : state) {
        data.Close();
        data.SetSQL("select subject_id, subject_name, credit from velm_dbase..rule_subject where subject_sysno = 1");
        data.Open();
        benchmark::DoNotOptimize(data.FieldByName("subject_name").AsString());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenRoundTrip)->Arg(0)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ExecRoundTrip(benchmark::State &state)
{
    LoopbackServer server;
    ClientSocket socket;
    if (!server.log_in(socket, state))
        return;
    ClientDataSet data(&socket, "q_tmp");
    for (auto _ : state) {
        data.SetSQL("update velm_dbase..rule_subject set credit = 3 where subject_sysno = 1");
        data.ExecSQL();
        benchmark::DoNotOptimize(data.RowsAffected());
    }
}
BENCHMARK(BM_ExecRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_LogIn(benchmark::State &state)
{
    LoopbackServer server;
    for (auto _ : state) {
        ClientSocket socket;
        if (!server.log_in(socket, state))
            return;
        socket.SetActive(false);
    }
}
BENCHMARK(BM_LogIn)->Unit(benchmark::kMillisecond);

} // namespace
