// A derived table of two joined tables on the right side of a LEFT JOIN,
// joined table by table. SQLite cannot bring such a derived table into the
// enclosing query: it makes the whole join first and then reads all of it
// for every row on the left, with no index to search it by.
//
//   L LEFT JOIN (SELECT columns FROM T1 [LEFT] JOIN T2 ON c1) g ON c2
//
// is emitted as
//
//   L LEFT JOIN T1 ON c2' AND EXISTS (SELECT 1 FROM T2 WHERE c1 AND c2'')
//     LEFT JOIN T2 ON c1 AND c2'' AND T1 matched
//
// where c2'' are the conjuncts of c2 that read a column g takes from T2 and
// c2' the others. A left row keeps just the T1 rows that some T2 row joins
// on c1 and c2, and each of those with just those T2 rows: the pairs g
// would have matched. Without such a pair, T1 and T2 both stay null, as g
// did. A derived table whose T2 is LEFT JOINed holds T1 rows without a T2
// row too; they are left out only where c2 compares a column of T2, which
// such a row can never match. The derived table's columns are its tables'
// columns, null exactly when g's were; conditions are plain comparisons,
// which give the same answer however often they are evaluated, and raise no
// error where the statement is not fallible (the compiler keeps a fallible
// statement as written).
#include "server/tsql/statement_compiler.h"

#include "server/tsql/errors.h"

#include <QSet>
#include <algorithm>
#include <optional>

namespace tsql::compile {

namespace {

bool isColumnOrValue(const Expr &e)
{
    return e.kind == Expr::Column || e.kind == Expr::Null || e.kind == Expr::Integer || e.kind == Expr::Decimal
        || e.kind == Expr::String || e.kind == Expr::Variable;
}

QString conjunction(const QStringList &conditions)
{
    return conditions.join(QStringLiteral(" AND "));
}

} // namespace

bool StatementCompiler::isPlainComparison(const Expr &c)
{
    return c.kind == Expr::Binary && isComparison(operatorText(c.op)) && isColumnOrValue(c.args[0]) && isColumnOrValue(c.args[1]);
}

QString StatementCompiler::joinedDerivedTable(const TableRef &join, Scope &scope)
{
    if (!m_options.takeApartDerivedJoins)
        return {};
    if (join.join != TableRef::Left || join.right->kind != TableRef::Derived || !join.on)
        return {};
    const TableRef &derived = *join.right;
    const Select &select = *derived.derived;
    if (select.cores.size() != 1 || !select.orderBy.empty())
        return {};
    const SelectCore &core = select.cores[0];
    if (core.distinct || core.top || core.where || !core.groupBy.empty() || core.having || core.from.size() != 1)
        return {};
    const TableRef &tables = *core.from[0];
    if (tables.kind != TableRef::Join || (tables.join != TableRef::Inner && tables.join != TableRef::Left) || !tables.on
        || tables.left->kind != TableRef::Base || tables.right->kind != TableRef::Base)
        return {};
    for (const SelectItem &item : core.items) {
        if (item.expr.kind != Expr::Column || item.assigns())
            return {};
    }
    std::vector<const Expr *> tablesOn;
    std::vector<const Expr *> on;
    splitConjuncts(tables.on.get(), tablesOn);
    splitConjuncts(join.on.get(), on);
    for (const Expr *c : tablesOn) {
        if (!isPlainComparison(*c))
            return {};
    }
    for (const Expr *c : on) {
        // Columns named with their table, so that which ones are g's is plain.
        if (!isPlainComparison(*c))
            return {};
        for (const Expr &side : c->args) {
            if (side.kind == Expr::Column && partsOf(side).size() < 2)
                return {};
        }
    }

    // The derived table's tables: as joined, and as the EXISTS reads T2.
    Scope joined;
    joined.outer = scope.outer;
    const QString first = fromItem(*tables.left, joined);
    const QString second = fromItem(*tables.right, joined);
    QStringList secondOn;
    for (const Expr *c : tablesOn)
        secondOn << condition(*c, joined).sql;
    Scope probed;
    probed.outer = scope.outer;
    probed.sources.push_back(joined.sources[0]);
    const QString probe = fromItem(*tables.right, probed);
    QStringList probeOn;
    for (const Expr *c : tablesOn)
        probeOn << condition(*c, probed).sql;

    // g as the enclosing query sees it, its columns read from the tables of
    // one of the two scopes; empty when a column is not one of theirs.
    QSet<QString> fromSecond; // lower case
    const auto derivedSource = [&](Scope &from) -> std::optional<Source> {
        Source g;
        g.alias = derived.alias;
        QSet<QString> names;
        for (const SelectItem &item : core.items) {
            const QString alias = textOf(item.alias);
            const QString name = alias.isEmpty() ? partsOf(item.expr).last() : alias;
            if (names.contains(name.toLower()))
                throw BatchError(derivedColumnTwice(name, derived.alias));
            names.insert(name.toLower());
            const Emitted e = value(item.expr, from);
            if (e.sql.startsWith(from.sources[1].sqlAlias + u'.'))
                fromSecond.insert(name.toLower());
            else if (!e.sql.startsWith(from.sources[0].sqlAlias + u'.'))
                return std::nullopt; // a column of an enclosing query, never null
            g.columns.push_back({name, e.type, e.sql});
        }
        return g;
    };
    std::optional<Source> joinedSource = derivedSource(joined);
    std::optional<Source> probedSource = derivedSource(probed);
    if (!joinedSource || !probedSource)
        return {};
    std::vector<bool> readsSecond;
    for (const Expr *c : on) {
        const bool reads = std::any_of(c->args.begin(), c->args.end(), [&](const Expr &side) {
            if (side.kind != Expr::Column)
                return false;
            const QStringList parts = partsOf(side);
            return qualifierMatches(*joinedSource, parts.mid(0, parts.size() - 1)) && fromSecond.contains(parts.last().toLower());
        });
        readsSecond.push_back(reads);
    }
    if (tables.join == TableRef::Left && std::find(readsSecond.begin(), readsSecond.end(), true) == readsSecond.end())
        return {}; // g keeps T1 rows without T2, which T1 alone cannot tell

    addSource(scope, std::move(*probedSource));
    for (size_t i = 0; i < on.size(); ++i) {
        if (readsSecond[i])
            probeOn << condition(*on[i], scope).sql;
    }
    scope.sources.pop_back();
    QStringList firstOn;
    addSource(scope, std::move(*joinedSource));
    for (size_t i = 0; i < on.size(); ++i)
        (readsSecond[i] ? secondOn : firstOn) << condition(*on[i], scope).sql;
    firstOn << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(probe, conjunction(probeOn));
    secondOn << joined.sources[0].sqlAlias + QStringLiteral(".rowid IS NOT NULL");
    m_rewrote = true;
    return QStringLiteral(" LEFT JOIN %1 ON %2 LEFT JOIN %3 ON %4")
        .arg(first, conjunction(firstOn), second, conjunction(secondOn));
}

} // namespace tsql::compile
