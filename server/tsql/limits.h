#pragma once

// What one statement may hold. The parser and the compiler refuse a
// statement as soon as it goes over one of these, before the rest of it
// costs anything, and before SQLite is asked: each stays under SQLite's
// compiled-in defaults (2000 columns of a result, of a GROUP BY or an
// ORDER BY; 500 SELECTs of a compound; 127 arguments of a function; 32766
// parameters of a statement), so its own wording never reaches a client.
namespace tsql::limits {

// Elements of a select list (T-SQL takes 4096; SQLite counts the compiler's
// order key and tie-breaks too), and of the lists SQLite counts as columns:
// GROUP BY, ORDER BY, the columns of INSERT and UPDATE, a row of VALUES.
constexpr int kColumns = 1024;

// Items of an IN list, arguments of a function or procedure, branches of a
// CASE. SQL Server gives up on lists of many thousands (out of resources).
constexpr int kListItems = 10000;

// Rows of one VALUES, as T-SQL has it.
constexpr int kValuesRows = 1000;

// SELECTs joined by UNION in one query.
constexpr int kUnionSelects = 500;

// Arguments of COALESCE, the one function that takes any number.
constexpr int kFunctionArguments = 127;

// Terms of one statement (values, variables, names, operators, calls):
// SQL Server refuses 65535 identifiers and constants in one expression.
// Under SQLite's 32766 parameters, since each distinct value or variable
// becomes one.
constexpr int kStatementTerms = 32000;

// Parsing recurses as deep as a batch nests, and so do the compiler and
// the tree's own destruction: the depth the parser enters, and the length
// of a chain of operators (a + b + c ..., which nests as parentheses do).
constexpr int kNesting = 128;
constexpr int kChain = 1000;

} // namespace tsql::limits
