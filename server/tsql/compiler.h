#pragma once
#include "server/tsql/compiled_batch.h"

#include <memory>

namespace tsql {

class Catalog;
struct BatchShape;
struct Token;

// How batches compile. pushDown: the conditions of a query move into its
// derived tables (condition_pushdown.cpp); turned off only to check that
// moving them changes no result.
struct CompileOptions {
    bool pushDown = true;
};

// Parses a batch, resolves its names and types against the catalog and emits
// one SQLite statement per query or data change, with literals and variables
// as bound parameters. Throws BatchError for what SQL Server refuses before
// running anything (syntax, unknown columns, undeclared variables); a missing
// table becomes the error of its statement when the batch reaches it.
// admin: data definition and explicit identity values are allowed.
std::shared_ptr<CompiledBatch> compileBatch(const QString &batch, const Catalog &catalog, bool admin,
                                            const CompileOptions &options = {});

// The same from the batch's tokens and shape: literals become slots, and the
// compiled batch lists in `fixed` the literals whose values it was compiled for.
std::shared_ptr<CompiledBatch> compileShape(const QString &batch, const QList<Token> &tokens, const BatchShape &shape,
                                            const Catalog &catalog, const CompileOptions &options = {});

} // namespace tsql
