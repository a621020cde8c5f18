// The rewrites of a query must not change what it gives: every client
// statement of the conformance tables, the committed corpus and generated
// query shapes (tests/differential) run with every rewrite on and with every
// rewrite off, on random data sets made from the demo store, and must give
// the same outcome; each rewrite must act on some of them. A short seeded
// run in the suite; KESTROVA_DIFF_SETS=N runs N data sets,
// KESTROVA_DIFF_SHAPES=N that many shapes on each, and KESTROVA_DIFF_SEED=S
// starts from another seed.
#include "server/tsql/batch_access.h"
#include "tests/differential/query_shapes.h"
#include "tests/differential/random_store.h"
#include "tests/differential/rewrite_differential.h"
#include "tests/server/client_statements_fixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <iostream>

namespace {

constexpr int kSets = 6;             // data sets of the run in the suite
constexpr int kShapesPerSet = 300;   // generated query shapes on each
constexpr unsigned kSeed = 20261214;

int fromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

std::vector<differential::Statement> clientStatements()
{
    static const QRegularExpression ordered(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    std::vector<differential::Statement> out;
    for (const client_statements::CaseTable &table : client_statements::case_tables()) {
        for (const client_statements::Case &c : table.cases()) {
            differential::Statement s;
            s.batch = client_statements::expand(c.statement);
            s.after = c.after ? QString::fromUtf8(c.after) : QString();
            s.writes = c.after || tsql::accessOf(s.batch) == BatchAccess::Writes;
            s.ordered = ordered.match(s.batch).hasMatch() || (c.after && ordered.match(s.after).hasMatch());
            s.exactTexts = true;
            out.push_back(s);
        }
    }
    return out;
}

// Bytes for a shape: long enough for a few joins and derived tables.
QByteArray randomBytes(std::mt19937 &random)
{
    QByteArray bytes(qsizetype(64 + random() % 256), Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random());
    return bytes;
}

TEST(RewriteDifferential, ClientStatementsCorpusAndQueryShapesGiveTheSameOutcome)
{
    std::vector<differential::Statement> fixed = clientStatements();
    const size_t clientCount = fixed.size();
    ASSERT_GT(clientCount, 0u);
    const std::vector<differential::Statement> corpus = differential::corpus();
    ASSERT_FALSE(corpus.empty());
    fixed.insert(fixed.end(), corpus.begin(), corpus.end());

    const int sets = fromEnvironment("KESTROVA_DIFF_SETS", kSets);
    const int shapesPerSet = fromEnvironment("KESTROVA_DIFF_SHAPES", kShapesPerSet);
    const unsigned seed = unsigned(fromEnvironment("KESTROVA_DIFF_SEED", int(kSeed)));
    differential::ScratchDir demo;
    random_store::seedDemo(demo.path());
    const differential::QueryShapes shapes(random_store::columnsOf(demo.path()));
    std::mt19937 random(seed);
    long compared = 0;
    long differing = 0;
    QHash<QString, long> acting; // statements each rewrite acted on
    for (int set = 0; set < sets; ++set) {
        differential::ScratchDir dataSet;
        random_store::copyStore(demo.path(), dataSet.path());
        // The first data set is the demo store as it is.
        if (set > 0)
            random_store::scramble(dataSet.path(), random);
        differential::RewriteDifferential check(dataSet.path());
        const auto compare = [&](const differential::Statement &s, const std::string &what) {
            ++compared;
            for (const QString &rewrite : check.rewritesActing(s))
                ++acting[rewrite];
            const QString difference = check.difference(s);
            if (difference.isEmpty())
                return;
            ++differing;
            ADD_FAILURE() << "differs with and without the rewrites (" << what << ", data set " << set << ", seed "
                          << seed << ")\n" << difference.toStdString();
        };
        for (const differential::Statement &s : fixed)
            compare(s, "client statement or corpus");
        for (int n = 0; n < shapesPerSet; ++n) {
            const QByteArray bytes = randomBytes(random);
            compare(shapes.fromBytes(bytes), "shape of bytes " + bytes.toHex().toStdString());
        }
    }
    std::cout << clientCount << " client statements, " << corpus.size() << " corpus inputs and " << shapesPerSet
              << " query shapes on each of " << sets << " data sets (seed " << seed << "): " << compared << " compared, "
              << differing << " differing\n";
    // A rewrite that acts on nothing here is not checked by the run.
    for (const QString &rewrite : differential::rewriteNames()) {
        std::cout << "  " << rewrite.toStdString() << ": acted on " << acting.value(rewrite) << "\n";
        EXPECT_GT(acting.value(rewrite), 0) << rewrite.toStdString();
    }
}

} // namespace
