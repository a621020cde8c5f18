#include "server/tsql/store_connection.h"

#include "server/tsql/batch_shape.h"
#include "server/tsql/compiler.h"
#include "server/tsql/errors.h"
#include "server/tsql/executor.h"
#include "server/tsql/functions.h"
#include "server/tsql/lexer.h"
#include "server/tsql/sqlite_util.h"

#include <QDebug>
#include <QDir>
#include <algorithm>
#include <sqlite3.h>

namespace tsql {

namespace {

constexpr size_t kCachedStatements = 256;
constexpr size_t kCachedBatches = 256;
constexpr size_t kCachedShapes = 256;
constexpr size_t kCompiledPerShape = 4;
// Longer batch texts are compiled afresh each time: the caches keep their
// texts as keys, and what one peer sends must not stay in the server.
constexpr qsizetype kCachedBatchChars = 64 * 1024;
// And the caches together keep no more than this many characters of batch
// texts, or of the SQL prepared from them: a compiled batch takes up to a
// few dozen bytes for each character of its text, so a connection's caches
// stay within tens of MiB whatever its clients send.
constexpr size_t kCachedBatchTexts = 256 * 1024;
constexpr size_t kCachedStatementTexts = 1024 * 1024;
constexpr int kBusyMilliseconds = 5000;
// Pages kept per database: SQLite's 2 MiB would make every look-up read its
// pages again once a store outgrows it.
constexpr int kCacheKibibytes = 32768;

// SQLite's optimisation flag of its Bloom filters (SQLITE_BloomFilter in its
// sources; the public header does not name the flags).
constexpr unsigned kBloomFilterFlag = 0x00080000;

// The key counters of ACADEMIC..pGetUniqueKey.
const char *const kKeyTable = "CREATE TABLE ACADEMIC..unique_key ("
                              " key_system int NOT NULL, key_series int NOT NULL, last_number int NOT NULL,"
                              " PRIMARY KEY (key_system, key_series))";

sqlite3 *openConnection(const QString &file)
{
    sqlite3 *db = nullptr;
    // No mutex of SQLite's own: the engine lends each connection to one
    // thread at a time (the writer's lock, the pool of idle readers).
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close_v2(db);
        throw BatchError(QStringLiteral("Cannot open the database %1: %2").arg(file, message));
    }
    sqlite3_busy_timeout(db, kBusyMilliseconds);
    // The Bloom filter SQLite puts before an automatic index hashes a text by
    // its length, so it turns away keys the index would find under the
    // server's collation ('PH__' and 'PH__  ' differ in length): the rows of
    // a join would depend on the plan. The index without the filter compares
    // as the collation does.
    sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db, kBloomFilterFlag);
    registerFunctions(db);
    return db;
}

} // namespace

StoreConnection::StoreConnection(const QString &dataDir, Role role, const CommitWatch *commits,
                                 const CompileOptions &options)
    : m_commits(commits), m_options(options),
      m_statements(kCachedStatements, [](sqlite3_stmt *&s) { sqlite3_finalize(s); }, kCachedStatementTexts),
      m_batches(kCachedBatches, {}, kCachedBatchTexts),
      m_shapes(kCachedShapes, {}, kCachedBatchTexts)
{
    // No bulk page-cache allocation per cache: every temporary b-tree of a
    // query would otherwise take and touch tens of kilobytes first. Only
    // possible before SQLite's first use in the process; harmless otherwise.
    static const int pageCacheConfigured = sqlite3_config(SQLITE_CONFIG_PAGECACHE, static_cast<void *>(nullptr), 0, 0);
    Q_UNUSED(pageCacheConfigured);
    // Nor a count of SQLite's memory, which every allocation would take a lock for.
    static const int memoryCountOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    Q_UNUSED(memoryCountOff);
    if (!QDir().mkpath(dataDir))
        throw BatchError(QStringLiteral("Cannot create the data directory %1.").arg(dataDir));
    m_db = openConnection(QStringLiteral(":memory:"));
    try {
        for (const QString &name : Catalog::databases()) {
            const QString file = QDir(dataDir).absoluteFilePath(name + QStringLiteral(".db"));
            Prepared attach(m_db, QStringLiteral("ATTACH DATABASE ? AS ") + name);
            attach.bind(1, file);
            attach.step();
            // Every connection keeps its own pages; only the writer sets the journal.
            if (role == Role::Writer)
                exec(m_db, QStringLiteral("PRAGMA %1.journal_mode = WAL; PRAGMA %1.synchronous = FULL").arg(name));
            exec(m_db, QStringLiteral("PRAGMA %1.cache_size = -%2").arg(name).arg(kCacheKibibytes));
        }
        // The client expects no cascades.
        exec(m_db, QStringLiteral("PRAGMA foreign_keys = OFF"));
        m_catalog.load(m_db);
        if (role == Role::Reader) {
            exec(m_db, QStringLiteral("PRAGMA query_only = ON"));
            // Kept outside the statement cache, which may let statements go.
            sqlite3_prepare_v3(m_db, "BEGIN", -1, SQLITE_PREPARE_PERSISTENT, &m_beginRead, nullptr);
            sqlite3_prepare_v3(m_db, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &m_endRead, nullptr);
            return;
        }
        if (!m_catalog.find(QStringLiteral("academic"), QStringLiteral("unique_key")))
            runBatch(QString::fromLatin1(kKeyTable), false, true);
        m_keys = openConnection(QDir(dataDir).absoluteFilePath(QStringLiteral("academic.db")));
        exec(m_keys, QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL"));
    } catch (...) {
        m_statements.clear();
        sqlite3_finalize(m_beginRead);
        sqlite3_finalize(m_endRead);
        sqlite3_close_v2(m_db);
        sqlite3_close_v2(m_keys);
        throw;
    }
}

StoreConnection::~StoreConnection()
{
    if (m_beginRead)
        endSnapshot();
    m_batches.clear();
    m_shapes.clear();
    m_statements.clear();
    sqlite3_finalize(m_beginRead);
    sqlite3_finalize(m_endRead);
    sqlite3_close_v2(m_db);
    sqlite3_close_v2(m_keys);
}

std::shared_ptr<const StoreConnection::CachedBatch> StoreConnection::compiled(const QString &batch, bool admin)
{
    const bool cachable = batch.size() <= kCachedBatchChars;
    // A longer batch makes no key: it would be another copy of its text.
    const QString key = cachable ? (admin ? QStringLiteral("A:") : QStringLiteral("C:")) + batch : QString();
    if (cachable) {
        if (std::shared_ptr<const CachedBatch> *cached = m_batches.find(key))
            return *cached;
    }
    auto entry = std::make_shared<CachedBatch>();
    if (admin) {
        entry->compiled = compileBatch(batch, m_catalog, true, m_options);
    } else {
        // A client batch shares the compiled batch of its shape, if one was compiled
        // for the same values of the literals that shaped it.
        const QList<Token> tokens = tokenize(batch);
        BatchShape shape = shapeOf(tokens, batch);
        std::vector<std::shared_ptr<CompiledBatch>> *sameShape = m_shapes.find(shape.key);
        if (sameShape) {
            for (const std::shared_ptr<CompiledBatch> &p : *sameShape) {
                if (p->serves(shape.written, shape.literals)) {
                    entry->compiled = p;
                    break;
                }
            }
        }
        if (!entry->compiled) {
            entry->compiled = compileShape(batch, tokens, shape, m_catalog, m_options);
            if (!sameShape)
                sameShape = &m_shapes.insert(shape.key, {}, size_t(shape.key.size()));
            if (sameShape->size() >= kCompiledPerShape)
                sameShape->erase(sameShape->begin());
            sameShape->push_back(entry->compiled);
        }
        entry->literals = std::move(shape.literals);
    }
    if (cachable)
        m_batches.insert(key, entry, size_t(key.size()));
    return entry;
}

BatchResult StoreConnection::runBatch(const QString &batch, bool open, bool admin, bool closesTransactions,
                                      const ResultSetSink *each)
{
    if (!admin && batch.size() > kCachedBatchChars) {
        // Too long to keep compiled: read whole for its errors, then compiled
        // again one statement at a time as it runs, so that it never holds
        // more than one statement compiled.
        checkBatch(batch, m_catalog, m_options);
        StatementByStatement statements(batch, m_catalog, m_options);
        Executor executor(*this, open, closesTransactions, each);
        return executor.run([&] { return statements.next(); });
    }
    // Held here: a procedure's own batch may push this one out of the cache.
    const std::shared_ptr<const CachedBatch> cached = compiled(batch, admin);
    Executor executor(*this, open, closesTransactions, each);
    return executor.run(*cached->compiled, cached->literals);
}

BatchResult StoreConnection::runReadOnly(const QString &batch, bool open, const ResultSetSink *each)
{
    if (!m_beginRead)
        throw BatchError(QStringLiteral("Only a reader runs read-only batches."));
    if (m_snapshotKept && !(m_commits && m_commits->unchangedSince(m_snapshotMark)))
        endSnapshot();
    if (!m_snapshotKept) {
        // The mark comes first: a commit between it and the snapshot only
        // makes the next batch begin a snapshot of its own.
        if (m_commits)
            m_snapshotMark = m_commits->mark();
        const int rc = sqlite3_step(m_beginRead);
        sqlite3_reset(m_beginRead);
        if (rc != SQLITE_DONE)
            throw BatchError(failureText(m_db));
        m_snapshotKept = true;
    }
    try {
        BatchResult result = runBatch(batch, open, false, true, each);
        if (!m_commits || !m_commits->usable())
            endSnapshot();
        return result;
    } catch (...) {
        endSnapshot();
        throw;
    }
}

void StoreConnection::endSnapshot()
{
    m_snapshotKept = false;
    if (sqlite3_get_autocommit(m_db))
        return;
    const int rc = sqlite3_step(m_endRead);
    sqlite3_reset(m_endRead);
    if (rc != SQLITE_DONE)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void StoreConnection::beginTransaction()
{
    if (m_transactions == 0)
        exec(m_db, QStringLiteral("BEGIN"));
    ++m_transactions;
}

void StoreConnection::commitTransaction()
{
    if (m_transactions == 0)
        throw BatchError(commitWithoutBegin());
    if (m_transactions == 1) {
        exec(m_db, QStringLiteral("COMMIT"));
        m_definedInTransaction = false;
    }
    --m_transactions;
}

void StoreConnection::rollbackTransaction()
{
    if (m_transactions == 0)
        throw BatchError(rollbackWithoutBegin());
    abandonTransaction();
}

void StoreConnection::abandonTransaction()
{
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_transactions = 0;
    if (m_definedInTransaction) {
        m_definedInTransaction = false;
        m_catalog.load(m_db);
        catalogChanged();
    }
}

BatchResult StoreConnection::runScript(const QString &script)
{
    // GO alone on its line ends a batch, as the command-line tools read scripts.
    const QList<Token> tokens = tokenize(script);
    const int outerTransactions = m_transactions;
    BatchResult last;
    int start = 0;
    try {
        for (int i = 0; i < tokens.size(); ++i) {
            const Token &t = tokens[i];
            const bool separator = t.kind == Token::Identifier && t.lineStart
                && t.value(script).compare(QLatin1StringView("GO"), Qt::CaseInsensitive) == 0
                && (tokens[i + 1].kind == Token::End || tokens[i + 1].lineStart);
            if (!separator && t.kind != Token::End)
                continue;
            const QString batch = script.mid(start, t.offset - start);
            if (!batch.trimmed().isEmpty())
                last = runBatch(batch, true, true, false);
            start = t.offset + t.length;
        }
    } catch (const BatchError &) {
        if (m_transactions > outerTransactions)
            abandonTransaction();
        throw;
    }
    if (m_transactions > outerTransactions) {
        abandonTransaction();
        throw BatchError(transactionLeftOpen());
    }
    return last;
}

BatchResult StoreConnection::runNested(const QString &batch)
{
    return runBatch(batch, true, false);
}

void StoreConnection::catalogChanged()
{
    if (m_transactions > 0)
        m_definedInTransaction = true;
    m_batches.clear();
    m_shapes.clear();
}

void StoreConnection::reloadCatalog()
{
    if (m_beginRead)
        endSnapshot(); // a kept snapshot would not show the new tables
    m_catalog.load(m_db);
    catalogChanged();
}

sqlite3_stmt *StoreConnection::prepare(const QString &sql)
{
    if (sqlite3_stmt **cached = m_statements.find(sql))
        return *cached;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        if ((sqlite3_extended_errcode(m_db) & 0xff) != SQLITE_ERROR)
            throw BatchError(failureText(m_db));
        // SQLite's wording never reaches a client. Its own limits stand for
        // the server's: on nesting, and on the terms of a union, the columns
        // and the parameters of one statement.
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        if (message.contains(QLatin1String("stack overflow")) || message.contains(QLatin1String("too large")))
            throw BatchError(nestedTooDeeply());
        if (message.startsWith(QLatin1String("too many")))
            throw BatchError(queryTooComplex());
        // Anything else is a statement compiled into SQL that SQLite does not take.
        qWarning().noquote() << QStringLiteral("SQLite refused a compiled statement: %1").arg(message);
        throw BatchError(noQueryPlan());
    }
    return m_statements.insert(sql, statement, size_t(sql.size()));
}

qint64 StoreConnection::drawKey(qint64 system, qint64 series, qint64 count)
{
    exec(m_keys, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        qint64 last = 0;
        bool found = false;
        {
            Prepared read(m_keys, QStringLiteral("SELECT last_number FROM unique_key WHERE key_system = ? AND key_series = ?"));
            read.bind(1, system);
            read.bind(2, series);
            if (read.step()) {
                found = true;
                last = read.integer(0);
            }
        }
        Prepared write(m_keys, found ? QStringLiteral("UPDATE unique_key SET last_number = ?3 WHERE key_system = ?1 AND key_series = ?2")
                                     : QStringLiteral("INSERT INTO unique_key (key_system, key_series, last_number) VALUES (?1, ?2, ?3)"));
        write.bind(1, system);
        write.bind(2, series);
        write.bind(3, last + count);
        write.step();
        exec(m_keys, QStringLiteral("COMMIT"));
        return last + 1;
    } catch (...) {
        sqlite3_exec(m_keys, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace tsql
