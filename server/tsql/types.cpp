/*
 * Maps SQL Server type names to SqlType, renders a type back as its error-text name or the
 * declaration the catalog stores, and picks the type two operands convert to. parseType folds the
 * aliases into int, float, datetime and text kinds and fixes text lengths in bytes. dominantType
 * ranks kinds by a local precedence table, with a special rule that merges two text types.
 */
#include "server/tsql/types.h"

#include "server/batch_executor.h"
#include "server/tsql/errors.h"

namespace tsql {

QString SqlType::name() const
{
    switch (kind) {
    // An untyped NULL is named int, so errors about a bare NULL read as int.
    case Null:
    case Int:
        return QStringLiteral("int");
    case Float:
        return QStringLiteral("float");
    case Text:
        return fixed ? QStringLiteral("char") : QStringLiteral("varchar");
    case DateTime:
        return QStringLiteral("datetime");
    case Bool:
        return QStringLiteral("bit");
    }
    return {};
}

QString SqlType::declaration() const
{
    if (kind == Text) {
        // A max-length fixed type is declared as char(8000), and a max-length varying one as text.
        if (length < 0)
            return fixed ? QStringLiteral("char(8000)") : QStringLiteral("text");
        return QStringLiteral("%1(%2)").arg(name()).arg(length);
    }
    return name();
}

SqlType parseType(const QString &name, int length, bool lengthIsMax, bool fromConvert)
{
    // Type names are compared case-insensitively.
    const QString lower = name.toLower();
    if (lower == QLatin1String("int") || lower == QLatin1String("integer") || lower == QLatin1String("smallint")
        || lower == QLatin1String("tinyint"))
        return SqlType::integer();
    if (lower == QLatin1String("float") || lower == QLatin1String("real") || lower == QLatin1String("decimal")
        || lower == QLatin1String("numeric"))
        return SqlType::floating();
    if (lower == QLatin1String("datetime") || lower == QLatin1String("smalldatetime"))
        return SqlType::dateTime();
    if (lower == QLatin1String("text") || lower == QLatin1String("ntext"))
        return SqlType::text();
    const bool fixed = lower == QLatin1String("char") || lower == QLatin1String("nchar");
    if (fixed || lower == QLatin1String("varchar") || lower == QLatin1String("nvarchar")) {
        // With max, the result is varying text of unbounded length, even for char(max).
        if (lengthIsMax)
            return SqlType::text(-1, false);
        // Without a length, CONVERT varchar gives varchar(30), while a declared char gives
        // char(1).
        if (length < 0)
            length = fromConvert ? 30 : 1;
        // nchar/nvarchar count characters of two bytes each.
        if (lower.startsWith(u'n'))
            length *= 2;
        return SqlType::text(length, fixed);
    }
    throw BatchError(unknownDataType(name));
}

namespace {
// From highest to lowest rank: datetime, float, then int and bit tied, then text, then NULL.
int precedence(SqlType::Kind kind)
{
    switch (kind) {
    case SqlType::Null:
        return 0;
    case SqlType::Text:
        return 1;
    case SqlType::Int:
    case SqlType::Bool:
        return 2;
    case SqlType::Float:
        return 3;
    case SqlType::DateTime:
        return 4;
    }
    return 0;
}
} // namespace

SqlType dominantType(const SqlType &a, const SqlType &b)
{
    if (a.kind == SqlType::Text && b.kind == SqlType::Text) {
        // Two texts merge into varchar, never char. The result takes the longer length, or max if
        // either side is max: char(5) with varchar(8) gives varchar(8).
        SqlType t = SqlType::text(a.length < 0 || b.length < 0 ? -1 : std::max(a.length, b.length), false);
        return t;
    }
    // On a tie, such as int against bit, the left operand wins.
    return precedence(a.kind) >= precedence(b.kind) ? a : b;
}

} // namespace tsql
