#pragma once
#include "server/tsql/compiled_batch.h"

#include <memory>

namespace tsql {

class Catalog;
struct BatchShape;
struct Token;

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

// Reads a client batch whole for the errors that keep any of it from running
// (what compileBatch throws, it throws), keeping nothing compiled.
void checkBatch(const QString &batch, const Catalog &catalog, const CompileOptions &options = {});

// A client batch compiled one statement at a time as it runs, each statement
// let go before the next: for a batch too long to keep compiled (it is never
// shared), once checkBatch() has passed it. The batch and the catalog must
// outlive it.
class StatementByStatement {
public:
    StatementByStatement(const QString &batch, const Catalog &catalog, const CompileOptions &options = {});
    ~StatementByStatement();
    // The next statement's instruction, valid until the next call; null after the last.
    const Instruction *next();

private:
    struct Compiling;
    std::unique_ptr<Compiling> m_compiling;
};

} // namespace tsql
