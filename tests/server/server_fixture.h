#pragma once
// In-process server with a scripted executor, and a raw wire client, for the
// wire, server and middleware tests.
#include "server/account_store.h"
#include "server/batch_executor.h"
#include "server/listener.h"
#include "wire/messages.h"

#include <QHash>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// Runs the event loop until done() holds; false after timeoutMs.
bool wait_until(const std::function<bool()> &done, int timeoutMs = 5000);

// Answers batches from a script; records what it ran. Every batch writes
// unless marked as reading, and then runs beside others on `readers`.
class FakeExecutor : public BatchExecutor {
public:
    explicit FakeExecutor(int readers = 0) : m_readers(readers) {}
    struct Call {
        QString batch;
        bool open;
    };
    using Handler = std::function<BatchResult(const QString &batch, bool open)>;

    BatchResult run(const QString &batch, bool open) override;

    void reply(const QString &batch, const BatchResult &result) { m_results.insert(batch, result); }
    void fail(const QString &batch, const QString &errorText) { m_errors.insert(batch, errorText); }
    void handle(const QString &batch, Handler handler) { m_handlers.insert(batch, std::move(handler)); }
    void readsOnly(const QString &batch) { m_reads.insert(batch); }
    BatchAccess access(const QString &batch) override;
    bool accessFound(const QString &batch); // whether access() was asked about it
    int readers() const override { return m_readers; }
    void releaseSnapshots() override { ++releases; }

    std::atomic<int> releases{0};

    QList<Call> calls;

private:
    QHash<QString, BatchResult> m_results;
    QHash<QString, QString> m_errors;
    QHash<QString, Handler> m_handlers;
    QSet<QString> m_reads;
    QSet<QString> m_accessFound;
    int m_readers;
    std::mutex m_lock; // batches may run on several threads
};

BatchResult result_of(const QStringList &columns, const QList<QList<std::optional<QString>>> &rows);

// Listens on 127.0.0.1 (free port) with one account "alice" / "s3cret".
class InProcessServer {
public:
    static inline const QString kAccount = QStringLiteral("alice");
    static inline const QString kPassword = QStringLiteral("s3cret");
    static inline const QString kApplication = QStringLiteral("Pelmora_asta");
    static inline const QString kVersion = QStringLiteral("1.0.6.15");

    explicit InProcessServer(const ConnectionLimits &limits = {}, const LoginPolicy &policy = {}, int readers = 0);
    quint16 port() const { return m_listener->port(); }
    FakeExecutor &executor() { return m_executor; }
    AccountStore &accounts() { return m_accounts; }
    int sessions() const;   // connections the server holds
    void dropConnections(); // aborts every client connection at once
    void shutDown();        // stops listening and closes every connection

private:
    QTemporaryDir m_dir;
    AccountStore m_accounts;
    FakeExecutor m_executor;
    std::unique_ptr<Listener> m_listener;
};

// Speaks the wire directly, for what the middleware never sends.
class RawClient {
public:
    explicit RawClient(quint16 port);
    void send(const QByteArray &bytes);
    template <class Message>
    void sendMessage(const Message &message, quint32 requestId = 0) { send(wire::encode_message(message, requestId)); }
    std::optional<wire::Frame> receive(); // nullopt when the server closed (or nothing came in time)
    template <class Message>
    Message receiveMessage()
    {
        const std::optional<wire::Frame> frame = receive();
        if (!frame)
            throw std::runtime_error("the server sent nothing");
        return wire::from_frame<Message>(*frame);
    }
    bool closedByServer(int timeoutMs = 5000); // waits for the server to close
    void abort();                               // leaves at once, whatever is queued
    // A full SCRAM log-in; returns the verdict (server signature already checked).
    bool logIn(const QString &account, const QString &password, const QString &application = InProcessServer::kApplication,
               const QString &version = InProcessServer::kVersion);

private:
    QTcpSocket m_socket;
    wire::FrameReader m_reader;
};
