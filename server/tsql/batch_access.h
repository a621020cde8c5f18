#pragma once
#include "server/batch_executor.h"

#include <QString>

namespace tsql {

// Whether a batch only reads: any INSERT, UPDATE or DELETE, a transaction
// statement, data definition, or the EXEC of a procedure that writes (or is
// not known) makes it write. A batch that does not parse counts as writing
// (it fails wherever it runs). Read one statement at a time: the batch is
// never held parsed as a whole, and the first statement that writes decides.
BatchAccess accessOf(const QString &batch);

} // namespace tsql
