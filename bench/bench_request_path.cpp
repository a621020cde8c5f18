// bench-libraries: kestrova_testsupport kestrova_middleware kestrova_wire
// The server's request path against the loopback floor, and reads of several
// clients side by side, on a real kestrova-server process over the demo data.
//
// The floor is the same request/reply pattern with no server work: a process
// that reads a request of the real request's size and writes back as many
// bytes as the real reply. Rounds of the floor and of the server alternate,
// so both see the same machine; `of_floor` is the server's rate as a share
// of the floor's (1 would be a server that costs nothing).
//
// Where the scheduler puts the client and the answering process moves
// either figure by half (the same processor or two, an idle processor to be
// woken), so each comparison also runs with both placed alike: the client
// and the answering process (floor or server) on one processor, and on two.
//
// Every benchmark's first two arguments: the placement, and the awake waits
// of server and client (1 adaptive, 0 off; bench_awake.h).
#include "bench/bench_awake.h"
#include "bench/bench_wait.h"
#include "middleware/client_dataset.h"
#include "middleware/client_socket.h"
#include "tests/support/blocking_wire_client.h"
#include "tests/support/seeded_server.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <memory>
#include <thread>
#include <sched.h>
#include <sys/wait.h>

namespace {

using Clock = std::chrono::steady_clock;

const QString kSmallRead = QString::fromUtf8("select * from VELM_DBASE..SUBJSELE_CONFIG where ITEM_NAME = '學程課規規劃學年'");
// The same reply's shape without touching the store: what the store's own
// per-batch work (its read transaction and locks) adds to the path.
const QString kStorelessRead = QString::fromUtf8("select 'ITEM' as ITEM_NAME, '114' as ITEM_VALUE");
constexpr int kRounds = 15;
constexpr int kRequestsPerRound = 400;

// Where the client and the process answering it run.
enum class Placement { Free, OneProcessor, TwoProcessors };

const cpu_set_t &usable_processors()
{
    static const cpu_set_t usable = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        ::sched_getaffinity(0, sizeof set, &set);
        return set;
    }();
    return usable;
}

// The last two processors this process may use (the same one twice when
// there is only one); the first ones tend to take the machine's interrupts.
std::pair<int, int> two_processors()
{
    std::vector<int> found;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && found.size() < 2; --cpu) {
        if (CPU_ISSET(cpu, &usable_processors()))
            found.push_back(cpu);
    }
    return {found.back(), found.front()};
}

void pin(pid_t pid, std::initializer_list<int> processors)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int cpu : processors)
        CPU_SET(cpu, &set);
    ::sched_setaffinity(pid, sizeof set, &set);
}

// The client (this thread) and, for two processors, what it started
// meanwhile. Before a process answering it starts, so that it inherits the
// set it may use: on one processor the server never stays awake for a
// request.
void place_client(Placement placement)
{
    const auto [first, second] = two_processors();
    if (placement == Placement::Free)
        ::sched_setaffinity(0, sizeof(cpu_set_t), &usable_processors());
    else if (placement == Placement::OneProcessor)
        pin(0, {first});
    else
        pin(0, {first, second});
}

// The process answering the client, once it runs; the client then keeps
// the first processor for itself.
void place_answerer(Placement placement, pid_t answerer)
{
    if (placement != Placement::TwoProcessors)
        return;
    const auto [first, second] = two_processors();
    pin(answerer, {second});
    pin(0, {first});
}

// Made before and dropped after each run, while the application still lives.
std::unique_ptr<SeededServer> server;

SeededServer &shared_server()
{
    return *server;
}

Placement placement_of(const benchmark::State &state)
{
    return Placement(state.range(0));
}

void start_server(const benchmark::State &state)
{
    place_client(placement_of(state));
    server = std::make_unique<SeededServer>(awake_waits(AwakeWaits(state.range(1))));
    place_answerer(placement_of(state), pid_t(server->process().serverPid()));
}

void stop_server(const benchmark::State &)
{
    server.reset();
    place_client(Placement::Free);
}

// A forked process on a free loopback port: for each request of
// `requestBytes` it writes `replyBytes` back, and nothing else.
class LoopbackFloor {
public:
    LoopbackFloor(qsizetype requestBytes, qsizetype replyBytes)
    {
        const int listening = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(listening, 4) != 0
            || ::getsockname(listening, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error("the floor cannot listen");
        m_port = ntohs(address.sin_port);
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::accept(listening, nullptr, nullptr);
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            std::vector<char> request(static_cast<size_t>(requestBytes));
            std::vector<char> reply(static_cast<size_t>(replyBytes), 'r');
            while (true) {
                for (qsizetype got = 0; got < requestBytes;) {
                    const ssize_t n = ::recv(fd, request.data() + got, size_t(requestBytes - got), 0);
                    if (n <= 0)
                        ::_exit(0);
                    got += n;
                }
                if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) != ssize_t(reply.size()))
                    ::_exit(0);
            }
        }
        ::close(listening);
    }
    ~LoopbackFloor()
    {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    quint16 port() const { return m_port; }
    qint64 pid() const { return m_pid; }

private:
    quint16 m_port = 0;
    pid_t m_pid = -1;
};

double seconds_for(int requests, const std::function<void()> &one)
{
    const auto start = Clock::now();
    for (int i = 0; i < requests; ++i)
        one();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The processor time a process has used so far (user and system).
double cpu_seconds(qint64 pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2)); // the name may hold spaces
    std::string skipped;
    for (int i = 0; i < 11; ++i) // state .. cmajflt
        fields >> skipped;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / double(::sysconf(_SC_CLK_TCK));
}

// Rounds of the floor and of `served`, alternating; counters in microseconds
// per request (medians over the rounds) and the share of the floor; beside
// them the processor time the server and the floor process spent a request,
// steadier than the wall-clock figures on a busy machine.
void floor_rounds(benchmark::State &state, BlockingWireClient &floor, const QByteArray &floorRequest,
                  qsizetype replyBytes, qint64 floorPid, const std::function<void()> &served)
{
    std::vector<double> floorUs, servedUs;
    double floorCpu = 0, serverCpu = 0;
    const qint64 serverPid = shared_server().process().serverPid();
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const double floorBefore = cpu_seconds(floorPid);
            floorUs.push_back(1e6 * seconds_for(kRequestsPerRound, [&] {
                floor.send(floorRequest);
                floor.receiveBytes(replyBytes);
            }) / kRequestsPerRound);
            floorCpu += cpu_seconds(floorPid) - floorBefore;
            const double serverBefore = cpu_seconds(serverPid);
            servedUs.push_back(1e6 * seconds_for(kRequestsPerRound, served) / kRequestsPerRound);
            serverCpu += cpu_seconds(serverPid) - serverBefore;
        }
    }
    state.counters["floor_cpu_us"] = 1e6 * floorCpu / (kRounds * kRequestsPerRound);
    state.counters["server_cpu_us"] = 1e6 * serverCpu / (kRounds * kRequestsPerRound);
    std::sort(floorUs.begin(), floorUs.end());
    std::sort(servedUs.begin(), servedUs.end());
    const double floorMedian = floorUs[floorUs.size() / 2];
    const double servedMedian = servedUs[servedUs.size() / 2];
    state.counters["floor_us"] = floorMedian;
    state.counters["served_us"] = servedMedian;
    state.counters["of_floor"] = floorMedian / servedMedian;
}

// What one request of the small read costs: its encoded size and its reply's.
struct Sizes {
    QByteArray request;
    qsizetype replyBytes = 0;
};

Sizes measure_read(BlockingWireClient &client, const QString &statement)
{
    Sizes sizes;
    sizes.request = wire::encode_message(wire::OpenRequest{statement}, 1);
    const qint64 before = client.received();
    client.roundTrip(sizes.request);
    sizes.replyBytes = client.received() - before;
    return sizes;
}

// One lean client (blocking socket, no event loop) against the floor; the
// third argument 1 reads nothing from the store.
void BM_OneClientAgainstFloor(benchmark::State &state)
{
    BlockingWireClient client(shared_server().port());
    if (!client.logIn(QStringLiteral("office"), SeededServer::demoPassword())) {
        state.SkipWithError("log-in refused");
        return;
    }
    const Sizes sizes = measure_read(client, state.range(2) ? kStorelessRead : kSmallRead);
    LoopbackFloor floorServer(sizes.request.size(), sizes.replyBytes);
    place_answerer(placement_of(state), pid_t(floorServer.pid()));
    BlockingWireClient floor(floorServer.port());
    floor_rounds(state, floor, sizes.request, sizes.replyBytes, floorServer.pid(), [&] { client.roundTrip(sizes.request); });
}
BENCHMARK(BM_OneClientAgainstFloor)->ArgNames({"placement", "waits", "storeless"})->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}})->Setup(start_server)->Teardown(stop_server)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The data module's own path: ClientDataSet's Open against the same floor.
void BM_DataSetAgainstFloor(benchmark::State &state)
{
    ClientSocket socket;
    socket.SetAddress(QStringLiteral("127.0.0.1"));
    socket.SetPort(shared_server().port());
    socket.SetUserName(QStringLiteral("office"));
    socket.SetPassword(SeededServer::demoPassword());
    socket.SetApplicationName(QStringLiteral("Pelmora_asta"));
    socket.SetApplicationVersion(QStringLiteral("1.0.6.15"));
    socket.SetActive(true);
    if (!wait_until([&] { return socket.Active(); })) {
        state.SkipWithError("log-in failed");
        return;
    }
    BlockingWireClient sizer(shared_server().port());
    sizer.logIn(QStringLiteral("office"), SeededServer::demoPassword());
    const Sizes sizes = measure_read(sizer, kSmallRead);
    LoopbackFloor floorServer(sizes.request.size(), sizes.replyBytes);
    place_answerer(placement_of(state), pid_t(floorServer.pid()));
    BlockingWireClient floor(floorServer.port());
    ClientDataSet data(&socket, QStringLiteral("q_tmp"));
    floor_rounds(state, floor, sizes.request, sizes.replyBytes, floorServer.pid(), [&] {
        data.Close();
        data.SetSQL(kSmallRead);
        data.Open();
        benchmark::DoNotOptimize(data.FieldByName(QStringLiteral("ITEM_VALUE")).AsString());
    });
}
BENCHMARK(BM_DataSetAgainstFloor)->ArgNames({"placement", "waits"})->ArgsProduct({{0, 1, 2}, {0, 1}})->Setup(start_server)->Teardown(stop_server)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A read of a few milliseconds: pairs of the subjects of a grown unit.
const QString kHeavyRead = QStringLiteral(
    "select count(*) as n from velm_dbase..rule_subject a, velm_dbase..rule_subject b "
    "where a.subject_credit <= b.subject_credit and a.subject_id <> b.subject_id");

void grow_subjects()
{
    QString batch;
    for (int n = 1; n <= 120; ++n)
        batch += QStringLiteral("INSERT INTO velm_dbase..rule_subject (subject_sysno, rule_year, dep_id, depyr_code, subject_id, "
                                "subject_name, subject_engname, subject_credit, subject_eptype, create_date, update_date) "
                                "VALUES (%1, 114, 'MA__', '2100114B0001', 'BX%2', 'bench %2', 'bench', %3, '', getdate(), getdate())\n")
                     .arg(1140009000 + n)
                     .arg(n, 4, 10, QLatin1Char('0'))
                     .arg(n % 4);
    shared_server().query(batch);
}

// `clients` (the third argument) threads, each with its own connection,
// send the heavy read in a loop for a fixed time; reads/s in total and per
// client.
void BM_ReadersSideBySide(benchmark::State &state)
{
    grow_subjects();
    const int clients = int(state.range(2));
    std::vector<std::unique_ptr<BlockingWireClient>> connections;
    for (int c = 0; c < clients; ++c) {
        connections.push_back(std::make_unique<BlockingWireClient>(shared_server().port()));
        if (!connections.back()->logIn(QStringLiteral("office"), SeededServer::demoPassword())) {
            state.SkipWithError("log-in refused");
            return;
        }
    }
    const QByteArray request = wire::encode_message(wire::OpenRequest{kHeavyRead}, 1);
    connections.front()->roundTrip(request); // compiled and cached once
    std::atomic<long> done{0};
    double elapsed = 0;
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        const auto start = Clock::now();
        for (auto &connection : connections)
            threads.emplace_back([&, client = connection.get()] {
                while (!stop.load()) {
                    client->roundTrip(request);
                    ++done;
                }
            });
        std::this_thread::sleep_for(std::chrono::seconds(3));
        stop = true;
        for (std::thread &t : threads)
            t.join();
        elapsed += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["reads_per_s"] = double(done) / elapsed;
    state.counters["per_client_per_s"] = double(done) / elapsed / clients;
}
BENCHMARK(BM_ReadersSideBySide)->ArgNames({"placement", "waits", "clients"})->ArgsProduct({{0}, {0, 1}, {1, 4, 8}})->Setup(start_server)->Teardown(stop_server)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
