// libFuzzer entry (KESTROVA_LIBFUZZER): each input is a batch or the bytes of
// a query shape (query_shapes.h), run with every rewrite on and off over one
// random data set (KESTROVA_DIFF_SEED picks it); a difference aborts, as a
// crash does.
#include "tests/differential/query_shapes.h"
#include "tests/differential/random_store.h"
#include "tests/differential/rewrite_differential.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct Harness {
    differential::ScratchDir dataSet;
    std::unique_ptr<differential::QueryShapes> shapes;
    std::unique_ptr<differential::RewriteDifferential> differential;

    Harness()
    {
        random_store::seedDemo(dataSet.path());
        shapes = std::make_unique<differential::QueryShapes>(random_store::columnsOf(dataSet.path()));
        bool given = false;
        const int seed = qEnvironmentVariableIntValue("KESTROVA_DIFF_SEED", &given);
        std::mt19937 random(given ? unsigned(seed) : 1u);
        random_store::scramble(dataSet.path(), random);
        differential = std::make_unique<differential::RewriteDifferential>(dataSet.path());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Harness harness;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString difference = harness.differential->difference(harness.shapes->fromInput(input));
    if (!difference.isEmpty()) {
        std::fprintf(stderr, "%s\n", difference.toUtf8().constData());
        std::abort();
    }
    return 0;
}
