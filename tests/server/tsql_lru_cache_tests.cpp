// The interpreter's caches forget the least recently used entry first, when
// they hold as many entries as they may or as much weight (the texts they keep).
#include "server/tsql/lru_cache.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(LruCache, ForgetsTheLeastRecentlyUsedByCountAndByWeight)
{
    QStringList disposed;
    tsql::LruCache<QString> cache(3, [&](QString &value) { disposed << value; }, 10);

    // An insert (key and weight) or a look-up (weight -1), and every entry
    // let go of by then, in the order the cache let them go.
    struct Step {
        const char *key;
        int weight;
        QStringList disposed;
    };
    const std::vector<Step> steps = {
        {"a", 2, {}},
        {"b", 2, {}},
        {"c", 2, {}},
        {"a", -1, {}},                             // a is now the most recently used
        {"d", 2, {"b"}},                           // three entries at most: b, the least recent, goes
        {"e", 5, {"b", "c"}},                      // c for the count; 2 + 2 + 5 weigh no more than 10
        {"f", 4, {"b", "c", "a", "d"}},            // a for the count, d for the weight
        {"g", 20, {"b", "c", "a", "d", "e", "f"}}, // heavier than the limit: kept alone
        {"a", 1, {"b", "c", "a", "d", "e", "f", "g"}},
    };
    for (const Step &step : steps) {
        const QString key = QString::fromLatin1(step.key);
        if (step.weight >= 0)
            cache.insert(key, key, size_t(step.weight));
        else
            EXPECT_NE(cache.find(key), nullptr) << step.key;
        EXPECT_EQ(disposed, step.disposed) << "after " << step.key;
    }
    EXPECT_NE(cache.find(QStringLiteral("a")), nullptr);
    EXPECT_EQ(cache.find(QStringLiteral("g")), nullptr);
}

} // namespace
