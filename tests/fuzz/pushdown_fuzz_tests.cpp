#include "tests/fuzz/pushdown_differential.h"
#include "tests/fuzz/query_shape.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <random>

namespace {

// The committed inputs: batches and query shapes that once broke the
// push-down, or come close to what it must leave alone.
TEST(PushdownFuzz, CorpusGivesTheSameOutcomeWithAndWithoutThePushDown)
{
    fuzz::PushdownDifferential differential(1);
    const QDir corpus(QStringLiteral(KESTROVA_PUSHDOWN_CORPUS));
    const QStringList inputs = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(inputs.isEmpty()) << corpus.path().toStdString();
    for (const QString &name : inputs) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(differential.difference(fuzz::batchFromInput(file.readAll())).toStdString(), "") << name.toStdString();
    }
}

// Query shapes of seeded random bytes on a few seeded stores: a short run
// of what the libFuzzer build does for as long as it is let.
TEST(PushdownFuzz, SeededQueryShapesGiveTheSameOutcomeWithAndWithoutThePushDown)
{
    constexpr quint32 kStores = 3;
    constexpr int kQueriesPerStore = 400;
    for (quint32 store = 1; store <= kStores; ++store) {
        fuzz::PushdownDifferential differential(store);
        std::mt19937 random(store);
        for (int i = 0; i < kQueriesPerStore; ++i) {
            QByteArray bytes(qsizetype(16 + random() % 112), Qt::Uninitialized);
            for (char &b : bytes)
                b = char(random());
            const QString difference = differential.difference(fuzz::queryFromBytes(bytes));
            ASSERT_EQ(difference.toStdString(), "") << "store " << store << ", query " << i << ", bytes "
                                             << bytes.toHex().toStdString();
        }
    }
}

} // namespace
