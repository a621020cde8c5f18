#include "tests/fuzz/pushdown_differential.h"

#include "server/tsql/batch_access.h"
#include "server/tsql/tsql_engine.h"
#include "tests/fuzz/fuzz_store.h"

namespace fuzz {

namespace {

// A batch's outcome as text: its columns and rows, or its error. The rows
// are sorted: where neither ORDER BY nor a natural order (a table's, a
// union's) settles their order, as for a derived table of a join, it is
// the plan's, which the push-down may change.
QString outcome(TsqlEngine &engine, const QString &batch)
{
    try {
        const BatchResult result = engine.run(batch, true);
        QStringList rows;
        for (const auto &row : result.rows) {
            QStringList values;
            for (const auto &v : row)
                values << (v ? u'\'' + *v + u'\'' : QStringLiteral("NULL"));
            rows << values.join(u'|');
        }
        rows.sort();
        return result.columns.join(u'|') + u'\n' + rows.join(u'\n');
    } catch (const BatchError &e) {
        return QStringLiteral("error: ") + e.text();
    }
}

} // namespace

PushdownDifferential::PushdownDifferential(quint32 dataSeed)
    : m_pushed(std::make_unique<TsqlEngine>(m_pushedDir.path())),
      m_plain(std::make_unique<TsqlEngine>(m_plainDir.path(), 0, tsql::CompileOptions{.pushConditions = false}))
{
    fillFuzzStore(*m_pushed, dataSeed);
    fillFuzzStore(*m_plain, dataSeed);
}

PushdownDifferential::~PushdownDifferential() = default;

QString PushdownDifferential::difference(const QString &batch)
{
    if (tsql::accessOf(batch) != BatchAccess::Reads)
        return {};
    const QString pushed = outcome(*m_pushed, batch);
    const QString plain = outcome(*m_plain, batch);
    if (pushed == plain)
        return {};
    return QStringLiteral("%1\n-- with the push-down:\n%2\n-- without:\n%3").arg(batch, pushed, plain);
}

} // namespace fuzz
