// libFuzzer entry (KESTROVA_LIBFUZZER): each input is a batch or the bytes
// of a query shape (query_shape.h), run with and without the push-down; a
// difference aborts, as a crash does.
#include "tests/fuzz/pushdown_differential.h"
#include "tests/fuzz/query_shape.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzz::PushdownDifferential differential(1);
    const QString batch = fuzz::batchFromInput(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QString difference = differential.difference(batch);
    if (!difference.isEmpty()) {
        std::fprintf(stderr, "%s\n", difference.toUtf8().constData());
        std::abort();
    }
    return 0;
}
