#pragma once
#include "server/tsql/ast.h"
#include "server/tsql/lexer.h"

#include <vector>

namespace tsql {

// Parses a batch into statements; throws BatchError with SQL Server's
// "Incorrect syntax near '...'." on the first token that does not fit.
std::vector<StatementPtr> parseBatch(const QString &batch);

// Parses one expression on its own (a column's DEFAULT as the catalog keeps it).
ExprPtr parseExpression(const QString &text);

// Reads a type as SqlType::declaration() writes it ("varchar(12)").
SqlType parseTypeDeclaration(const QString &text);

} // namespace tsql
