/*
 * Sends each client batch either to an idle reader connection or, under a mutex, to the single
 * writer connection, depending on an access class kept per batch text. Readers live in a pool
 * guarded by m_readerLock: takeReader blocks on a condition variable until one is idle, and
 * giveBack returns it and wakes one waiter. When a writing batch finishes, idle readers drop their
 * kept snapshots; when an admin script finishes, the engine waits until every reader is idle and
 * reloads each one's catalog. The commit watch is built from the writer's connection, so the
 * writer member must be constructed first, and the header's member order ensures this.
 */
#include "server/tsql/tsql_engine.h"

#include "server/tsql/batch_access.h"
#include "server/tsql/commit_watch.h"
#include "server/tsql/store_connection.h"

namespace {
constexpr size_t kRememberedAccesses = 1024;
// Texts longer than this are classified again on every call rather than cached.
constexpr qsizetype kRememberedBatchChars = 64 * 1024; // longer texts are not kept as keys
// The access cache is charged each text's length in characters, so it is bounded by total text as
// well as by entry count.
constexpr size_t kRememberedTexts = 1024 * 1024;        // the characters of all the texts kept
} // namespace

TsqlEngine::TsqlEngine(const QString &dataDir, int readers, const tsql::CompileOptions &options)
    : m_writer(std::make_unique<tsql::StoreConnection>(dataDir, tsql::StoreConnection::Role::Writer, nullptr, options)),
      m_commits(std::make_unique<tsql::CommitWatch>(m_writer->connection(), tsql::Catalog::databases())),
      m_accessByBatch(kRememberedAccesses, {}, kRememberedTexts)
{
    // Each reader gets the commit watch, so it can keep its snapshot across batches; all readers
    // start idle.
    for (int i = 0; i < readers; ++i) {
        m_readers.push_back(
            std::make_unique<tsql::StoreConnection>(dataDir, tsql::StoreConnection::Role::Reader, m_commits.get(), options));
        m_idleReaders.push_back(m_readers.back().get());
    }
}

TsqlEngine::~TsqlEngine() = default;

BatchAccess TsqlEngine::access(const QString &batch)
{
    // With no readers there is nowhere to run a reading batch apart, so everything is treated as a
    // write and goes to the writer.
    if (m_readers.empty())
        return BatchAccess::Writes;
    if (batch.size() <= kRememberedBatchChars) {
        std::lock_guard guard(m_accessLock);
        if (const BatchAccess *known = m_accessByBatch.find(batch))
            return *known;
    }
    // The classification runs with the lock released. Two threads may therefore classify the same
    // text at once, and each inserts its own result.
    const BatchAccess access = tsql::accessOf(batch);
    if (batch.size() <= kRememberedBatchChars) {
        std::lock_guard guard(m_accessLock);
        m_accessByBatch.insert(batch, access, size_t(batch.size()));
    }
    return access;
}

tsql::StoreConnection *TsqlEngine::takeReader()
{
    std::unique_lock guard(m_readerLock);
    // The idle list is used as a stack: the most recently returned reader is handed out first.
    m_readerFreed.wait(guard, [this] { return !m_idleReaders.empty(); });
    tsql::StoreConnection *reader = m_idleReaders.back();
    m_idleReaders.pop_back();
    return reader;
}

void TsqlEngine::giveBack(tsql::StoreConnection *reader)
{
    {
        std::lock_guard guard(m_readerLock);
        m_idleReaders.push_back(reader);
    }
    // The waiter is notified after the lock is released, so it can take the lock at once.
    m_readerFreed.notify_one();
}

BatchResult TsqlEngine::run(const QString &batch, bool open)
{
    return runOn(batch, open, nullptr);
}

BatchResult TsqlEngine::runEach(const QString &batch, const ResultSetSink &each)
{
    return runOn(batch, true, &each);
}

BatchResult TsqlEngine::runOn(const QString &batch, bool open, const ResultSetSink *each)
{
    if (access(batch) == BatchAccess::Reads) {
        tsql::StoreConnection *reader = takeReader();
        // The guard's destructor returns the reader even when runReadOnly throws.
        struct GiveBack {
            TsqlEngine *engine;
            tsql::StoreConnection *reader;
            ~GiveBack() { engine->giveBack(reader); }
        } giveBack{this, reader};
        return reader->runReadOnly(batch, open, each);
    }
    // This object is declared before the writer guard, so it is destroyed after the guard.
    // Snapshots are therefore released with m_writerLock already free, on return and on exception
    // alike.
    struct ReleaseSnapshots {
        TsqlEngine *engine;
        // What the batch committed makes every kept snapshot old: let them go now.
        ~ReleaseSnapshots() { engine->releaseSnapshots(); }
    } release{this};
    std::lock_guard guard(m_writerLock);
    // admin is false, so data definition is refused. A true closesTransactions is passed on for
    // client batches.
    return m_writer->runBatch(batch, open, false, true, each);
}

void TsqlEngine::releaseSnapshots()
{
    // Only idle readers are touched. A busy reader keeps its snapshot and, per the store
    // connection's contract, checks the commit watch at its next batch.
    std::lock_guard guard(m_readerLock);
    for (tsql::StoreConnection *reader : m_idleReaders)
        reader->endSnapshot();
}

BatchResult TsqlEngine::runAdmin(const QString &script)
{
    std::lock_guard guard(m_writerLock);
    // Declared after the writer guard, so this destructor runs while m_writerLock is still held:
    // no writing batch starts until every reader has reloaded.
    struct ReloadReaders {
        TsqlEngine *engine;
        // The script may have made tables: the readers learn them once idle.
        ~ReloadReaders()
        {
            std::unique_lock readers(engine->m_readerLock);
            // After the wait, m_readerLock stays held, so no reader can be taken while the
            // catalogs reload.
            engine->m_readerFreed.wait(readers, [this] { return engine->m_idleReaders.size() == engine->m_readers.size(); });
            for (const auto &reader : engine->m_readers)
                reader->reloadCatalog();
        }
    } reload{this};
    return m_writer->runScript(script);
}

std::vector<tsql::StatementPlan> TsqlEngine::explain(const QString &batch)
{
    std::lock_guard guard(m_writerLock);
    // explain needs the writer's catalog, which admin scripts change, so it takes the writer lock
    // too.
    return tsql::explainBatch(m_writer->connection(), m_writer->catalog(), batch, m_writer->compileOptions());
}

std::unique_ptr<BatchExecutor> make_batch_executor(const QString &dataDir, int readers)
{
    // The engine is built with the default compile options.
    return std::make_unique<TsqlEngine>(dataDir, readers);
}
