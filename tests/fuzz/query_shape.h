#pragma once
#include <QByteArray>
#include <QString>

namespace fuzz {

// A client query over the fuzzed tables (fuzz_store.h) chosen by bytes: a
// chain of tables and derived tables joined inner, LEFT or cross, the
// derived tables unions (now and then of SELECTs of other widths), DISTINCT,
// grouped, nested or joins of their own, and a WHERE of equalities with
// values (literals or variables), between columns, IS NULL and other
// comparisons. Each byte picks
// one choice; past the end every choice is the first. The same bytes give
// the same text.
QString queryFromBytes(const QByteArray &bytes);

// The batch an input stands for: text that reads as a SELECT (after blanks)
// runs as written; any other bytes choose a query (queryFromBytes).
QString batchFromInput(const QByteArray &input);

} // namespace fuzz
