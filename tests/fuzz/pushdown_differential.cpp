#include "tests/fuzz/pushdown_differential.h"

#include "server/tsql/batch_access.h"
#include "server/tsql/tsql_engine.h"
#include "tests/fuzz/fuzz_store.h"

namespace fuzz {

namespace {

// A batch's outcome as text: its columns and rows, or its error.
QString outcome(TsqlEngine &engine, const QString &batch)
{
    try {
        const BatchResult result = engine.run(batch, true);
        QStringList lines{result.columns.join(u'|')};
        for (const auto &row : result.rows) {
            QStringList values;
            for (const auto &v : row)
                values << (v ? u'\'' + *v + u'\'' : QStringLiteral("NULL"));
            lines << values.join(u'|');
        }
        return lines.join(u'\n');
    } catch (const BatchError &e) {
        return QStringLiteral("error: ") + e.text();
    }
}

} // namespace

PushdownDifferential::PushdownDifferential(quint32 dataSeed)
    : m_pushed(std::make_unique<TsqlEngine>(m_pushedDir.path())),
      m_plain(std::make_unique<TsqlEngine>(m_plainDir.path(), 0, tsql::CompileOptions{.pushDown = false}))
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
