/*
 * Declares the message builders defined in errors.cpp. Each is a free function in the tsql
 * namespace that takes the names, counts or flags its sentence needs and returns finished text.
 */
#pragma once
#include <QString>

// Error texts in SQL Server's wording: the client shows them to the user and
// a real server would send the same.
namespace tsql {

// near is shown as passed, inside single quotes.
QString incorrectSyntax(const QString &near);
QString nestedTooDeeply();
QString tooManyElements(const QString &list, int most);
QString tooManyRowValues(int most);
QString tooManyTerms();
QString argumentRange(const QString &function, int least, int most);
QString queryTooComplex();
QString noQueryPlan();
QString lockTimeout();
QString storeFailure();
// after is quoted as given.
QString unclosedQuote(const QString &after);
QString missingEndCommentMark();
QString invalidObject(const QString &name);
QString invalidColumn(const QString &name);
QString ambiguousColumn(const QString &name);
QString unboundIdentifier(const QString &name);
QString undeclaredVariable(const QString &name);
QString variableRedeclared(const QString &name);
QString unknownDataType(const QString &name);
QString unknownFunction(const QString &name);
QString wrongArgumentCount(const QString &function, int count);
QString unknownProcedure(const QString &name);
QString tooManyArguments(const QString &procedure);
QString missingArgument(const QString &procedure, const QString &parameter);
QString notOutputParameter(const QString &procedure, const QString &parameter);
QString intOverflow();
QString conversionToInt(const QString &typeName, const QString &value);
QString conversionToFloat(const QString &typeName);
QString conversionToDatetime();
QString dateTimeOverflow();
QString dateTimeOutOfRange();
QString divideByZero();
QString invalidLength(const QString &function);
QString notInGroupBy(const QString &column);
QString aggregateInWhere();
QString nestedAggregate();
QString identityInsert(const QString &table);
QString identityUpdate(const QString &column);
// insert true ends the text with INSERT, false with UPDATE.
QString nullNotAllowed(const QString &column, const QString &table, bool insert);
QString duplicateKey(const QString &table);
QString duplicateIndexKey(const QString &table, const QString &index);
QString wouldTruncate();
QString insertMoreColumns();
QString insertFewerColumns();
QString insertColumnCount();
QString columnTwice(const QString &column);
QString unionColumnCount();
QString unionOrderBy();
QString distinctOrderBy();
QString assignmentMixed();
QString subqueryColumns();
QString subqueryManyValues();
// position is an int, filled before alias.
QString derivedColumnUnnamed(int position, const QString &alias);
QString derivedColumnTwice(const QString &column, const QString &alias);
QString invalidOperand(const QString &typeName, const QString &operatorName);
QString typeClash(const QString &from, const QString &to);
QString rollbackWithoutBegin();
QString commitWithoutBegin();
QString transactionLeftOpen();
QString objectExists(const QString &name);
// index comes before table, matching the order in the sentence.
QString indexExists(const QString &index, const QString &table);
// statement begins the sentence, followed by the quoted database name.
QString ddlRefused(const QString &statement, const QString &database);

} // namespace tsql
