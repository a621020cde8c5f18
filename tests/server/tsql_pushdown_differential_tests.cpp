// Moving conditions into derived tables must not change what a statement
// gives: every client statement of the conformance tables and random query
// shapes run with and without the push-down on random data sets made from
// the demo store (rows dropped and copied, NULLs, keys written with trailing
// spaces or in another case), and must give the same rows or the same error.
// A short seeded run in the suite; KESTROVA_DIFF_SETS=N runs N data sets,
// KESTROVA_DIFF_SEED=S starts from another seed.
#include "server/schema/demo_seed.h"
#include "server/schema/schema_install.h"
#include "server/tsql/batch_access.h"
#include "server/tsql/tsql_engine.h"
#include "tests/server/client_statements_fixture.h"
#include "tests/server/query_fuzzer.h"
#include "tests/server/random_store.h"
#include "tests/server/tsql_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

namespace {

constexpr int kSets = 6;            // data sets of the run in the suite
constexpr int kFuzzedPerSet = 200;  // random queries on each data set
constexpr unsigned kSeed = 20261214;

int fromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// What a batch gives: its rows or its error.
struct Outcome {
    QStringList rows;
    QString error;
};

// Times the batch itself wrote (getdate()) differ from run to run.
QString withoutNow(const QString &row, const QDateTime &since)
{
    static const QRegularExpression stamp(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}"));
    QString out = row;
    for (auto it = stamp.globalMatch(row); it.hasNext();) {
        const QString found = it.next().captured();
        if (QDateTime::fromString(found, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) >= since)
            out.replace(found, QStringLiteral("(now)"));
    }
    return out;
}

Outcome outcomeOf(TsqlEngine &engine, const QString &batch, bool open, const QDateTime &since)
{
    Outcome out;
    try {
        const BatchResult result = engine.run(batch, open);
        out.rows = result_rows(result);
        out.rows << QStringLiteral("(%1 rows affected%2)").arg(result.rowsAffected).arg(result.rolledBack ? ", rolled back" : "");
    } catch (const BatchError &e) {
        out.error = e.text();
    }
    for (QString &row : out.rows)
        row = withoutNow(row, since);
    return out;
}

// A directory for a data set: in memory where the system offers it, since
// every statement that writes runs on copies of its own.
QString scratchTemplate()
{
    const QString shm = QStringLiteral("/dev/shm");
    return (QFileInfo(shm).isWritable() ? shm : QDir::tempPath()) + QStringLiteral("/kestrova-diff-XXXXXX");
}

struct ScratchDir : QTemporaryDir {
    ScratchDir() : QTemporaryDir(scratchTemplate()) {}
};

// One statement of a conformance table, or a random query.
struct Statement {
    QString batch;
    QString after; // a query whose rows the batch's writes show
    bool writes = false;
    bool ordered = false; // rows in the same order, as the client shows them
    int orderedBy = -1;   // else only this column's order counts, under the collation
};

// A value as the server's collation sees it.
QString collationKey(const QString &value)
{
    QString key = value;
    while (key.endsWith(u' '))
        key.chop(1);
    for (QChar &c : key) {
        if (c.unicode() < 128)
            c = c.toLower();
    }
    return key;
}

bool sameRows(const Statement &s, QStringList a, QStringList b)
{
    if (s.ordered)
        return a == b;
    if (s.orderedBy >= 0) {
        for (qsizetype i = 0; i < a.size() && i < b.size(); ++i) {
            if (collationKey(a[i].section(u'|', s.orderedBy, s.orderedBy)) != collationKey(b[i].section(u'|', s.orderedBy, s.orderedBy)))
                return false;
        }
    }
    a.sort();
    b.sort();
    return a == b;
}

class PushdownDifferential : public ::testing::Test {
protected:
    void SetUp() override
    {
        TsqlEngine engine(m_demo.path());
        install_schema(engine);
        load_demo_seed(engine);
    }

    // Compares both ways of running each statement on the data set in dir.
    void compare(const QString &dir, const std::vector<Statement> &statements, const QString &context)
    {
        TsqlEngine pushing(dir);
        TsqlEngine plain(dir, 0, tsql::CompileOptions{false});
        for (const Statement &s : statements) {
            ++m_compared;
            if (!s.writes) {
                expectSame(s, outcomeOf(pushing, s.batch, true, m_since), outcomeOf(plain, s.batch, true, m_since), context);
                continue;
            }
            // Each way on its own copy of the data set.
            Outcome both[2];
            for (int way = 0; way < 2; ++way) {
                ScratchDir copy;
                client_statements::copy_files(dir, copy.path());
                TsqlEngine engine(copy.path(), 0, tsql::CompileOptions{way == 0});
                both[way] = outcomeOf(engine, s.batch, s.after.isEmpty(), m_since);
                if (!s.after.isEmpty()) {
                    const Outcome after = outcomeOf(engine, s.after, true, m_since);
                    both[way].rows << after.rows;
                    both[way].error += after.error;
                }
            }
            expectSame(s, both[0], both[1], context);
        }
    }

    void expectSame(const Statement &s, const Outcome &pushed, const Outcome &plain, const QString &context)
    {
        if (pushed.error == plain.error && sameRows(s, pushed.rows, plain.rows))
            return;
        ++m_differing;
        ADD_FAILURE() << "differs with and without the push-down (" << context.toStdString() << ", seed " << m_seed << ")\n"
                      << s.batch.toStdString() << "\npushed: " << pushed.error.toStdString() << "\n  "
                      << pushed.rows.join(QStringLiteral("\n  ")).toStdString() << "\nplain: " << plain.error.toStdString()
                      << "\n  " << plain.rows.join(QStringLiteral("\n  ")).toStdString();
    }

    ScratchDir m_demo;
    const QDateTime m_since = QDateTime::currentDateTime().addSecs(-1);
    const unsigned m_seed = unsigned(fromEnvironment("KESTROVA_DIFF_SEED", int(kSeed)));
    long m_compared = 0;
    long m_differing = 0;
};

std::vector<Statement> clientStatements()
{
    static const QRegularExpression ordered(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    std::vector<Statement> out;
    for (const client_statements::CaseTable &table : client_statements::case_tables()) {
        for (const client_statements::Case &c : table.cases()) {
            Statement s;
            s.batch = client_statements::expand(c.statement);
            s.after = c.after ? QString::fromUtf8(c.after) : QString();
            s.writes = c.after || tsql::accessOf(s.batch) == BatchAccess::Writes;
            s.ordered = ordered.match(s.batch).hasMatch() || (c.after && ordered.match(s.after).hasMatch());
            out.push_back(s);
        }
    }
    return out;
}

TEST_F(PushdownDifferential, ClientStatementsAndRandomQueriesGiveTheSameRows)
{
    const std::vector<Statement> client = clientStatements();
    ASSERT_FALSE(client.empty());
    const int sets = fromEnvironment("KESTROVA_DIFF_SETS", kSets);
    std::mt19937 random(m_seed);
    query_fuzzer::QueryFuzzer fuzzer(random_store::columnsOf(m_demo.path()));
    long fuzzed = 0;
    for (int set = 0; set < sets; ++set) {
        ScratchDir dir;
        client_statements::copy_files(m_demo.path(), dir.path());
        // The first data set is the demo store as it is.
        if (set > 0)
            random_store::scramble(dir.path(), random);
        compare(dir.path(), client, QStringLiteral("client statements, data set %1").arg(set));
        std::vector<Statement> queries;
        for (int n = 0; n < kFuzzedPerSet; ++n) {
            const query_fuzzer::FuzzedQuery q = fuzzer.next(random);
            Statement s;
            s.batch = q.batch;
            s.orderedBy = q.orderedBy;
            queries.push_back(s);
        }
        fuzzed += long(queries.size());
        compare(dir.path(), queries, QStringLiteral("random queries, data set %1").arg(set));
    }
    std::cout << client.size() << " client statements and " << fuzzed << " random queries on " << sets
              << " data sets (seed " << m_seed << "): " << m_compared << " compared, " << m_differing << " differing\n";
}

} // namespace
