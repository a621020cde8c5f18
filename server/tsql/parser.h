#pragma once
#include "server/tsql/ast.h"
#include "server/tsql/lexer.h"

#include <vector>

namespace tsql {

struct BatchShape;

// Parses a batch into statements; throws BatchError with SQL Server's
// "Incorrect syntax near '...'." on the first token that does not fit.
std::vector<StatementPtr> parseBatch(const QString &batch);

// The same from the batch's tokens. With a shape, literal values become
// slots; `slotted` tells for each literal whether it became one (the others,
// such as lengths of types and quoted aliases, shaped the compiled batch itself).
std::vector<StatementPtr> parseBatch(const QString &batch, const QList<Token> &tokens, const BatchShape *shape,
                                     std::vector<bool> *slotted);

// Parses one expression on its own (a column's DEFAULT as the catalog keeps it).
ExprPtr parseExpression(const QString &text);

// Reads a type as SqlType::declaration() writes it ("varchar(12)").
SqlType parseTypeDeclaration(const QString &text);

} // namespace tsql
