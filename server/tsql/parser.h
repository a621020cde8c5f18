#pragma once
#include "server/tsql/ast.h"
#include "server/tsql/lexer.h"

#include <memory>
#include <vector>

namespace tsql {

struct BatchShape;
class Parser;

// Reads a batch one statement at a time: each statement is parsed when it
// is asked for, so that the caller may let it go before the next, and a
// batch refused early has not paid for its rest. Throws BatchError with SQL
// Server's "Incorrect syntax near '...'." on the first token that does not
// fit, or with the text of a limit (limits.h) a statement goes over; an
// unterminated string or comment anywhere in the batch is reported first.
class StatementReader {
public:
    explicit StatementReader(const QString &batch);
    // From the batch's tokens and shape: literal values become slots;
    // `slotted` tells for each literal whether it became one (the others,
    // such as lengths of types and quoted aliases, shape the compiled batch itself).
    StatementReader(const QString &batch, const QList<Token> &tokens, const BatchShape &shape, std::vector<bool> &slotted);
    ~StatementReader();

    // The next statement; null after the last.
    StatementPtr next();

private:
    std::unique_ptr<Parser> m_parser;
};

// Parses one expression on its own (a column's DEFAULT as the catalog keeps it).
Expr parseExpression(const QString &text);

// Reads a type as SqlType::declaration() writes it ("varchar(12)").
SqlType parseTypeDeclaration(const QString &text);

} // namespace tsql
