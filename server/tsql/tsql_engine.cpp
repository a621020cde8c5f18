#include "server/tsql/tsql_engine.h"

#include "server/tsql/session.h"

TsqlEngine::TsqlEngine(const QString &dataDir) : m_session(std::make_unique<tsql::Session>(dataDir)) {}

TsqlEngine::~TsqlEngine() = default;

BatchResult TsqlEngine::run(const QString &batch, bool open)
{
    std::lock_guard guard(m_lock);
    return m_session->runBatch(batch, open, false);
}

BatchResult TsqlEngine::runAdmin(const QString &script)
{
    std::lock_guard guard(m_lock);
    return m_session->runScript(script);
}

std::vector<tsql::StatementPlan> TsqlEngine::explain(const QString &batch)
{
    std::lock_guard guard(m_lock);
    return tsql::explainBatch(m_session->connection(), m_session->catalog(), batch);
}

std::unique_ptr<BatchExecutor> make_batch_executor(const QString &dataDir)
{
    return std::make_unique<TsqlEngine>(dataDir);
}
