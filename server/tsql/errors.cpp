/*
 * Builds the error messages of the T-SQL layer. Each function fills a fixed sentence with the
 * names, counts or type names it is given, using QString::arg, and returns the finished text. The
 * functions keep no state and read nothing but their arguments, so callers may use them in any
 * order. The executor wraps the returned text in a BatchError and throws it. No error codes or
 * severities are produced here, only the message text.
 */
#include "server/tsql/errors.h"

namespace tsql {

// The caller's text goes inside single quotes exactly as given, so incorrectSyntax("FROM") yields
// "Incorrect syntax near 'FROM'.".
QString incorrectSyntax(const QString &near)
{
    return QStringLiteral("Incorrect syntax near '%1'.").arg(near);
}

QString nestedTooDeeply()
{
    return QStringLiteral("Some part of your SQL statement is nested too deeply. Rewrite the query or break it up into smaller queries.");
}

// The chained arg calls fill placeholders in turn. The first replaces %1 with list, and the second
// then replaces %2 with most. For example, ("SELECT list", 10) gives "...elements in the SELECT
// list exceeds the maximum allowed number of 10 elements.".
QString tooManyElements(const QString &list, int most)
{
    return QStringLiteral("The number of elements in the %1 exceeds the maximum allowed number of %2 elements.").arg(list).arg(most);
}

// The int is formatted in decimal with no grouping, so 1000 appears as "1000".
QString tooManyRowValues(int most)
{
    return QStringLiteral("The number of row value expressions in the INSERT statement exceeds the maximum allowed number of %1 row values.").arg(most);
}

QString tooManyTerms()
{
    return QStringLiteral("Internal error: An expression services limit has been reached. Please look for potentially complex "
                          "expressions in your query, and try to simplify them.");
}

// least fills %2 and most fills %3 after function fills %1. For example, ("SUBSTRING", 2, 3) reads
// "The SUBSTRING function requires 2 to 3 arguments.".
QString argumentRange(const QString &function, int least, int most)
{
    return QStringLiteral("The %1 function requires %2 to %3 arguments.").arg(function).arg(least).arg(most);
}

QString queryTooComplex()
{
    return QStringLiteral("The query processor ran out of internal resources and could not produce a query plan. "
                          "Please simplify the query.");
}

QString noQueryPlan()
{
    return QStringLiteral("Internal Query Processor Error: The query processor could not produce a query plan.");
}

QString lockTimeout()
{
    return QStringLiteral("Lock request time out period exceeded.");
}

QString storeFailure()
{
    return QStringLiteral("The server could not read or write its databases; the statement did not complete.");
}

// Whatever text the caller passes is shown inside single quotes; an empty string gives "after the
// character string ''.".
QString unclosedQuote(const QString &after)
{
    return QStringLiteral("Unclosed quotation mark after the character string '%1'.").arg(after);
}

QString missingEndCommentMark()
{
    return QStringLiteral("Missing end comment mark '*/'.");
}

QString invalidObject(const QString &name)
{
    return QStringLiteral("Invalid object name '%1'.").arg(name);
}

QString invalidColumn(const QString &name)
{
    return QStringLiteral("Invalid column name '%1'.").arg(name);
}

QString ambiguousColumn(const QString &name)
{
    return QStringLiteral("Ambiguous column name '%1'.").arg(name);
}

// The name appears between escaped double quotes, so "t.x" yields: The multi-part identifier "t.x"
// could not be bound.
QString unboundIdentifier(const QString &name)
{
    return QStringLiteral("The multi-part identifier \"%1\" could not be bound.").arg(name);
}

QString undeclaredVariable(const QString &name)
{
    return QStringLiteral("Must declare the scalar variable \"%1\".").arg(name);
}

QString variableRedeclared(const QString &name)
{
    return QStringLiteral("The variable name '%1' has already been declared. Variable names must be unique within a query batch or stored procedure.").arg(name);
}

QString unknownDataType(const QString &name)
{
    return QStringLiteral("Column, parameter, or variable #1: Cannot find data type %1.").arg(name);
}

QString unknownFunction(const QString &name)
{
    return QStringLiteral("'%1' is not a recognized built-in function name.").arg(name);
}

// The "(s)" is fixed text, so the wording is the same whether count is 1 or 3.
QString wrongArgumentCount(const QString &function, int count)
{
    return QStringLiteral("The %1 function requires %2 argument(s).").arg(function).arg(count);
}

QString unknownProcedure(const QString &name)
{
    return QStringLiteral("Could not find stored procedure '%1'.").arg(name);
}

QString tooManyArguments(const QString &procedure)
{
    return QStringLiteral("Procedure or function %1 has too many arguments specified.").arg(procedure);
}

// The two-argument arg fills %1 with procedure and %2 with parameter in a single pass. A name that
// itself contains a placeholder such as "%2" is therefore left as written.
QString missingArgument(const QString &procedure, const QString &parameter)
{
    return QStringLiteral("Procedure or function '%1' expects parameter '%2', which was not supplied.").arg(procedure, parameter);
}

QString notOutputParameter(const QString &procedure, const QString &parameter)
{
    // %2 comes before %1 in the text, but arg(procedure, parameter) still maps procedure to %1 and
    // parameter to %2. The sentence therefore names the parameter first and the procedure second.
    return QStringLiteral("The formal parameter \"%2\" of procedure '%1' is an OUTPUT parameter, but the actual parameter passed is not a variable passed with OUTPUT.").arg(procedure, parameter);
}

QString intOverflow()
{
    return QStringLiteral("Arithmetic overflow error converting expression to data type int.");
}

QString conversionToInt(const QString &typeName, const QString &value)
{
    // For example, ("varchar", "abc") gives "Conversion failed when converting the varchar value
    // 'abc' to data type int.".
    return QStringLiteral("Conversion failed when converting the %1 value '%2' to data type int.").arg(typeName, value);
}

QString conversionToFloat(const QString &typeName)
{
    return QStringLiteral("Error converting data type %1 to float.").arg(typeName);
}

QString conversionToDatetime()
{
    return QStringLiteral("Conversion failed when converting date and/or time from character string.");
}

QString dateTimeOverflow()
{
    return QStringLiteral("Arithmetic overflow error converting expression to data type datetime.");
}

QString dateTimeOutOfRange()
{
    return QStringLiteral("The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.");
}

QString divideByZero()
{
    return QStringLiteral("Divide by zero error encountered.");
}

QString invalidLength(const QString &function)
{
    return QStringLiteral("Invalid length parameter passed to the %1 function.").arg(function);
}

QString notInGroupBy(const QString &column)
{
    return QStringLiteral("Column '%1' is invalid in the select list because it is not contained in either an aggregate function or the GROUP BY clause.").arg(column);
}

QString aggregateInWhere()
{
    return QStringLiteral("An aggregate may not appear in the WHERE clause unless it is in a subquery contained in a HAVING clause or a select list, and the column being aggregated is an outer reference.");
}

QString nestedAggregate()
{
    return QStringLiteral("Cannot perform an aggregate function on an expression containing an aggregate or a subquery.");
}

QString identityInsert(const QString &table)
{
    return QStringLiteral("Cannot insert explicit value for identity column in table '%1' when IDENTITY_INSERT is set to OFF.").arg(table);
}

QString identityUpdate(const QString &column)
{
    return QStringLiteral("Cannot update identity column '%1'.").arg(column);
}

// insert picks the last word: true gives "INSERT fails." and false gives "UPDATE fails.". The
// column and table names are quoted as given.
QString nullNotAllowed(const QString &column, const QString &table, bool insert)
{
    return QStringLiteral("Cannot insert the value NULL into column '%1', table '%2'; column does not allow nulls. %3 fails.")
        .arg(column, table, insert ? QStringLiteral("INSERT") : QStringLiteral("UPDATE"));
}

QString duplicateKey(const QString &table)
{
    // %1 occurs twice and both take the table name. duplicateKey("t") reads "Violation of PRIMARY
    // KEY constraint 'PK_t'. Cannot insert duplicate key in object 'dbo.t'.". The constraint name
    // is built from the table, not looked up.
    return QStringLiteral("Violation of PRIMARY KEY constraint 'PK_%1'. Cannot insert duplicate key in object 'dbo.%1'.").arg(table);
}

QString duplicateIndexKey(const QString &table, const QString &index)
{
    // The schema is always written as dbo, whatever database the table lives in.
    return QStringLiteral("Cannot insert duplicate key row in object 'dbo.%1' with unique index '%2'.").arg(table, index);
}

QString wouldTruncate()
{
    return QStringLiteral("String or binary data would be truncated.");
}

QString insertMoreColumns()
{
    return QStringLiteral("There are more columns in the INSERT statement than values specified in the VALUES clause. The number of values in the VALUES clause must match the number of columns specified in the INSERT statement.");
}

QString insertFewerColumns()
{
    return QStringLiteral("There are fewer columns in the INSERT statement than values specified in the VALUES clause. The number of values in the VALUES clause must match the number of columns specified in the INSERT statement.");
}

QString insertColumnCount()
{
    return QStringLiteral("Column name or number of supplied values does not match table definition.");
}

QString columnTwice(const QString &column)
{
    return QStringLiteral("The column name '%1' is specified more than once in the SET clause or column list of an INSERT. A column cannot be assigned more than one value in the same clause.").arg(column);
}

QString unionColumnCount()
{
    return QStringLiteral("All queries combined using a UNION, INTERSECT or EXCEPT operator must have an equal number of expressions in their target lists.");
}

QString unionOrderBy()
{
    return QStringLiteral("ORDER BY items must appear in the select list if the statement contains a UNION, INTERSECT or EXCEPT operator.");
}

QString distinctOrderBy()
{
    return QStringLiteral("ORDER BY items must appear in the select list if SELECT DISTINCT is specified.");
}

QString assignmentMixed()
{
    return QStringLiteral("A SELECT statement that assigns a value to a variable must not be combined with data-retrieval operations.");
}

QString subqueryColumns()
{
    return QStringLiteral("Only one expression can be specified in the select list when the subquery is not introduced with EXISTS.");
}

QString subqueryManyValues()
{
    return QStringLiteral("Subquery returned more than 1 value. This is not permitted when the subquery follows =, !=, <, <= , >, >= or when the subquery is used as an expression.");
}

QString derivedColumnUnnamed(int position, const QString &alias)
{
    // position fills %1 and alias fills %2: (2, "d") gives "No column name was specified for
    // column 2 of 'd'.".
    return QStringLiteral("No column name was specified for column %1 of '%2'.").arg(position).arg(alias);
}

QString derivedColumnTwice(const QString &column, const QString &alias)
{
    return QStringLiteral("The column '%1' was specified multiple times for '%2'.").arg(column, alias);
}

QString invalidOperand(const QString &typeName, const QString &operatorName)
{
    return QStringLiteral("Operand data type %1 is invalid for %2 operator.").arg(typeName, operatorName);
}

QString typeClash(const QString &from, const QString &to)
{
    // Unlike most texts here, this one ends without a period after the second type name.
    return QStringLiteral("Operand type clash: %1 is incompatible with %2").arg(from, to);
}

QString rollbackWithoutBegin()
{
    return QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.");
}

QString commitWithoutBegin()
{
    return QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
}

QString transactionLeftOpen()
{
    return QStringLiteral("The batch ended with its transaction still open (BEGIN TRANSACTION without COMMIT TRANSACTION); the transaction was rolled back.");
}

QString objectExists(const QString &name)
{
    return QStringLiteral("There is already an object named '%1' in the database.").arg(name);
}

QString indexExists(const QString &index, const QString &table)
{
    // The index name comes first and the table second, matching the order of the sentence's two
    // quoted names.
    return QStringLiteral("The operation failed because an index or statistics with name '%1' already exists on table '%2'.")
        .arg(index, table);
}

QString ddlRefused(const QString &statement, const QString &database)
{
    // The statement text starts the sentence: ("CREATE TABLE", "db") gives "CREATE TABLE
    // permission denied in database 'db'.".
    return QStringLiteral("%1 permission denied in database '%2'.").arg(statement, database);
}

} // namespace tsql
