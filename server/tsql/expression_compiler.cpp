// Expressions: literals and variables as parameters, T-SQL types and
// conversions, operators, functions and aggregates, column names.
#include "server/tsql/statement_compiler.h"

#include "server/tsql/catalog.h"
#include "server/tsql/errors.h"
#include "server/tsql/limits.h"
#include "server/tsql/value.h"

#include <QHashFunctions>
#include <bit>
#include <limits>

namespace tsql::compile {

namespace {

// text: what the literal is written in.
Value literalValue(const Expr &e, const QString &text)
{
    switch (e.kind) {
    case Expr::Integer: {
        const QString digits = valueText(e, text);
        bool ok = false;
        const qint64 v = digits.toLongLong(&ok);
        return ok ? Value::integer(v) : Value::floating(digits.toDouble());
    }
    case Expr::Decimal:
        return Value::floating(valueText(e, text).toDouble());
    case Expr::String:
        return Value::fromText(valueText(e, text));
    default:
        return Value::null();
    }
}

size_t valueHash(const Value &v)
{
    switch (v.kind) {
    case Value::Int:
        return qHashMulti(0, v.i);
    case Value::Float:
        return qHashMulti(1, std::bit_cast<quint64>(v.f));
    case Value::Text:
        return qHashMulti(2, v.text);
    case Value::Null:
        break;
    }
    return 3;
}

// Bound alike: floats bit for bit, so that 0 and -0 stay apart.
bool sameValue(const Value &a, const Value &b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case Value::Int:
        return a.i == b.i;
    case Value::Float:
        return std::bit_cast<quint64>(a.f) == std::bit_cast<quint64>(b.f);
    case Value::Text:
        return a.text == b.text;
    case Value::Null:
        break;
    }
    return true;
}

// Whether the literal converts to the type without an error.
bool literalConverts(const Expr &literal, const QString &text, const SqlType &target)
{
    return convert::converts(literalValue(literal, text), target);
}

} // namespace

// For a binary node, returns the operator's text. For any other node, returns the slice of the
// batch text the node was written at, and error messages quote that slice.
QString StatementCompiler::sourceOf(const Expr &e) const
{
    return e.kind == Expr::Binary ? operatorText(e.op) : m_text->mid(e.written.offset, e.written.length);
}

// Placeholders are numbered from 1, so the third parameter pushed gives "?3". index points into
// m_constants, a slot or m_names, depending on kind.
QString StatementCompiler::newParam(Param::Kind kind, int index)
{
    m_params.push_back({kind, index});
    return u'?' + QString::number(m_params.size());
}

QString StatementCompiler::constant(const Value &v)
{
    // Found by the value's hash, without a key of its own: a value whose
    // hash an unequal one took first is bound apart, which is only one
    // placeholder more.
    const size_t hash = valueHash(v);
    const auto it = m_constantParams.constFind(hash);
    if (it != m_constantParams.constEnd()) {
        // it.value() is a 1-based placeholder, so the entry it names is m_params at that number
        // minus 1, and its index points into m_constants.
        if (sameValue(m_constants[size_t(m_params[size_t(it.value()) - 1].index)], v))
            return u'?' + QString::number(it.value());
    } else {
        // The number stored is the one newParam is about to hand out. A later unequal value with
        // the same hash gets no map entry and binds a new placeholder each time it is used.
        m_constantParams.insert(hash, int(m_params.size()) + 1);
    }
    m_constants.push_back(v);
    return newParam(Param::Constant, int(m_constants.size()) - 1);
}

// Repeated uses of one slot share a placeholder. The map entry is written before newParam pushes,
// so size + 1 matches the number newParam returns.
QString StatementCompiler::slotParam(int slot)
{
    if (const auto it = m_slotParams.constFind(slot); it != m_slotParams.constEnd())
        return u'?' + QString::number(it.value());
    m_slotParams.insert(slot, int(m_params.size()) + 1);
    return newParam(Param::Slot, slot);
}

// Callers pass names already lowercased, so @X and @x share one placeholder. index points into
// m_names.
QString StatementCompiler::namedParam(Param::Kind kind, const QString &name)
{
    if (const auto it = m_namedParams.constFind(name); it != m_namedParams.constEnd())
        return u'?' + QString::number(it.value());
    m_namedParams.insert(name, int(m_params.size()) + 1);
    m_names << name;
    return newParam(kind, int(m_names.size()) - 1);
}

// If the source is a literal whose value converts at compile time, the plain SQL is returned.
// Anything else is wrapped by fallible. The check used this batch's literal text, so for a slot
// literal the slot and target are recorded in m_convertedSlots.
QString StatementCompiler::conversion(const QString &sql, const Emitted &from, const SqlType &target)
{
    if (!from.literal || !literalConverts(*from.literal, *m_text, target))
        return fallible(sql);
    if (from.literal->slot >= 0)
        m_convertedSlots.emplace_back(from.literal->slot, target);
    return sql;
}

// A literal without a slot is bound as a constant, reused by value. A literal with a slot is bound
// through that slot.
QString StatementCompiler::literal(const Expr &e, const Value &v)
{
    if (e.slot < 0)
        return constant(v);
    return slotParam(e.slot);
}

Emitted StatementCompiler::convertTo(const Emitted &e, const SqlType &target, Mode mode)
{
    // A condition cannot be converted to any type.
    if (e.type.kind == SqlType::Bool)
        throw BatchError(incorrectSyntax(e.sql));
    // A NULL takes the target type as it is, with no call around it.
    if (e.type.kind == SqlType::Null)
        return {e.sql, target};
    switch (target.kind) {
    case SqlType::Int:
        if (e.type.kind == SqlType::Int)
            return e;
        if (e.type.kind == SqlType::DateTime)
            throw BatchError(typeClash(QStringLiteral("datetime"), QStringLiteral("int")));
        return {conversion(QStringLiteral("tsql_int(%1)").arg(e.sql), e, target), target};
    case SqlType::Float:
        if (e.type.kind == SqlType::Int || e.type.kind == SqlType::Float)
            return {e.sql, target};
        if (e.type.kind == SqlType::DateTime)
            throw BatchError(typeClash(QStringLiteral("datetime"), QStringLiteral("float")));
        return {conversion(QStringLiteral("tsql_float(%1)").arg(e.sql), e, target), target};
    case SqlType::DateTime:
        if (e.type.kind == SqlType::DateTime)
            return e;
        // Any other type goes through tsql_datetime.
        return {conversion(QStringLiteral("tsql_datetime(%1)").arg(e.sql), e, target), target};
    case SqlType::Text: {
        QString sql = e.sql;
        if (e.type.kind == SqlType::DateTime)
            sql = fallible(QStringLiteral("tsql_datetext(%1, 0)").arg(sql));
        // Storing into a sized column skips tsql_fit only for variable-length text already known
        // to fit. varchar(5) into varchar(10) passes unchanged. Into char(10), or from text of
        // unknown length, it goes through tsql_fit with its last flag set to 1.
        if (mode == Mode::Store && target.length >= 0) {
            const bool fits = e.type.kind == SqlType::Text && !target.fixed && e.type.length >= 0
                && e.type.length <= target.length;
            if (!fits)
                sql = fallible(
                    QStringLiteral("tsql_fit(%1, %2, %3, 1)").arg(sql).arg(target.length).arg(target.fixed ? 1 : 0));
            return {sql, target};
        }
        if (e.type.kind == SqlType::Int || e.type.kind == SqlType::Float)
            sql = QStringLiteral("tsql_text(%1)").arg(sql);
        // Outside storing, text keeps its own type and length, and numbers become unlimited text.
        return {sql, e.type.kind == SqlType::Text ? e.type : SqlType::text()};
    }
    case SqlType::Null:
    case SqlType::Bool:
        break;
    }
    // Null and Bool targets leave e unchanged.
    return e;
}

Emitted StatementCompiler::condition(const Expr &expr, Scope &scope)
{
    // The message quotes the source text, not the generated SQL.
    Emitted e = expression(expr, scope);
    if (e.type.kind != SqlType::Bool)
        throw BatchError(QStringLiteral("An expression of non-boolean type specified in a context where a condition is expected, near '%1'.").arg(sourceOf(expr)));
    return e;
}

Emitted StatementCompiler::value(const Expr &expr, Scope &scope)
{
    Emitted e = expression(expr, scope);
    if (e.type.kind == SqlType::Bool)
        throw BatchError(incorrectSyntax(sourceOf(expr)));
    return e;
}

Emitted StatementCompiler::expression(const Expr &e, Scope &scope)
{
    // Only the entries added after mark come from this expression, so resize drops those and keeps
    // entries recorded before it. Example: with GROUP BY a + b, selecting a + b reads a and b, and
    // both are dropped again.
    const qsizetype mark = scope.ungrouped.size();
    Emitted out = emitInner(e, scope);
    // An expression the GROUP BY names is grouped, whatever columns it reads.
    if (scope.grouped && scope.aggregateDepth == 0 && scope.ungrouped.size() > mark && scope.groupSql.contains(out.sql))
        scope.ungrouped.resize(mark);
    return out;
}

Emitted StatementCompiler::emitInner(const Expr &e, Scope &scope)
{
    switch (e.kind) {
    case Expr::Null:
        return {QStringLiteral("NULL"), SqlType::null()};
    case Expr::Integer: {
        const Value v = literalValue(e, *m_text);
        // Only the upper bound is checked here. 3000000000 parses as qint64 but is typed float,
        // and a value too large for qint64 already came back as floating.
        const bool fitsInt = v.kind == Value::Int && v.i <= std::numeric_limits<qint32>::max();
        return {literal(e, v), fitsInt ? SqlType::integer() : SqlType::floating(), &e};
    }
    case Expr::Decimal:
        return {literal(e, literalValue(e, *m_text)), SqlType::floating(), &e};
    case Expr::String:
        // A shared compiled batch does not know the length of the text it will get.
        return {literal(e, literalValue(e, *m_text)), SqlType::text(e.slot < 0 ? convert::cp950Length(valueOf(e)) : -1), &e};
    case Expr::Variable: {
        const QString written = valueOf(e);
        // Variables are looked up case-insensitively, but the error quotes the name as written.
        // The type comes from m_variables.
        const QString name = written.toLower();
        const auto it = m_variables.constFind(name);
        if (it == m_variables.constEnd())
            throw BatchError(undeclaredVariable(written));
        return {namedParam(Param::Variable, name), it.value()};
    }
    case Expr::SystemVariable: {
        const QString written = valueOf(e);
        const QString name = written.toLower();
        // Only these three system variables exist, and all three are int.
        if (name != QLatin1String("@@error") && name != QLatin1String("@@rowcount") && name != QLatin1String("@@trancount"))
            throw BatchError(undeclaredVariable(written));
        return {namedParam(Param::SystemVariable, name), SqlType::integer()};
    }
    case Expr::Column:
        return column(e, scope);
    case Expr::Star:
        // A bare * is valid only as count(*), which aggregate handles before reaching here.
        throw BatchError(incorrectSyntax(QStringLiteral("*")));
    case Expr::Negate: {
        const Emitted a = value(e.args[0], scope);
        switch (a.type.kind) {
        case SqlType::Int:
            // Int negation goes through tsql_intchk, the same check the integer arithmetic uses.
            return {fallible(QStringLiteral("tsql_intchk(-%1)").arg(a.sql)), a.type};
        case SqlType::Float:
        case SqlType::Null:
            // Negating a NULL gives a NULL typed int.
            return {QStringLiteral("(-%1)").arg(a.sql), a.type.kind == SqlType::Null ? SqlType::integer() : a.type};
        default:
            throw BatchError(invalidOperand(a.type.name(), QStringLiteral("minus")));
        }
    }
    case Expr::Not:
        return {QStringLiteral("(NOT %1)").arg(condition(e.args[0], scope).sql), SqlType::boolean()};
    case Expr::Binary:
        return binary(e, scope);
    case Expr::Like: {
        QStringList args;
        for (const Expr &a : e.args)
            args << convertTo(value(a, scope), SqlType::text(), Mode::Implicit).sql;
        QString call = QStringLiteral("tsql_like(%1)").arg(args.join(QStringLiteral(", ")));
        if (e.args.size() > 2)
            call = fallible(call); // an escape of other than one character
        return {e.negated ? QStringLiteral("(NOT %1)").arg(call) : call, SqlType::boolean()};
    }
    case Expr::IsNull: {
        const Emitted a = value(e.args[0], scope);
        return {QStringLiteral("(%1 IS %2NULL)").arg(a.sql, e.negated ? QStringLiteral("NOT ") : QString()),
                SqlType::boolean()};
    }
    case Expr::Between: {
        std::vector<Emitted> v;
        for (const Expr &a : e.args)
            v.push_back(value(a, scope));
        // The type is the dominant one of all three operands, and each is converted to it. The
        // tested expression's SQL appears twice in the output, and with text each bound gets
        // kCollate.
        const SqlType t = dominantType(dominantType(v[0].type, v[1].type), v[2].type);
        for (Emitted &x : v)
            x = convertTo(x, t, Mode::Implicit);
        const QString collate = t.kind == SqlType::Text ? kCollate : QString();
        const QString sql = QStringLiteral("(%1 >= %2%4 AND %1 <= %3%4)").arg(v[0].sql, v[1].sql, v[2].sql, collate);
        return {e.negated ? QStringLiteral("(NOT %1)").arg(sql) : sql, SqlType::boolean()};
    }
    case Expr::InList: {
        std::vector<Emitted> v;
        // The type folds dominantType over the tested value and every item, starting from null.
        // All are then converted to it, and the left side is collated when it is text.
        SqlType t = SqlType::null();
        for (const Expr &a : e.args) {
            v.push_back(value(a, scope));
            t = dominantType(t, v.back().type);
        }
        QStringList items;
        for (size_t i = 1; i < v.size(); ++i)
            items << convertTo(v[i], t, Mode::Implicit).sql;
        QString left = convertTo(v[0], t, Mode::Implicit).sql;
        if (t.kind == SqlType::Text)
            left += kCollate;
        return {QStringLiteral("(%1 %2IN (%3))").arg(left, e.negated ? QStringLiteral("NOT ") : QString(), items.join(QStringLiteral(", "))),
                SqlType::boolean()};
    }
    case Expr::InSelect: {
        const Emitted left = value(e.args[0], scope);
        // The subquery is compiled with this scope as its outer one, so its column names can
        // resolve to this query's sources.
        const CompiledSelect sub = compileSelect(*e.detail->select, &scope, Use::Subquery);
        if (sub.types.size() != 1)
            throw BatchError(subqueryColumns());
        const SqlType t = dominantType(left.type, sub.types[0]);
        QString subSql = sub.sql;
        // The subquery's single column, which the shown SQL reads as c1, is wrapped in a SELECT
        // that converts it. A NULL-typed column is left as it is.
        if (sub.types[0].kind != t.kind && sub.types[0].kind != SqlType::Null) {
            const Emitted converted = convertTo({QStringLiteral("c1"), sub.types[0]}, t, Mode::Implicit);
            subSql = QStringLiteral("SELECT %1 FROM (%2)").arg(converted.sql, sub.sql);
        }
        QString l = convertTo(left, t, Mode::Implicit).sql;
        if (t.kind == SqlType::Text)
            l += kCollate;
        return {QStringLiteral("(%1 %2IN (%3))").arg(l, e.negated ? QStringLiteral("NOT ") : QString(), subSql),
                SqlType::boolean()};
    }
    case Expr::Exists: {
        // EXISTS accepts a subquery with any number of columns.
        const CompiledSelect sub = compileSelect(*e.detail->select, &scope, Use::Subquery);
        return {QStringLiteral("(%1EXISTS (%2))").arg(e.negated ? QStringLiteral("NOT ") : QString(), sub.sql),
                SqlType::boolean()};
    }
    case Expr::Subquery: {
        const CompiledSelect sub = compileSelect(*e.detail->select, &scope, Use::Subquery);
        if (sub.types.size() != 1)
            throw BatchError(subqueryColumns());
        // tsql_one fails on a second row and gives NULL for no rows. The result takes the subquery
        // column's type.
        return {fallible(QStringLiteral("(SELECT tsql_one(c1) FROM (%1))").arg(sub.sql)), sub.types[0]};
    }
    case Expr::Case:
        return caseExpression(e, scope);
    case Expr::Function:
        return function(e, scope);
    case Expr::Convert:
        return explicitConversion(e, scope);
    }
    // A node kind with no case above is a syntax error.
    throw BatchError(incorrectSyntax(sourceOf(e)));
}

Emitted StatementCompiler::binary(const Expr &e, Scope &scope)
{
    const QString &op = operatorText(e.op);
    // AND and OR need conditions on both sides. Every other operator needs two values.
    if (op == QLatin1String("AND") || op == QLatin1String("OR")) {
        const Emitted a = condition(e.args[0], scope);
        const Emitted b = condition(e.args[1], scope);
        return {QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql), SqlType::boolean()};
    }
    const Emitted a = value(e.args[0], scope);
    const Emitted b = value(e.args[1], scope);
    if (isComparison(op))
        return comparison(op, a, b);
    return arithmetic(op, a, b);
}

bool StatementCompiler::isComparison(const QString &op)
{
    return op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") || op == QLatin1String(">")
        || op == QLatin1String("<=") || op == QLatin1String(">=");
}

Emitted StatementCompiler::comparison(const QString &op, const Emitted &a, const Emitted &b)
{
    // When either side is NULL-typed, neither side is converted.
    if (a.type.kind == SqlType::Null || b.type.kind == SqlType::Null)
        return {QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql), SqlType::boolean()};
    const SqlType t = dominantType(a.type, b.type);
    const Emitted x = convertTo(a, t, Mode::Implicit);
    const Emitted y = convertTo(b, t, Mode::Implicit);
    // A text comparison gets kCollate after the right operand.
    return {QStringLiteral("(%1 %2 %3%4)").arg(x.sql, op, y.sql, t.kind == SqlType::Text ? kCollate : QString()),
            SqlType::boolean()};
}

Emitted StatementCompiler::arithmetic(const QString &op, Emitted a, Emitted b)
{
    // opName is used only in error messages. Any operator other than + - * / is named modulo.
    const QString opName = op == QLatin1String("+") ? QStringLiteral("add")
        : op == QLatin1String("-")                  ? QStringLiteral("subtract")
        : op == QLatin1String("*")                  ? QStringLiteral("multiply")
        : op == QLatin1String("/")                  ? QStringLiteral("divide")
                                                    : QStringLiteral("modulo");
    const SqlType::Kind ka = a.type.kind;
    const SqlType::Kind kb = b.type.kind;
    // Dates move by days.
    if (ka == SqlType::DateTime || kb == SqlType::DateTime) {
        // Allowed forms are date + n, n + date and date - n, where n is the number of days. n -
        // date and date ± date are errors.
        if (op == QLatin1String("+") || op == QLatin1String("-")) {
            const bool dateFirst = ka == SqlType::DateTime;
            const Emitted &date = dateFirst ? a : b;
            Emitted days = dateFirst ? b : a;
            if (days.type.kind == SqlType::Text)
                days = convertTo(days, SqlType::floating(), Mode::Implicit);
            if (days.type.kind == SqlType::DateTime || (op == QLatin1String("-") && !dateFirst))
                throw BatchError(invalidOperand(QStringLiteral("datetime"), opName));
            // Subtraction negates the day count: d - 3 becomes tsql_adddays(d, (-3)).
            const QString n = op == QLatin1String("-") ? QStringLiteral("(-%1)").arg(days.sql) : days.sql;
            return {fallible(QStringLiteral("tsql_adddays(%1, %2)").arg(date.sql, n)), SqlType::dateTime()};
        }
        throw BatchError(invalidOperand(QStringLiteral("datetime"), opName));
    }
    // Only text beside text (or NULL) joins; a number beside a text wins and
    // the text is read as that number, as SQL Server's type precedence has it.
    const bool textOrNullA = ka == SqlType::Text || ka == SqlType::Null;
    const bool textOrNullB = kb == SqlType::Text || kb == SqlType::Null;
    // + joins two operands when both are text or NULL and at least one is text.
    if (op == QLatin1String("+") && textOrNullA && textOrNullB && (ka == SqlType::Text || kb == SqlType::Text)) {
        const Emitted x = convertTo(a, SqlType::text(), Mode::Implicit);
        const Emitted y = convertTo(b, SqlType::text(), Mode::Implicit);
        // Lengths add only when both sides are text of known length: varchar(3) + varchar(4) gives
        // text(7). Otherwise the length is unknown (-1).
        const int length = a.type.length >= 0 && b.type.length >= 0 && ka == SqlType::Text && kb == SqlType::Text
            ? a.type.length + b.type.length
            : -1;
        return {QStringLiteral("(%1 || %2)").arg(x.sql, y.sql), SqlType::text(length)};
    }
    if (ka == SqlType::Text && kb == SqlType::Text)
        throw BatchError(invalidOperand(QStringLiteral("varchar"), opName));
    // A text beside a number is read as that number.
    if (ka == SqlType::Text)
        a = convertTo(a, b.type, Mode::Implicit);
    if (kb == SqlType::Text)
        b = convertTo(b, a.type, Mode::Implicit);
    // The result is float if either side is float, and int otherwise.
    const bool floating = a.type.kind == SqlType::Float || b.type.kind == SqlType::Float;
    const SqlType result = floating ? SqlType::floating() : SqlType::integer();
    if (op == QLatin1String("/"))
        return {fallible(QStringLiteral("tsql_div(%1, %2)").arg(a.sql, b.sql)), result};
    if (op == QLatin1String("%")) {
        if (floating)
            throw BatchError(invalidOperand(QStringLiteral("float"), opName));
        return {fallible(QStringLiteral("tsql_mod(%1, %2)").arg(a.sql, b.sql)), result};
    }
    if (floating)
        return {QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql), result};
    // Int +, - and * go through tsql_intchk. Float arithmetic is emitted as plain SQL.
    return {fallible(QStringLiteral("tsql_intchk(%1 %2 %3)").arg(a.sql, op, b.sql)), result};
}

Emitted StatementCompiler::caseExpression(const Expr &e, Scope &scope)
{
    // args holds the optional operand, then WHEN/THEN pairs, then the optional ELSE last.
    size_t i = 0;
    std::optional<Emitted> operand;
    if (e.hasOperand)
        operand = value(e.args[i++], scope);
    // end stops before the ELSE, so the loop reads pairs only.
    const size_t end = e.args.size() - (e.hasElse ? 1 : 0);
    QStringList whens;
    std::vector<Emitted> results;
    for (; i < end; i += 2) {
        QString when;
        if (operand) {
            const Emitted v = value(e.args[i], scope);
            const SqlType t = dominantType(operand->type, v.type);
            // A simple CASE compares the operand with each WHEN value in their dominant type, so
            // the operand's SQL repeats in every WHEN.
            when = QStringLiteral("%1 = %2%3")
                       .arg(convertTo(*operand, t, Mode::Implicit).sql, convertTo(v, t, Mode::Implicit).sql,
                            t.kind == SqlType::Text ? kCollate : QString());
        } else {
            when = condition(e.args[i], scope).sql;
        }
        whens << when;
        results.push_back(value(e.args[i + 1], scope));
    }
    if (e.hasElse)
        results.push_back(value(e.args.back(), scope));
    // The result type folds over every THEN and the ELSE, and each result is converted to it.
    // Without an ELSE, the SQL CASE gives NULL.
    SqlType t = SqlType::null();
    for (const Emitted &r : results)
        t = dominantType(t, r.type);
    QString sql = QStringLiteral("(CASE");
    for (int w = 0; w < whens.size(); ++w)
        sql += QStringLiteral(" WHEN %1 THEN %2").arg(whens[w], convertTo(results[size_t(w)], t, Mode::Implicit).sql);
    if (e.hasElse)
        sql += QStringLiteral(" ELSE %1").arg(convertTo(results.back(), t, Mode::Implicit).sql);
    sql += QStringLiteral(" END)");
    return {sql, t};
}

Emitted StatementCompiler::explicitConversion(const Expr &e, Scope &scope)
{
    const Emitted v = value(e.args[0], scope);
    const SqlType &t = e.detail->type;
    // The value takes the target's storage too, so that what surrounds it
    // computes in that type (an int cast to float divides as a float).
    if (t.kind == SqlType::Float && v.type.kind == SqlType::Int)
        return {QStringLiteral("CAST(%1 AS REAL)").arg(v.sql), t};
    // Targets other than text go through the same path as an implicit conversion.
    if (t.kind != SqlType::Text)
        return convertTo(v, t, Mode::Implicit);
    QString sql = v.sql;
    if (v.type.kind == SqlType::DateTime) {
        // A datetime is rendered with style 0 unless a second argument gives the style, converted
        // to int.
        QString style = QStringLiteral("0");
        if (e.args.size() > 1)
            style = convertTo(value(e.args[1], scope), SqlType::integer(), Mode::Implicit).sql;
        sql = fallible(QStringLiteral("tsql_datetext(%1, %2)").arg(sql, style));
    }
    if (t.length >= 0)
        sql = QStringLiteral("tsql_fit(%1, %2, %3, 0)").arg(sql).arg(t.length).arg(t.fixed ? 1 : 0);
    else if (v.type.kind == SqlType::Int || v.type.kind == SqlType::Float)
        sql = QStringLiteral("tsql_text(%1)").arg(sql);
    return {sql, t};
}

Emitted StatementCompiler::function(const Expr &e, Scope &scope)
{
    // A known function takes its canonical name. An unknown one takes its lowercased source text,
    // which the error reports.
    const QString name = e.function == BuiltinFunction::Unknown ? sourceOf(e).toLower() : functionName(e.function);
    const int n = int(e.args.size());
    auto requireArgs = [&](int count) {
        if (n != count)
            throw BatchError(wrongArgumentCount(name, count));
    };
    // Aggregates are dispatched first, before any argument is compiled.
    if (isAggregateName(name))
        return aggregate(e, scope);
    // These helpers compile argument i and convert it to text or to int.
    auto text = [&](int i) { return convertTo(value(e.args[size_t(i)], scope), SqlType::text(), Mode::Implicit).sql; };
    auto integer = [&](int i) { return convertTo(value(e.args[size_t(i)], scope), SqlType::integer(), Mode::Implicit).sql; };
    if (name == QLatin1String("getdate")) {
        requireArgs(0);
        // One clock reading a statement: a name no variable can take.
        return {namedParam(Param::Now, QStringLiteral("now")), SqlType::dateTime()};
    }
    if (name == QLatin1String("isnull")) {
        requireArgs(2);
        const Emitted a = value(e.args[0], scope);
        const Emitted b = value(e.args[1], scope);
        // The type comes from the first argument unless that is NULL-typed. Only the second
        // argument is converted.
        const SqlType t = a.type.kind == SqlType::Null ? b.type : a.type;
        return {QStringLiteral("coalesce(%1, %2)").arg(a.sql, convertTo(b, t, Mode::Implicit).sql), t};
    }
    if (name == QLatin1String("coalesce")) {
        if (n < 2)
            throw BatchError(QStringLiteral("The coalesce function requires at least 2 arguments."));
        // coalesce takes from 2 to limits::kFunctionArguments arguments. Its type is the dominant
        // one over all of them.
        if (n > limits::kFunctionArguments)
            throw BatchError(argumentRange(name, 2, limits::kFunctionArguments));
        std::vector<Emitted> v;
        SqlType t = SqlType::null();
        for (const Expr &a : e.args) {
            v.push_back(value(a, scope));
            t = dominantType(t, v.back().type);
        }
        QStringList parts;
        for (const Emitted &x : v)
            parts << convertTo(x, t, Mode::Implicit).sql;
        return {QStringLiteral("coalesce(%1)").arg(parts.join(QStringLiteral(", "))), t};
    }
    if (name == QLatin1String("len")) {
        requireArgs(1);
        return {QStringLiteral("tsql_len(%1)").arg(text(0)), SqlType::integer()};
    }
    if (name == QLatin1String("left") || name == QLatin1String("right")) {
        requireArgs(2);
        // name goes into the function name, so left becomes tsql_left and right becomes
        // tsql_right.
        return {fallible(QStringLiteral("tsql_%1(%2, %3)").arg(name, text(0), integer(1))), SqlType::text()};
    }
    if (name == QLatin1String("substring")) {
        requireArgs(3);
        return {fallible(QStringLiteral("tsql_substring(%1, %2, %3)").arg(text(0), integer(1), integer(2))),
                SqlType::text()};
    }
    if (name == QLatin1String("charindex")) {
        // charindex takes 2 or 3 arguments, but the error names 2.
        if (n != 2 && n != 3)
            throw BatchError(wrongArgumentCount(name, 2));
        QString sql = QStringLiteral("tsql_charindex(%1, %2").arg(text(0), text(1));
        if (n == 3)
            sql += QStringLiteral(", ") + integer(2);
        return {sql + u')', SqlType::integer()};
    }
    // These four names map straight onto tsql_ functions of the same name.
    if (name == QLatin1String("ltrim") || name == QLatin1String("rtrim") || name == QLatin1String("upper")
        || name == QLatin1String("lower")) {
        requireArgs(1);
        return {QStringLiteral("tsql_%1(%2)").arg(name, text(0)), SqlType::text()};
    }
    if (name == QLatin1String("char")) {
        requireArgs(1);
        // char gives fixed-length text of length 1.
        return {QStringLiteral("tsql_char(%1)").arg(integer(0)), SqlType::text(1, true)};
    }
    if (name == QLatin1String("replace")) {
        requireArgs(3);
        return {QStringLiteral("tsql_replace(%1, %2, %3)").arg(text(0), text(1), text(2)), SqlType::text()};
    }
    throw BatchError(unknownFunction(name));
}

Emitted StatementCompiler::aggregate(const Expr &e, Scope &scope)
{
    const QString &name = functionName(e.function);
    // Checks run in this order: aggregates allowed, not nested, then exactly one argument.
    if (!scope.allowAggregates)
        throw BatchError(aggregateInWhere());
    if (scope.aggregateDepth > 0)
        throw BatchError(nestedAggregate());
    if (e.args.size() != 1)
        throw BatchError(wrongArgumentCount(name, 1));
    if (name == QLatin1String("count") && e.args[0].kind == Expr::Star)
        return {QStringLiteral("count(*)"), SqlType::integer()};
    // The depth is raised while the argument compiles, so a nested aggregate throws. It also keeps
    // column() from recording the argument's columns as ungrouped.
    ++scope.aggregateDepth;
    const Emitted a = value(e.args[0], scope);
    --scope.aggregateDepth;
    const QString distinct = e.distinct ? QStringLiteral("DISTINCT ") : QString();
    const QString collate = a.type.kind == SqlType::Text ? kCollate : QString();
    if (name == QLatin1String("count"))
        return {QStringLiteral("count(%1%2%3)").arg(distinct, a.sql, collate), SqlType::integer()};
    if (name == QLatin1String("min") || name == QLatin1String("max"))
        return {QStringLiteral("%1(%2%3)").arg(name, a.sql, collate), a.type};
    // sum and avg accept only numbers or NULL.
    if (!a.type.isNumeric() && a.type.kind != SqlType::Null)
        throw BatchError(QStringLiteral("Operand data type %1 is invalid for %2 operator.").arg(a.type.name(), name));
    if (name == QLatin1String("sum")) {
        if (a.type.kind == SqlType::Float)
            return {QStringLiteral("sum(%1%2)").arg(distinct, a.sql), a.type};
        // An int sum goes through tsql_intchk.
        return {fallible(QStringLiteral("tsql_intchk(sum(%1%2))").arg(distinct, a.sql)), SqlType::integer()};
    }
    // avg of an int is an int, truncated as SQL Server's integer division.
    if (a.type.kind == SqlType::Float)
        return {QStringLiteral("avg(%1%2)").arg(distinct, a.sql), a.type};
    return {QStringLiteral("CAST(avg(%1%2) AS INTEGER)").arg(distinct, a.sql), SqlType::integer()};
}

bool StatementCompiler::qualifierMatches(const Source &s, const QStringList &q)
{
    // q: [db, schema, table] with leading parts possibly missing or empty.
    const QString &table = q.last();
    // An aliased source matches only a one-part qualifier equal to the alias, ignoring case. With
    // alias t, t.col matches and dbo.t.col does not.
    if (!s.alias.isEmpty())
        return q.size() == 1 && s.alias.compare(table, Qt::CaseInsensitive) == 0;
    if (!s.table || s.table->name.compare(table, Qt::CaseInsensitive) != 0)
        return false;
    // A schema part, when given and not empty, must be dbo.
    if (q.size() >= 2 && !q[q.size() - 2].isEmpty() && q[q.size() - 2].compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
        return false;
    // A database part, when given, must name the database the table belongs to.
    if (q.size() >= 3 && !q[0].isEmpty() && Catalog::databaseNamed(q[0]) != s.table->database)
        return false;
    return true;
}

Emitted StatementCompiler::column(const Expr &e, Scope &scope)
{
    const QStringList parts = partsOf(e);
    const QString name = parts.last();
    const QStringList qualifier = parts.mid(0, parts.size() - 1);
    bool qualifierFound = false;
    // The search walks from the innermost scope outward and stops at the first scope where the
    // name resolves.
    for (const Scope *s = &scope; s; s = s->outer) {
        const SourceColumn *found = nullptr;
        const Source *foundIn = nullptr;
        for (const Source &source : s->sources) {
            if (!qualifier.isEmpty()) {
                if (!qualifierMatches(source, qualifier))
                    continue;
                qualifierFound = true;
            }
            for (const SourceColumn &c : source.columns) {
                if (c.name.compare(name, Qt::CaseInsensitive) == 0) {
                    // A name found in two sources of the same scope is ambiguous. break stops at
                    // the first match within one source.
                    if (found)
                        throw BatchError(ambiguousColumn(name));
                    found = &c;
                    foundIn = &source;
                    break;
                }
            }
        }
        if (found) {
            // Only columns of the current scope are recorded as ungrouped, and never inside an
            // aggregate. An outer column is left out.
            if (s == &scope && scope.grouped && scope.aggregateDepth == 0)
                scope.ungrouped << foundIn->exposedName() + u'.' + found->name;
            return {found->sql, found->type};
        }
        // If a source in this scope matched the qualifier but lacks the column, the error comes at
        // once, without looking in outer scopes.
        if (qualifierFound)
            throw BatchError(invalidColumn(name));
    }
    // A qualifier that matched no source anywhere is reported with the full written name.
    if (!qualifier.isEmpty())
        throw BatchError(unboundIdentifier(sourceOf(e)));
    throw BatchError(invalidColumn(name));
}

} // namespace tsql::compile
