#include "server/tsql/compiler.h"

#include "server/batch_executor.h"
#include "server/tsql/batch_shape.h"
#include "server/tsql/catalog.h"
#include "server/tsql/errors.h"
#include "server/tsql/functions.h"
#include "server/tsql/parser.h"
#include "server/tsql/procedures.h"

#include <QSet>
#include <limits>

namespace tsql {

namespace {

// A table named by a statement does not exist: SQL Server reports it when the
// statement runs, after the statements before it.
class UnknownObject : public BatchError {
public:
    using BatchError::BatchError;
};

const QString kCollate = QStringLiteral(" COLLATE ") + QLatin1String(kCollation);

QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

struct Emitted {
    QString sql;
    SqlType type;
};

struct SourceColumn {
    QString name;
    SqlType type;
    QString sql;
};

// A table or derived table of a FROM clause.
struct Source {
    QString alias; // as written; empty for a base table without alias
    const TableInfo *table = nullptr;
    QString sqlAlias;
    std::vector<SourceColumn> columns;
    QString orderKey; // the emitted expression that gives its rows' natural order

    QString exposedName() const { return alias.isEmpty() && table ? table->name : alias; }
};

struct Scope {
    std::vector<Source> sources;
    const Scope *outer = nullptr;
    bool allowAggregates = false;
    bool grouped = false;
    int aggregateDepth = 0;
    QStringList groupSql;
    QStringList ungrouped; // columns read outside an aggregate and the GROUP BY
    bool sawAggregate = false;
};

enum class Use { TopLevel, Derived, Subquery };

enum class Mode {
    Implicit, // comparison, arithmetic: the value's kind only
    Store     // a table column: length checked, char padded
};

struct CompiledSelect {
    QString sql;
    QStringList names;
    std::vector<SqlType> types;
    bool hasKey = false; // a column _k gives the rows' first-occurrence order
};

bool isAggregateName(const QString &name)
{
    return name == QLatin1String("count") || name == QLatin1String("sum") || name == QLatin1String("avg")
        || name == QLatin1String("min") || name == QLatin1String("max");
}

// Whether an expression calls an aggregate outside any subquery of its own.
bool containsAggregate(const Expr &e)
{
    if (e.kind == Expr::Function && isAggregateName(e.text))
        return true;
    for (const ExprPtr &a : e.args) {
        if (a && containsAggregate(*a))
            return true;
    }
    return false;
}

class StatementCompiler {
public:
    StatementCompiler(const Catalog &catalog, const QHash<QString, SqlType> &variables, bool admin, QSet<int> &fixedSlots)
        : m_catalog(catalog), m_variables(variables), m_admin(admin), m_fixedSlots(fixedSlots)
    {
    }

    std::vector<Param> takeParams() { return std::move(m_params); }

    // ---- parameters ----
    QString param(Param p)
    {
        QString key;
        switch (p.kind) {
        case Param::Constant:
            key = QString::number(int(p.constant.kind)) + u':' + p.constant.display().value_or(QString());
            break;
        case Param::Slot:
            key = QStringLiteral("slot:%1").arg(p.slot);
            break;
        case Param::Variable:
        case Param::SystemVariable:
            key = p.name;
            break;
        case Param::Now:
            key = QStringLiteral("now");
            break;
        }
        auto it = m_paramIndex.constFind(key);
        if (it != m_paramIndex.constEnd())
            return u'?' + QString::number(it.value());
        m_params.push_back(std::move(p));
        const int index = int(m_params.size());
        m_paramIndex.insert(key, index);
        return u'?' + QString::number(index);
    }

    QString constant(const Value &v)
    {
        Param p;
        p.kind = Param::Constant;
        p.constant = v;
        return param(std::move(p));
    }

    // A literal: its slot when the program is shared by a shape, else its value.
    QString literal(const Expr &e, const Value &v)
    {
        if (e.slot < 0)
            return constant(v);
        Param p;
        p.kind = Param::Slot;
        p.slot = e.slot;
        return param(std::move(p));
    }

    // ---- conversions ----
    Emitted convertTo(const Emitted &e, const SqlType &target, Mode mode)
    {
        if (e.type.kind == SqlType::Bool)
            throw BatchError(incorrectSyntax(e.sql));
        if (e.type.kind == SqlType::Null)
            return {e.sql, target};
        switch (target.kind) {
        case SqlType::Int:
            if (e.type.kind == SqlType::Int)
                return e;
            if (e.type.kind == SqlType::DateTime)
                throw BatchError(typeClash(QStringLiteral("datetime"), QStringLiteral("int")));
            return {QStringLiteral("tsql_int(%1)").arg(e.sql), target};
        case SqlType::Float:
            if (e.type.kind == SqlType::Int || e.type.kind == SqlType::Float)
                return {e.sql, target};
            if (e.type.kind == SqlType::DateTime)
                throw BatchError(typeClash(QStringLiteral("datetime"), QStringLiteral("float")));
            return {QStringLiteral("tsql_float(%1)").arg(e.sql), target};
        case SqlType::DateTime:
            if (e.type.kind == SqlType::DateTime)
                return e;
            return {QStringLiteral("tsql_datetime(%1)").arg(e.sql), target};
        case SqlType::Text: {
            QString sql = e.sql;
            if (e.type.kind == SqlType::DateTime)
                sql = QStringLiteral("tsql_datetext(%1, 0)").arg(sql);
            if (mode == Mode::Store && target.length >= 0) {
                const bool fits = e.type.kind == SqlType::Text && !target.fixed && e.type.length >= 0
                    && e.type.length <= target.length;
                if (!fits)
                    sql = QStringLiteral("tsql_fit(%1, %2, %3, 1)").arg(sql).arg(target.length).arg(target.fixed ? 1 : 0);
                return {sql, target};
            }
            if (e.type.kind == SqlType::Int || e.type.kind == SqlType::Float)
                sql = QStringLiteral("tsql_text(%1)").arg(sql);
            return {sql, e.type.kind == SqlType::Text ? e.type : SqlType::text()};
        }
        case SqlType::Null:
        case SqlType::Bool:
            break;
        }
        return e;
    }

    Emitted condition(const Expr &expr, Scope &scope)
    {
        Emitted e = expression(expr, scope);
        if (e.type.kind != SqlType::Bool)
            throw BatchError(QStringLiteral("An expression of non-boolean type specified in a context where a condition is expected, near '%1'.").arg(expr.source));
        return e;
    }

    Emitted value(const Expr &expr, Scope &scope)
    {
        Emitted e = expression(expr, scope);
        if (e.type.kind == SqlType::Bool)
            throw BatchError(incorrectSyntax(expr.source.isEmpty() ? expr.op : expr.source));
        return e;
    }

    // ---- expressions ----
    Emitted expression(const Expr &e, Scope &scope)
    {
        const qsizetype mark = scope.ungrouped.size();
        Emitted out = emitInner(e, scope);
        // An expression the GROUP BY names is grouped, whatever columns it reads.
        if (scope.grouped && scope.aggregateDepth == 0 && scope.ungrouped.size() > mark && scope.groupSql.contains(out.sql))
            scope.ungrouped.resize(mark);
        return out;
    }

    Emitted emitInner(const Expr &e, Scope &scope)
    {
        switch (e.kind) {
        case Expr::Null:
            return {QStringLiteral("NULL"), SqlType::null()};
        case Expr::Integer: {
            bool ok = false;
            const qint64 v = e.text.toLongLong(&ok);
            if (!ok)
                return {literal(e, Value::floating(e.text.toDouble())), SqlType::floating()};
            const bool fitsInt = v <= std::numeric_limits<qint32>::max();
            return {literal(e, Value::integer(v)), fitsInt ? SqlType::integer() : SqlType::floating()};
        }
        case Expr::Decimal:
            return {literal(e, Value::floating(e.text.toDouble())), SqlType::floating()};
        case Expr::String:
            // A shared program does not know the length of the text it will get.
            return {literal(e, Value::fromText(e.text)), SqlType::text(e.slot < 0 ? convert::cp950Length(e.text) : -1)};
        case Expr::Variable: {
            const QString name = e.text.toLower();
            const auto it = m_variables.constFind(name);
            if (it == m_variables.constEnd())
                throw BatchError(undeclaredVariable(e.text));
            Param p;
            p.kind = Param::Variable;
            p.name = name;
            return {param(std::move(p)), it.value()};
        }
        case Expr::SystemVariable: {
            const QString name = e.text.toLower();
            if (name != QLatin1String("@@error") && name != QLatin1String("@@rowcount") && name != QLatin1String("@@trancount"))
                throw BatchError(undeclaredVariable(e.text));
            Param p;
            p.kind = Param::SystemVariable;
            p.name = name;
            return {param(std::move(p)), SqlType::integer()};
        }
        case Expr::Column:
            return column(e, scope);
        case Expr::Star:
            throw BatchError(incorrectSyntax(QStringLiteral("*")));
        case Expr::Negate: {
            const Emitted a = value(*e.args[0], scope);
            switch (a.type.kind) {
            case SqlType::Int:
                return {QStringLiteral("tsql_intchk(-%1)").arg(a.sql), a.type};
            case SqlType::Float:
            case SqlType::Null:
                return {QStringLiteral("(-%1)").arg(a.sql), a.type.kind == SqlType::Null ? SqlType::integer() : a.type};
            default:
                throw BatchError(invalidOperand(a.type.name(), QStringLiteral("minus")));
            }
        }
        case Expr::Not:
            return {QStringLiteral("(NOT %1)").arg(condition(*e.args[0], scope).sql), SqlType::boolean()};
        case Expr::Binary:
            return binary(e, scope);
        case Expr::Like: {
            QStringList args;
            for (const ExprPtr &a : e.args)
                args << convertTo(value(*a, scope), SqlType::text(), Mode::Implicit).sql;
            const QString call = QStringLiteral("tsql_like(%1)").arg(args.join(QStringLiteral(", ")));
            return {e.negated ? QStringLiteral("(NOT %1)").arg(call) : call, SqlType::boolean()};
        }
        case Expr::IsNull: {
            const Emitted a = value(*e.args[0], scope);
            return {QStringLiteral("(%1 IS %2NULL)").arg(a.sql, e.negated ? QStringLiteral("NOT ") : QString()),
                    SqlType::boolean()};
        }
        case Expr::Between: {
            std::vector<Emitted> v;
            for (const ExprPtr &a : e.args)
                v.push_back(value(*a, scope));
            const SqlType t = dominantType(dominantType(v[0].type, v[1].type), v[2].type);
            for (Emitted &x : v)
                x = convertTo(x, t, Mode::Implicit);
            const QString collate = t.kind == SqlType::Text ? kCollate : QString();
            const QString sql = QStringLiteral("(%1 >= %2%4 AND %1 <= %3%4)").arg(v[0].sql, v[1].sql, v[2].sql, collate);
            return {e.negated ? QStringLiteral("(NOT %1)").arg(sql) : sql, SqlType::boolean()};
        }
        case Expr::InList: {
            std::vector<Emitted> v;
            SqlType t = SqlType::null();
            for (const ExprPtr &a : e.args) {
                v.push_back(value(*a, scope));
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
            const Emitted left = value(*e.args[0], scope);
            const CompiledSelect sub = compileSelect(*e.select, &scope, Use::Subquery);
            if (sub.types.size() != 1)
                throw BatchError(subqueryColumns());
            const SqlType t = dominantType(left.type, sub.types[0]);
            QString subSql = sub.sql;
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
            const CompiledSelect sub = compileSelect(*e.select, &scope, Use::Subquery);
            return {QStringLiteral("(%1EXISTS (%2))").arg(e.negated ? QStringLiteral("NOT ") : QString(), sub.sql),
                    SqlType::boolean()};
        }
        case Expr::Subquery: {
            const CompiledSelect sub = compileSelect(*e.select, &scope, Use::Subquery);
            if (sub.types.size() != 1)
                throw BatchError(subqueryColumns());
            return {QStringLiteral("(SELECT tsql_one(c1) FROM (%1))").arg(sub.sql), sub.types[0]};
        }
        case Expr::Case:
            return caseExpression(e, scope);
        case Expr::Function:
            return function(e, scope);
        case Expr::Convert:
            return explicitConversion(e, scope);
        }
        throw BatchError(incorrectSyntax(e.source));
    }

    Emitted binary(const Expr &e, Scope &scope)
    {
        const QString &op = e.op;
        if (op == QLatin1String("AND") || op == QLatin1String("OR")) {
            const Emitted a = condition(*e.args[0], scope);
            const Emitted b = condition(*e.args[1], scope);
            return {QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql), SqlType::boolean()};
        }
        const Emitted a = value(*e.args[0], scope);
        const Emitted b = value(*e.args[1], scope);
        if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") || op == QLatin1String(">")
            || op == QLatin1String("<=") || op == QLatin1String(">=")) {
            if (a.type.kind == SqlType::Null || b.type.kind == SqlType::Null)
                return {QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql), SqlType::boolean()};
            const SqlType t = dominantType(a.type, b.type);
            const Emitted x = convertTo(a, t, Mode::Implicit);
            const Emitted y = convertTo(b, t, Mode::Implicit);
            return {QStringLiteral("(%1 %2 %3%4)").arg(x.sql, op, y.sql, t.kind == SqlType::Text ? kCollate : QString()),
                    SqlType::boolean()};
        }
        return arithmetic(op, a, b);
    }

    Emitted arithmetic(const QString &op, Emitted a, Emitted b)
    {
        const QString opName = op == QLatin1String("+") ? QStringLiteral("add")
            : op == QLatin1String("-")                  ? QStringLiteral("subtract")
            : op == QLatin1String("*")                  ? QStringLiteral("multiply")
            : op == QLatin1String("/")                  ? QStringLiteral("divide")
                                                        : QStringLiteral("modulo");
        const SqlType::Kind ka = a.type.kind;
        const SqlType::Kind kb = b.type.kind;
        // Dates move by days.
        if (ka == SqlType::DateTime || kb == SqlType::DateTime) {
            if (op == QLatin1String("+") || op == QLatin1String("-")) {
                const bool dateFirst = ka == SqlType::DateTime;
                const Emitted &date = dateFirst ? a : b;
                Emitted days = dateFirst ? b : a;
                if (days.type.kind == SqlType::Text)
                    days = convertTo(days, SqlType::floating(), Mode::Implicit);
                if (days.type.kind == SqlType::DateTime || (op == QLatin1String("-") && !dateFirst))
                    throw BatchError(invalidOperand(QStringLiteral("datetime"), opName));
                const QString n = op == QLatin1String("-") ? QStringLiteral("(-%1)").arg(days.sql) : days.sql;
                return {QStringLiteral("tsql_adddays(%1, %2)").arg(date.sql, n), SqlType::dateTime()};
            }
            throw BatchError(invalidOperand(QStringLiteral("datetime"), opName));
        }
        if (op == QLatin1String("+") && (ka == SqlType::Text || kb == SqlType::Text)) {
            const Emitted x = convertTo(a, SqlType::text(), Mode::Implicit);
            const Emitted y = convertTo(b, SqlType::text(), Mode::Implicit);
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
        const bool floating = a.type.kind == SqlType::Float || b.type.kind == SqlType::Float;
        const SqlType result = floating ? SqlType::floating() : SqlType::integer();
        if (op == QLatin1String("/"))
            return {QStringLiteral("tsql_div(%1, %2)").arg(a.sql, b.sql), result};
        if (op == QLatin1String("%")) {
            if (floating)
                throw BatchError(invalidOperand(QStringLiteral("float"), opName));
            return {QStringLiteral("tsql_mod(%1, %2)").arg(a.sql, b.sql), result};
        }
        const QString sql = QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql);
        if (floating)
            return {sql, result};
        return {QStringLiteral("tsql_intchk%1").arg(sql), result};
    }

    Emitted caseExpression(const Expr &e, Scope &scope)
    {
        size_t i = 0;
        std::optional<Emitted> operand;
        if (e.hasOperand)
            operand = value(*e.args[i++], scope);
        const size_t end = e.args.size() - (e.hasElse ? 1 : 0);
        QStringList whens;
        std::vector<Emitted> results;
        for (; i < end; i += 2) {
            QString when;
            if (operand) {
                const Emitted v = value(*e.args[i], scope);
                const SqlType t = dominantType(operand->type, v.type);
                when = QStringLiteral("%1 = %2%3")
                           .arg(convertTo(*operand, t, Mode::Implicit).sql, convertTo(v, t, Mode::Implicit).sql,
                                t.kind == SqlType::Text ? kCollate : QString());
            } else {
                when = condition(*e.args[i], scope).sql;
            }
            whens << when;
            results.push_back(value(*e.args[i + 1], scope));
        }
        if (e.hasElse)
            results.push_back(value(*e.args.back(), scope));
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

    Emitted explicitConversion(const Expr &e, Scope &scope)
    {
        const Emitted v = value(*e.args[0], scope);
        const SqlType &t = e.type;
        if (t.kind != SqlType::Text)
            return convertTo(v, t, Mode::Implicit);
        QString sql = v.sql;
        if (v.type.kind == SqlType::DateTime) {
            QString style = QStringLiteral("0");
            if (e.args.size() > 1)
                style = convertTo(value(*e.args[1], scope), SqlType::integer(), Mode::Implicit).sql;
            sql = QStringLiteral("tsql_datetext(%1, %2)").arg(sql, style);
        }
        if (t.length >= 0)
            sql = QStringLiteral("tsql_fit(%1, %2, %3, 0)").arg(sql).arg(t.length).arg(t.fixed ? 1 : 0);
        else if (v.type.kind == SqlType::Int || v.type.kind == SqlType::Float)
            sql = QStringLiteral("tsql_text(%1)").arg(sql);
        return {sql, t};
    }

    Emitted function(const Expr &e, Scope &scope)
    {
        const QString &name = e.text;
        const int n = int(e.args.size());
        auto requireArgs = [&](int count) {
            if (n != count)
                throw BatchError(wrongArgumentCount(name, count));
        };
        if (isAggregateName(name))
            return aggregate(e, scope);
        auto text = [&](int i) { return convertTo(value(*e.args[size_t(i)], scope), SqlType::text(), Mode::Implicit).sql; };
        auto integer = [&](int i) { return convertTo(value(*e.args[size_t(i)], scope), SqlType::integer(), Mode::Implicit).sql; };
        if (name == QLatin1String("getdate")) {
            requireArgs(0);
            Param p;
            p.kind = Param::Now;
            return {param(std::move(p)), SqlType::dateTime()};
        }
        if (name == QLatin1String("isnull")) {
            requireArgs(2);
            const Emitted a = value(*e.args[0], scope);
            const Emitted b = value(*e.args[1], scope);
            const SqlType t = a.type.kind == SqlType::Null ? b.type : a.type;
            return {QStringLiteral("coalesce(%1, %2)").arg(a.sql, convertTo(b, t, Mode::Implicit).sql), t};
        }
        if (name == QLatin1String("coalesce")) {
            if (n < 2)
                throw BatchError(QStringLiteral("The coalesce function requires at least 2 arguments."));
            std::vector<Emitted> v;
            SqlType t = SqlType::null();
            for (const ExprPtr &a : e.args) {
                v.push_back(value(*a, scope));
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
            return {QStringLiteral("tsql_%1(%2, %3)").arg(name, text(0), integer(1)), SqlType::text()};
        }
        if (name == QLatin1String("substring")) {
            requireArgs(3);
            return {QStringLiteral("tsql_substring(%1, %2, %3)").arg(text(0), integer(1), integer(2)), SqlType::text()};
        }
        if (name == QLatin1String("charindex")) {
            if (n != 2 && n != 3)
                throw BatchError(wrongArgumentCount(name, 2));
            QString sql = QStringLiteral("tsql_charindex(%1, %2").arg(text(0), text(1));
            if (n == 3)
                sql += QStringLiteral(", ") + integer(2);
            return {sql + u')', SqlType::integer()};
        }
        if (name == QLatin1String("ltrim") || name == QLatin1String("rtrim") || name == QLatin1String("upper")
            || name == QLatin1String("lower")) {
            requireArgs(1);
            return {QStringLiteral("tsql_%1(%2)").arg(name, text(0)), SqlType::text()};
        }
        if (name == QLatin1String("char")) {
            requireArgs(1);
            return {QStringLiteral("tsql_char(%1)").arg(integer(0)), SqlType::text(1, true)};
        }
        if (name == QLatin1String("replace")) {
            requireArgs(3);
            return {QStringLiteral("tsql_replace(%1, %2, %3)").arg(text(0), text(1), text(2)), SqlType::text()};
        }
        throw BatchError(unknownFunction(name));
    }

    Emitted aggregate(const Expr &e, Scope &scope)
    {
        const QString &name = e.text;
        if (!scope.allowAggregates)
            throw BatchError(aggregateInWhere());
        if (scope.aggregateDepth > 0)
            throw BatchError(nestedAggregate());
        if (e.args.size() != 1)
            throw BatchError(wrongArgumentCount(name, 1));
        scope.sawAggregate = true;
        if (name == QLatin1String("count") && e.args[0]->kind == Expr::Star)
            return {QStringLiteral("count(*)"), SqlType::integer()};
        ++scope.aggregateDepth;
        const Emitted a = value(*e.args[0], scope);
        --scope.aggregateDepth;
        const QString distinct = e.distinct ? QStringLiteral("DISTINCT ") : QString();
        const QString collate = a.type.kind == SqlType::Text ? kCollate : QString();
        if (name == QLatin1String("count"))
            return {QStringLiteral("count(%1%2%3)").arg(distinct, a.sql, collate), SqlType::integer()};
        if (name == QLatin1String("min") || name == QLatin1String("max"))
            return {QStringLiteral("%1(%2%3)").arg(name, a.sql, collate), a.type};
        if (!a.type.isNumeric() && a.type.kind != SqlType::Null)
            throw BatchError(QStringLiteral("Operand data type %1 is invalid for %2 operator.").arg(a.type.name(), name));
        if (name == QLatin1String("sum")) {
            if (a.type.kind == SqlType::Float)
                return {QStringLiteral("sum(%1%2)").arg(distinct, a.sql), a.type};
            return {QStringLiteral("tsql_intchk(sum(%1%2))").arg(distinct, a.sql), SqlType::integer()};
        }
        // avg of an int is an int, truncated as SQL Server's integer division.
        if (a.type.kind == SqlType::Float)
            return {QStringLiteral("avg(%1%2)").arg(distinct, a.sql), a.type};
        return {QStringLiteral("CAST(avg(%1%2) AS INTEGER)").arg(distinct, a.sql), SqlType::integer()};
    }

    // ---- names ----
    static bool qualifierMatches(const Source &s, const QStringList &q)
    {
        // q: [db, schema, table] with leading parts possibly missing or empty.
        const QString &table = q.last();
        if (!s.alias.isEmpty())
            return q.size() == 1 && s.alias.compare(table, Qt::CaseInsensitive) == 0;
        if (!s.table || s.table->name.compare(table, Qt::CaseInsensitive) != 0)
            return false;
        if (q.size() >= 2 && !q[q.size() - 2].isEmpty() && q[q.size() - 2].compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
            return false;
        if (q.size() >= 3 && !q[0].isEmpty() && Catalog::databaseNamed(q[0]) != s.table->database)
            return false;
        return true;
    }

    Emitted column(const Expr &e, Scope &scope)
    {
        const QString name = e.parts.last();
        const QStringList qualifier = e.parts.mid(0, e.parts.size() - 1);
        bool qualifierFound = false;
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
                        if (found)
                            throw BatchError(ambiguousColumn(name));
                        found = &c;
                        foundIn = &source;
                        break;
                    }
                }
            }
            if (found) {
                if (s == &scope && scope.grouped && scope.aggregateDepth == 0)
                    scope.ungrouped << foundIn->exposedName() + u'.' + found->name;
                return {found->sql, found->type};
            }
            if (qualifierFound)
                throw BatchError(invalidColumn(name));
        }
        if (!qualifier.isEmpty())
            throw BatchError(unboundIdentifier(e.source));
        throw BatchError(invalidColumn(name));
    }

    QString nextAlias() { return QStringLiteral("t%1").arg(++m_aliasCounter); }

    const TableInfo *table(const ObjectName &name)
    {
        const TableInfo *t = m_catalog.find(name);
        if (!t)
            throw UnknownObject(invalidObject(name.written));
        return t;
    }

    QString fromItem(const TableRef &ref, Scope &scope)
    {
        switch (ref.kind) {
        case TableRef::Base: {
            Source source;
            source.table = table(ref.table);
            source.alias = ref.alias;
            source.sqlAlias = nextAlias();
            for (const ColumnInfo &c : source.table->columns)
                source.columns.push_back({c.name, c.type, source.sqlAlias + u'.' + quoted(c.name)});
            source.orderKey = source.sqlAlias + QStringLiteral(".rowid");
            const QString sql = source.table->sqlName() + QStringLiteral(" AS ") + source.sqlAlias;
            addSource(scope, std::move(source));
            return sql;
        }
        case TableRef::Derived: {
            const CompiledSelect sub = compileSelect(*ref.derived, scope.outer, Use::Derived);
            Source source;
            source.alias = ref.alias;
            source.sqlAlias = nextAlias();
            QSet<QString> names;
            for (int i = 0; i < sub.names.size(); ++i) {
                if (sub.names[i].isEmpty())
                    throw BatchError(derivedColumnUnnamed(i + 1, ref.alias));
                if (names.contains(sub.names[i].toLower()))
                    throw BatchError(derivedColumnTwice(sub.names[i], ref.alias));
                names.insert(sub.names[i].toLower());
                source.columns.push_back({sub.names[i], sub.types[size_t(i)], source.sqlAlias + QStringLiteral(".c%1").arg(i + 1)});
            }
            if (sub.hasKey)
                source.orderKey = source.sqlAlias + QStringLiteral("._k");
            const QString sql = u'(' + sub.sql + QStringLiteral(") AS ") + source.sqlAlias;
            addSource(scope, std::move(source));
            return sql;
        }
        case TableRef::Join: {
            const QString left = fromItem(*ref.left, scope);
            const QString right = fromItem(*ref.right, scope);
            static const char *const joins[] = {" JOIN ", " LEFT JOIN ", " RIGHT JOIN ", " FULL JOIN ", " CROSS JOIN "};
            QString sql = left + QLatin1String(joins[ref.join]) + right;
            if (ref.on)
                sql += QStringLiteral(" ON ") + condition(*ref.on, scope).sql;
            return sql;
        }
        }
        return {};
    }

    static void addSource(Scope &scope, Source source)
    {
        for (const Source &s : scope.sources) {
            if (s.exposedName().compare(source.exposedName(), Qt::CaseInsensitive) == 0) {
                if (!source.alias.isEmpty())
                    throw BatchError(QStringLiteral("The correlation name '%1' is specified multiple times in a FROM clause.").arg(source.alias));
                throw BatchError(QStringLiteral("The objects \"%1\" and \"%1\" in the FROM clause have the same exposed names. Use correlation names to distinguish them.").arg(source.exposedName()));
            }
        }
        scope.sources.push_back(std::move(source));
    }

    // ---- queries ----

    // One SELECT of a query, compiled up to its select list.
    struct Core {
        Scope scope;
        std::vector<Emitted> items;
        QStringList names;
        QString body;      // FROM ... WHERE ... GROUP BY ... HAVING ...
        QString limit;     // LIMIT ... for TOP
        bool grouped = false;
        QStringList tieBreaks;
    };

    std::unique_ptr<Core> compileCore(const SelectCore &core, const Scope *outer)
    {
        auto c = std::make_unique<Core>();
        Scope &scope = c->scope;
        scope.outer = outer;
        QStringList from;
        for (const TableRefPtr &ref : core.from)
            from << fromItem(*ref, scope);
        if (!from.isEmpty())
            c->body = QStringLiteral(" FROM ") + from.join(QStringLiteral(", "));
        if (core.where)
            c->body += QStringLiteral(" WHERE ") + condition(*core.where, scope).sql;
        QStringList group;
        for (const ExprPtr &g : core.groupBy) {
            const Emitted e = value(*g, scope);
            scope.groupSql << e.sql;
            group << e.sql + (e.type.kind == SqlType::Text ? kCollate : QString());
        }
        if (!group.isEmpty())
            c->body += QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", "));
        bool aggregates = core.having && containsAggregate(*core.having);
        for (const SelectItem &item : core.items)
            aggregates = aggregates || (item.expr && containsAggregate(*item.expr));
        c->grouped = !core.groupBy.empty() || aggregates;
        scope.grouped = c->grouped;
        scope.allowAggregates = true;
        for (const SelectItem &item : core.items) {
            if (item.expr->kind == Expr::Star) {
                expandStar(*item.expr, scope, *c);
                continue;
            }
            c->items.push_back(value(*item.expr, scope));
            checkGrouping(scope);
            QString name = item.alias;
            if (name.isEmpty() && item.variable.isEmpty() && item.expr->kind == Expr::Column)
                name = item.expr->parts.last();
            c->names << name;
        }
        if (core.having) {
            c->body += QStringLiteral(" HAVING ") + condition(*core.having, scope).sql;
            checkGrouping(scope);
        }
        if (core.top) {
            Scope empty;
            c->limit = QStringLiteral(" LIMIT ") + convertTo(value(*core.top, empty), SqlType::integer(), Mode::Implicit).sql;
        }
        if (!c->grouped) {
            for (const Source &s : scope.sources) {
                if (!s.orderKey.isEmpty())
                    c->tieBreaks << s.orderKey;
            }
        }
        return c;
    }

    void checkGrouping(Scope &scope)
    {
        if (!scope.ungrouped.isEmpty())
            throw BatchError(notInGroupBy(scope.ungrouped.first()));
    }

    void expandStar(const Expr &star, Scope &scope, Core &c)
    {
        if (scope.sources.empty())
            throw BatchError(QStringLiteral("Must specify table to select from."));
        bool matched = false;
        for (const Source &s : scope.sources) {
            if (!star.parts.isEmpty() && !qualifierMatches(s, star.parts))
                continue;
            matched = true;
            for (const SourceColumn &col : s.columns) {
                if (scope.grouped)
                    throw BatchError(notInGroupBy(s.exposedName() + u'.' + col.name));
                c.items.push_back({col.sql, col.type});
                c.names << col.name;
            }
        }
        if (!matched)
            throw BatchError(QStringLiteral("The column prefix '%1' does not match with a table name or alias name used in the query.").arg(star.parts.join(u'.')));
    }

    QString selectList(const Core &c, const std::vector<SqlType> &types, const std::vector<SqlType> *targets)
    {
        QStringList list;
        for (size_t i = 0; i < c.items.size(); ++i) {
            Emitted e = c.items[i];
            if (targets)
                e = convertTo(e, (*targets)[i], Mode::Store);
            else if (e.type.kind != types[i].kind)
                e = convertTo(e, types[i], Mode::Implicit);
            list << QStringLiteral("%1 AS c%2").arg(e.sql).arg(i + 1);
        }
        return list.join(QStringLiteral(", "));
    }

    // The output position an ORDER BY item names, or -1 for an expression.
    int orderPosition(const OrderItem &item, const QStringList &names)
    {
        if (item.expr->kind == Expr::Integer) {
            if (item.expr->slot >= 0)
                m_fixedSlots.insert(item.expr->slot); // a position, not a value
            const int k = item.expr->text.toInt();
            if (k < 1 || k > names.size())
                throw BatchError(QStringLiteral("The ORDER BY position number %1 is out of range of the number of items in the select list.").arg(item.expr->text));
            return k - 1;
        }
        if (item.expr->kind == Expr::Column && item.expr->parts.size() == 1) {
            for (int i = 0; i < names.size(); ++i) {
                if (names[i].compare(item.expr->parts[0], Qt::CaseInsensitive) == 0)
                    return i;
            }
        }
        return -1;
    }

    static QString orderTerm(const QString &sql, const SqlType &type, bool descending)
    {
        return sql + (type.kind == SqlType::Text ? kCollate : QString()) + (descending ? QStringLiteral(" DESC") : QString());
    }

    // targets: column types of an INSERT ... SELECT, converted as a column stores them.
    CompiledSelect compileSelect(const Select &select, const Scope *outer, Use use, const std::vector<SqlType> *targets = nullptr)
    {
        std::vector<std::unique_ptr<Core>> cores;
        for (const SelectCore &core : select.cores)
            cores.push_back(compileCore(core, outer));
        const size_t width = cores[0]->items.size();
        for (const auto &c : cores) {
            if (c->items.size() != width)
                throw BatchError(unionColumnCount());
        }
        if (targets && targets->size() != width)
            throw BatchError(insertColumnCount());
        CompiledSelect out;
        out.names = cores[0]->names;
        for (size_t i = 0; i < width; ++i) {
            SqlType t = SqlType::null();
            for (const auto &c : cores)
                t = dominantType(t, c->items[i].type);
            out.types.push_back(targets ? (*targets)[i] : t);
        }
        const bool distinct = select.cores[0].distinct;
        const bool firstOccurrence = cores.size() > 1 || distinct;
        if (!firstOccurrence) {
            Core &c = *cores[0];
            QString sql = QStringLiteral("SELECT ") + selectList(c, out.types, targets) + c.body;
            QStringList order;
            for (const OrderItem &item : select.orderBy) {
                const int k = orderPosition(item, c.names);
                if (k >= 0) {
                    order << orderTerm(QString::number(k + 1), out.types[size_t(k)], item.descending);
                    continue;
                }
                const Emitted e = value(*item.expr, c.scope);
                checkGrouping(c.scope);
                order << orderTerm(e.sql, e.type, item.descending);
            }
            const bool ordered = use == Use::TopLevel || !c.limit.isEmpty();
            if (ordered)
                order << c.tieBreaks;
            if (ordered && !order.isEmpty())
                sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
            out.sql = sql + c.limit;
            return out;
        }

        // UNION and DISTINCT keep the first of equal rows, in the order rows come.
        QStringList columns;
        QStringList grouping;
        for (size_t i = 0; i < width; ++i) {
            columns << QStringLiteral("c%1").arg(i + 1);
            grouping << columns.last() + (out.types[i].kind == SqlType::Text ? kCollate : QString());
        }
        QStringList branches;
        for (size_t b = 0; b < cores.size(); ++b) {
            Core &c = *cores[b];
            // A row's place: its branch, then its order within the branch. One
            // table's own order key serves directly; a join needs numbering.
            QString place;
            if (c.scope.sources.empty())
                place = QStringLiteral("0");
            else if (c.tieBreaks.size() == 1 && c.scope.sources.size() == 1)
                place = c.tieBreaks[0];
            else if (c.tieBreaks.isEmpty())
                place = QStringLiteral("row_number() OVER ()");
            else
                place = QStringLiteral("row_number() OVER (ORDER BY %1)").arg(c.tieBreaks.join(QStringLiteral(", ")));
            QString branch = QStringLiteral("SELECT %1, (%2 * 17592186044416 + %3) AS _k%4")
                                 .arg(selectList(c, out.types, targets)).arg(b).arg(place, c.body);
            if (!c.limit.isEmpty() && !(distinct && cores.size() == 1))
                branch = QStringLiteral("SELECT * FROM (%1%2)").arg(branch, c.limit);
            branches << branch;
        }
        // Rows up to the last UNION lose their duplicates; UNION ALL after it appends.
        size_t lastUnion = 0;
        for (size_t i = 0; i < select.unionAll.size(); ++i) {
            if (!select.unionAll[i])
                lastUnion = i + 1;
        }
        const bool dedup = distinct || lastUnion > 0 || cores.size() == 1;
        QString body = branches.mid(0, qsizetype(lastUnion) + 1).join(QStringLiteral(" UNION ALL "));
        if (dedup) {
            body = QStringLiteral("SELECT %1, min(_k) AS _k FROM (%2) GROUP BY %3")
                       .arg(columns.join(QStringLiteral(", ")), body, grouping.join(QStringLiteral(", ")));
        }
        for (qsizetype i = qsizetype(lastUnion) + 1; i < branches.size(); ++i)
            body += QStringLiteral(" UNION ALL ") + branches[i];

        if (use == Use::Derived) {
            out.sql = body;
            out.hasKey = true;
            return out;
        }
        QString sql = QStringLiteral("SELECT %1 FROM (%2)").arg(columns.join(QStringLiteral(", ")), body);
        if (use == Use::TopLevel) {
            QStringList order;
            for (const OrderItem &item : select.orderBy) {
                int k = orderPosition(item, out.names);
                if (k < 0) {
                    // An expression of the select list, written again.
                    const Emitted e = value(*item.expr, cores[0]->scope);
                    for (size_t i = 0; i < width && k < 0; ++i) {
                        if (cores[0]->items[i].sql == e.sql)
                            k = int(i);
                    }
                }
                if (k < 0)
                    throw BatchError(cores.size() > 1 ? unionOrderBy() : distinctOrderBy());
                order << orderTerm(columns[k], out.types[size_t(k)], item.descending);
            }
            order << QStringLiteral("_k");
            sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
            if (distinct && cores.size() == 1)
                sql += cores[0]->limit;
        }
        out.sql = sql;
        return out;
    }

    // ---- statements ----
    CompiledQuery finish(const QString &sql, QStringList names = {}, std::vector<SqlType> types = {})
    {
        CompiledQuery q;
        q.sql = sql;
        q.params = takeParams();
        q.columnNames = std::move(names);
        q.columnTypes = std::move(types);
        return q;
    }

    CompiledQuery query(const Select &select)
    {
        CompiledSelect s = compileSelect(select, nullptr, Use::TopLevel);
        return finish(s.sql, s.names, s.types);
    }

    // SELECT of scalar expressions without FROM.
    CompiledQuery scalars(const std::vector<const Expr *> &exprs)
    {
        Scope scope;
        QStringList list;
        std::vector<SqlType> types;
        for (const Expr *e : exprs) {
            const Emitted v = value(*e, scope);
            list << v.sql;
            types.push_back(v.type);
        }
        return finish(QStringLiteral("SELECT ") + list.join(QStringLiteral(", ")), {}, types);
    }

    CompiledQuery conditionQuery(const Expr &e)
    {
        Scope scope;
        const Emitted c = condition(e, scope);
        return finish(QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END").arg(c.sql));
    }

    QString defaultValue(const ColumnInfo &column)
    {
        const ExprPtr e = parseExpression(column.defaultExpr);
        Scope scope;
        return convertTo(value(*e, scope), column.type, Mode::Store).sql;
    }

    CompiledQuery insert(const Statement &s, const TableInfo &t)
    {
        std::vector<int> targets;
        if (s.columns.isEmpty()) {
            for (size_t i = 0; i < t.columns.size(); ++i) {
                if (t.columns[i].identity)
                    continue;
                targets.push_back(int(i));
            }
        } else {
            QSet<int> seen;
            for (const QString &name : s.columns) {
                const int i = t.findColumn(name);
                if (i < 0)
                    throw BatchError(invalidColumn(name));
                if (seen.contains(i))
                    throw BatchError(columnTwice(t.columns[size_t(i)].name));
                if (t.columns[size_t(i)].identity && !m_admin)
                    throw BatchError(identityInsert(t.name));
                seen.insert(i);
                targets.push_back(i);
            }
        }
        std::vector<int> defaults;
        for (size_t i = 0; i < t.columns.size(); ++i) {
            if (!t.columns[i].defaultExpr.isEmpty() && std::find(targets.begin(), targets.end(), int(i)) == targets.end())
                defaults.push_back(int(i));
        }
        QStringList names;
        for (int i : targets)
            names << quoted(t.columns[size_t(i)].name);
        for (int i : defaults)
            names << quoted(t.columns[size_t(i)].name);
        QString sql = QStringLiteral("INSERT INTO %1 (%2) ").arg(t.sqlName(), names.join(QStringLiteral(", ")));
        if (s.select) {
            std::vector<SqlType> types;
            for (int i : targets)
                types.push_back(t.columns[size_t(i)].type);
            const CompiledSelect source = compileSelect(*s.select, nullptr, Use::TopLevel, &types);
            if (defaults.empty()) {
                sql += source.sql;
            } else {
                QStringList list;
                for (size_t i = 0; i < targets.size(); ++i)
                    list << QStringLiteral("c%1").arg(i + 1);
                for (int i : defaults)
                    list << defaultValue(t.columns[size_t(i)]);
                sql += QStringLiteral("SELECT %1 FROM (%2)").arg(list.join(QStringLiteral(", ")), source.sql);
            }
            return finish(sql);
        }
        QStringList rows;
        for (const std::vector<ExprPtr> &row : s.rows) {
            if (row.size() < targets.size())
                throw BatchError(insertMoreColumns());
            if (row.size() > targets.size())
                throw BatchError(s.columns.isEmpty() ? insertColumnCount() : insertFewerColumns());
            QStringList values;
            Scope scope;
            for (size_t i = 0; i < row.size(); ++i)
                values << convertTo(value(*row[i], scope), t.columns[size_t(targets[i])].type, Mode::Store).sql;
            for (int i : defaults)
                values << defaultValue(t.columns[size_t(i)]);
            rows << u'(' + values.join(QStringLiteral(", ")) + u')';
        }
        return finish(sql + QStringLiteral("VALUES ") + rows.join(QStringLiteral(", ")));
    }

    // The target of UPDATE and DELETE, as the only source of its statement.
    Scope targetScope(const TableInfo &t, QString &sqlAlias)
    {
        Scope scope;
        Source source;
        source.table = &t;
        source.sqlAlias = sqlAlias = nextAlias();
        for (const ColumnInfo &c : t.columns)
            source.columns.push_back({c.name, c.type, source.sqlAlias + u'.' + quoted(c.name)});
        scope.sources.push_back(std::move(source));
        return scope;
    }

    CompiledQuery update(const Statement &s, const TableInfo &t)
    {
        if (!s.from.empty())
            throw BatchError(incorrectSyntax(QStringLiteral("FROM")));
        QString alias;
        Scope scope = targetScope(t, alias);
        QStringList sets;
        QSet<int> seen;
        for (const auto &[name, expr] : s.assignments) {
            const int i = t.findColumn(name);
            if (i < 0)
                throw BatchError(invalidColumn(name));
            const ColumnInfo &c = t.columns[size_t(i)];
            if (c.identity)
                throw BatchError(identityUpdate(c.name));
            if (seen.contains(i))
                throw BatchError(columnTwice(c.name));
            seen.insert(i);
            sets << QStringLiteral("%1 = %2").arg(quoted(c.name), convertTo(value(*expr, scope), c.type, Mode::Store).sql);
        }
        QString sql = QStringLiteral("UPDATE %1 AS %2 SET %3").arg(t.sqlName(), alias, sets.join(QStringLiteral(", ")));
        if (s.where)
            sql += QStringLiteral(" WHERE ") + condition(*s.where, scope).sql;
        return finish(sql);
    }

    CompiledQuery remove(const Statement &s, const TableInfo &t)
    {
        if (!s.from.empty())
            throw BatchError(incorrectSyntax(QStringLiteral("FROM")));
        QString alias;
        Scope scope = targetScope(t, alias);
        QString sql = QStringLiteral("DELETE FROM %1 AS %2").arg(t.sqlName(), alias);
        if (s.where)
            sql += QStringLiteral(" WHERE ") + condition(*s.where, scope).sql;
        return finish(sql);
    }

    const Catalog &m_catalog;
    const QHash<QString, SqlType> &m_variables;
    bool m_admin;
    QSet<int> &m_fixedSlots;
    std::vector<Param> m_params;
    QHash<QString, int> m_paramIndex;
    int m_aliasCounter = 0;
};

class BatchCompiler {
public:
    BatchCompiler(const Catalog &catalog, bool admin, Program &program) : m_catalog(catalog), m_admin(admin), m_program(program) {}

    std::vector<Instruction> compileList(const std::vector<StatementPtr> &statements)
    {
        std::vector<Instruction> list;
        for (const StatementPtr &s : statements)
            list.push_back(compile(*s));
        return list;
    }

    const QSet<int> &fixedSlots() const { return m_fixedSlots; }

private:
    const Catalog &m_catalog;
    bool m_admin;
    Program &m_program;

    QSet<int> m_fixedSlots; // slots whose literal values the program depends on

    StatementCompiler compiler() { return StatementCompiler(m_catalog, m_program.variables, m_admin, m_fixedSlots); }

    const SqlType &variableType(const QString &name)
    {
        const auto it = m_program.variables.constFind(name.toLower());
        if (it == m_program.variables.constEnd())
            throw BatchError(undeclaredVariable(name));
        return it.value();
    }

    Instruction compile(const Statement &s)
    {
        Instruction in;
        try {
            compileInto(s, in);
        } catch (const UnknownObject &e) {
            in.deferredError = e.text();
        }
        return in;
    }

    void compileInto(const Statement &s, Instruction &in)
    {
        switch (s.kind) {
        case Statement::Query: {
            bool assigns = false;
            bool retrieves = false;
            for (const SelectCore &core : s.select->cores) {
                for (const SelectItem &item : core.items)
                    (item.variable.isEmpty() ? retrieves : assigns) = true;
            }
            if (assigns && retrieves)
                throw BatchError(assignmentMixed());
            in.kind = assigns ? Instruction::Assign : Instruction::Query;
            if (assigns) {
                for (const SelectItem &item : s.select->cores[0].items) {
                    in.targets << item.variable.toLower();
                    in.targetTypes.push_back(variableType(item.variable));
                }
            }
            in.query = compiler().query(*s.select);
            return;
        }
        case Statement::Insert:
        case Statement::Update:
        case Statement::Delete: {
            in.kind = Instruction::Dml;
            in.insert = s.kind == Statement::Insert;
            StatementCompiler c = compiler();
            const TableInfo *t = m_catalog.find(s.table);
            if (!t)
                throw UnknownObject(invalidObject(s.table.written));
            in.table = t;
            in.query = s.kind == Statement::Insert ? c.insert(s, *t) : s.kind == Statement::Update ? c.update(s, *t) : c.remove(s, *t);
            return;
        }
        case Statement::Declare: {
            // DECLARE a, b = x: one instruction per variable, in order.
            in.kind = Instruction::Block;
            for (const Statement::VariableDeclaration &v : s.variables) {
                const QString name = v.name.toLower();
                if (m_program.variables.contains(name))
                    throw BatchError(variableRedeclared(v.name));
                Instruction declare;
                declare.kind = Instruction::Declare;
                declare.targets << name;
                declare.targetTypes.push_back(v.type);
                declare.setsRowCount = false;
                in.body.push_back(std::move(declare));
                if (v.initial) {
                    Instruction assign;
                    assign.kind = Instruction::Assign;
                    assign.query = compiler().scalars({v.initial.get()});
                    m_program.variables.insert(name, v.type);
                    assign.targets << name;
                    assign.targetTypes.push_back(v.type);
                    assign.setsRowCount = false;
                    in.body.push_back(std::move(assign));
                }
                m_program.variables.insert(name, v.type);
            }
            return;
        }
        case Statement::SetVariable:
            in.kind = Instruction::Assign;
            in.targets << s.variable.toLower();
            in.targetTypes.push_back(variableType(s.variable));
            in.query = compiler().scalars({s.value.get()});
            return;
        case Statement::SetOption:
            in.kind = Instruction::Nothing;
            return;
        case Statement::If:
            in.kind = Instruction::If;
            in.query = compiler().conditionQuery(*s.condition);
            in.body = compileList(s.body);
            return;
        case Statement::Block:
            in.kind = Instruction::Block;
            in.body = compileList(s.body);
            return;
        case Statement::BeginTran:
            in.kind = Instruction::BeginTran;
            return;
        case Statement::CommitTran:
            in.kind = Instruction::CommitTran;
            return;
        case Statement::RollbackTran:
            in.kind = Instruction::RollbackTran;
            return;
        case Statement::Return:
            in.kind = Instruction::Return;
            return;
        case Statement::Exec:
            compileExec(s, in);
            return;
        case Statement::CreateTable:
        case Statement::CreateIndex: {
            const bool table = s.kind == Statement::CreateTable;
            if (!m_admin) {
                const QString db = Catalog::databaseNamed(s.table.database);
                throw BatchError(ddlRefused(table ? QStringLiteral("CREATE TABLE") : QStringLiteral("CREATE INDEX"),
                                            db.isEmpty() ? QStringLiteral("velm_dbase") : db));
            }
            in.kind = table ? Instruction::CreateTable : Instruction::CreateIndex;
            in.ddl = &s;
            return;
        }
        }
    }

    void compileExec(const Statement &s, Instruction &in)
    {
        const Procedure *p = findProcedure(s.procedure);
        if (!p)
            throw BatchError(unknownProcedure(s.procedure.written));
        in.kind = Instruction::Exec;
        in.procedure = p;
        const size_t count = p->parameters.size();
        std::vector<const Expr *> values(count, nullptr);
        in.targets = QStringList(qsizetype(count), QString());
        in.targetTypes.resize(count);
        size_t position = 0;
        for (const Statement::Argument &a : s.arguments) {
            size_t index = position++;
            if (!a.parameter.isEmpty()) {
                index = count;
                for (size_t i = 0; i < count; ++i) {
                    if (p->parameters[i].name.compare(a.parameter, Qt::CaseInsensitive) == 0)
                        index = i;
                }
                if (index == count)
                    throw BatchError(QStringLiteral("%1 is not a parameter for procedure %2.").arg(a.parameter, p->name));
            }
            if (index >= count)
                throw BatchError(tooManyArguments(p->name));
            values[index] = a.value.get();
            if (p->parameters[index].output) {
                if (!a.output || a.value->kind != Expr::Variable)
                    throw BatchError(notOutputParameter(p->name, p->parameters[index].name));
                in.targets[qsizetype(index)] = a.value->text.toLower();
                in.targetTypes[index] = variableType(a.value->text);
            }
        }
        for (size_t i = 0; i < count; ++i) {
            if (!values[i])
                throw BatchError(missingArgument(p->name, p->parameters[i].name));
        }
        in.query = compiler().scalars(values);
    }
};

} // namespace

std::shared_ptr<Program> compileBatch(const QString &batch, const Catalog &catalog, bool admin)
{
    auto program = std::make_shared<Program>();
    program->statements = parseBatch(batch);
    BatchCompiler compiler(catalog, admin, *program);
    program->instructions = compiler.compileList(program->statements);
    return program;
}

std::shared_ptr<Program> compileShape(const QString &batch, const QList<Token> &tokens, const BatchShape &shape,
                                      const Catalog &catalog)
{
    auto program = std::make_shared<Program>();
    std::vector<bool> slotted;
    program->statements = parseBatch(batch, tokens, &shape, &slotted);
    BatchCompiler compiler(catalog, false, *program);
    program->instructions = compiler.compileList(program->statements);
    for (size_t i = 0; i < shape.literals.size(); ++i) {
        if (!slotted[i] || compiler.fixedSlots().contains(shape.firstEqual[i]))
            program->fixed.emplace_back(int(i), shape.written[i]);
    }
    return program;
}

} // namespace tsql
