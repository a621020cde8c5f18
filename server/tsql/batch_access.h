#pragma once
#include "server/batch_executor.h"
#include "server/tsql/ast.h"

#include <QString>
#include <vector>

namespace tsql {

// Whether parsed statements only read: any INSERT, UPDATE or DELETE, a
// transaction statement, data definition, or the EXEC of a procedure that
// writes (or is not known) makes them write.
BatchAccess accessOf(const std::vector<StatementPtr> &statements);

// The same for a batch text; a batch that does not parse counts as writing
// (it fails wherever it runs).
BatchAccess accessOf(const QString &batch);

} // namespace tsql
