// Queries: FROM clauses, select lists, grouping, ORDER BY with the rows'
// natural order, and UNION / DISTINCT keeping the first of equal rows.
#include "server/tsql/statement_compiler.h"

#include "server/tsql/catalog.h"
#include "server/tsql/errors.h"
#include "server/tsql/limits.h"

#include <QSet>
#include <algorithm>

namespace tsql::compile {

// Resolves a name through the catalog; an unknown name throws UnknownObject with the name as the
// user wrote it.
const TableInfo *StatementCompiler::table(const ObjectName &name)
{
    const TableInfo *t = m_catalog.find(name);
    if (!t)
        throw UnknownObject(invalidObject(name.written));
    return t;
}

// Turns one FROM item into SQLite text and registers its sources in scope, left to right, so that
// later ON clauses and select items can resolve their columns.
QString StatementCompiler::fromItem(const TableRef &ref, Scope &scope)
{
    switch (ref.kind) {
    case TableRef::Base: {
        Source source;
        source.table = table(ref.table);
        source.alias = ref.alias;
        // Every source gets a fresh SQL alias, so the generated SQL never depends on the user's
        // alias or table name.
        source.sqlAlias = nextAlias();
        for (const ColumnInfo &c : source.table->columns)
            source.columns.push_back({c.name, c.type, source.sqlAlias + u'.' + quoted(c.name)});
        // rowid gives a base table's natural row order, which is used later as a tie-break.
        source.orderKey = source.sqlAlias + QStringLiteral(".rowid");
        const QString sql = source.table->sqlName() + QStringLiteral(" AS ") + source.sqlAlias;
        addSource(scope, std::move(source));
        return sql;
    }
    case TableRef::Derived: {
        // The derived query sees only the enclosing queries, not its sibling FROM items. It also
        // receives any conditions pushed down for this item.
        const CompiledSelect sub = compileSelect(*ref.derived, scope.outer, Use::Derived, nullptr, m_pushed.value(&ref));
        Source source;
        source.alias = ref.alias;
        source.sqlAlias = nextAlias();
        // Names are checked in lower case, so Id and ID in one derived table throw as duplicates.
        // An unnamed column throws with its 1-based position.
        QSet<QString> names;
        for (int i = 0; i < sub.names.size(); ++i) {
            if (sub.names[i].isEmpty())
                throw BatchError(derivedColumnUnnamed(i + 1, ref.alias));
            if (names.contains(sub.names[i].toLower()))
                throw BatchError(derivedColumnTwice(sub.names[i], ref.alias));
            names.insert(sub.names[i].toLower());
            // Column i is read as alias.c(i+1), matching the AS c names that selectList writes.
            source.columns.push_back({sub.names[i], sub.types[size_t(i)], source.sqlAlias + QStringLiteral(".c%1").arg(i + 1)});
        }
        // Only a union or DISTINCT compiled for a derived table sets hasKey, and its rows carry
        // _k; any other derived table gives no order key.
        if (sub.hasKey)
            source.orderKey = source.sqlAlias + QStringLiteral("._k");
        const QString sql = u'(' + sub.sql + QStringLiteral(") AS ") + source.sqlAlias;
        addSource(scope, std::move(source));
        return sql;
    }
    case TableRef::Join: {
        const QString left = fromItem(*ref.left, scope);
        // When joinedDerivedTable produces text, that text stands for the whole right side and its
        // ON.
        if (const QString joined = joinedDerivedTable(ref, scope); !joined.isEmpty())
            return left + joined;
        // A join on the right goes through nestedJoin, so its ON clauses do not see the left side.
        const QString right = ref.right->kind == TableRef::Join ? nestedJoin(*ref.right, scope) : fromItem(*ref.right, scope);
        // Indexed by ref.join, so the order here has to match the numbering of the join kinds.
        static const char *const joins[] = {" JOIN ", " LEFT JOIN ", " RIGHT JOIN ", " FULL JOIN ", " CROSS JOIN "};
        QString sql = left + QLatin1String(joins[ref.join]) + right;
        // The ON is compiled after both sides are in scope, so it can name columns of either side.
        if (ref.on)
            sql += QStringLiteral(" ON ") + condition(*ref.on, scope).sql;
        return sql;
    }
    }
    return {};
}

QString StatementCompiler::nestedJoin(const TableRef &join, Scope &scope)
{
    // Its ON clauses see its own tables and the enclosing queries', not the
    // tables joined before it.
    Scope nested;
    // Keeping the enclosing queries lets correlated references still resolve inside the nested
    // join.
    nested.outer = scope.outer;
    const QString from = fromItem(join, nested);
    // SQLite's own parenthesised join would hide the order keys of its
    // tables: a derived table carries them beside every column.
    const QString sqlAlias = nextAlias();
    QStringList list;
    // Each call adds "expr AS cN" to the inner list and rewrites the caller's SQL to alias.cN.
    // list.size() is read before and after the append, so both uses give the same N. Example: the
    // third carried value becomes <alias>.c3.
    const auto carry = [&](QString &sql) {
        list << QStringLiteral("%1 AS c%2").arg(sql).arg(list.size() + 1);
        sql = sqlAlias + QStringLiteral(".c%1").arg(list.size());
    };
    for (Source &source : nested.sources) {
        for (SourceColumn &column : source.columns)
            carry(column.sql);
        if (!source.orderKey.isEmpty())
            carry(source.orderKey);
        // The rewritten sources join the caller's scope, so their names clash there just as any
        // other item's would.
        addSource(scope, std::move(source));
    }
    return QStringLiteral("(SELECT %1 FROM %2) AS %3").arg(list.join(QStringLiteral(", ")), from, sqlAlias);
}

// Rejects a source whose exposed name equals, ignoring case, one already in scope. The error
// message depends on whether the newcomer has an alias.
void StatementCompiler::addSource(Scope &scope, Source source)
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

std::unique_ptr<StatementCompiler::Core> StatementCompiler::compileCore(const SelectCore &core, const Scope *outer,
                                                                       const std::vector<KnownValue> &known)
{
    auto c = std::make_unique<Core>();
    Scope &scope = c->scope;
    scope.outer = outer;
    // pushIntoDerived returns the conditions that still make up this query's own WHERE.
    const std::vector<const Expr *> conditions = pushIntoDerived(core.from, core.where.get(), known);
    QStringList from;
    for (const TableRefPtr &ref : core.from) {
        // The ON clauses of one item of the comma list see only its own tables.
        Scope item;
        item.outer = outer;
        from << fromItem(*ref, item);
        for (Source &source : item.sources)
            addSource(scope, std::move(source));
    }
    if (!from.isEmpty())
        c->body = QStringLiteral(" FROM ") + from.join(QStringLiteral(", "));
    if (!conditions.empty()) {
        // Conditions are nested left to right: a, b and c give ((a AND b) AND c).
        QString where = condition(*conditions[0], scope).sql;
        for (size_t i = 1; i < conditions.size(); ++i)
            where = QStringLiteral("(%1 AND %2)").arg(where, condition(*conditions[i], scope).sql);
        c->body += QStringLiteral(" WHERE ") + where;
        c->filtered = true;
    }
    QStringList group;
    for (const Expr &g : core.groupBy) {
        const Emitted e = value(g, scope);
        // groupSql keeps each grouping expression's SQL in the scope. Text expressions get
        // kCollate in the GROUP BY, so they group the same way they compare.
        scope.groupSql << e.sql;
        group << e.sql + (e.type.kind == SqlType::Text ? kCollate : QString());
    }
    if (!group.isEmpty())
        c->body += QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", "));
    // An aggregate anywhere in HAVING or the select list makes the query grouped even without
    // GROUP BY, so it returns one row.
    bool aggregates = core.having && containsAggregate(*core.having);
    for (const SelectItem &item : core.items)
        aggregates = aggregates || containsAggregate(item.expr);
    c->grouped = !core.groupBy.empty() || aggregates;
    scope.grouped = c->grouped;
    // Aggregates are allowed only from here on, after FROM, WHERE and GROUP BY have been compiled.
    scope.allowAggregates = true;
    for (const SelectItem &item : core.items) {
        if (item.expr.kind == Expr::Star) {
            expandStar(item.expr, scope, *c);
            continue;
        }
        c->items.push_back(value(item.expr, scope));
        // Checked after each item, so an item that breaks the grouping throws before the next item
        // is compiled.
        checkGrouping(scope);
        // An alias names the column. Otherwise a plain column reference gives its last part (t.id
        // gives id), and an assignment or other expression stays unnamed.
        QString name = textOf(item.alias);
        if (name.isEmpty() && !item.assigns() && item.expr.kind == Expr::Column)
            name = partsOf(item.expr).last();
        c->names << name;
    }
    // The parser counted a * as one.
    if (c->items.size() > size_t(limits::kColumns))
        throw BatchError(tooManyElements(QStringLiteral("select list"), limits::kColumns));
    if (core.having) {
        c->body += QStringLiteral(" HAVING ") + condition(*core.having, scope).sql;
        checkGrouping(scope);
    }
    if (core.top) {
        Scope empty;
        // TOP is compiled in an empty scope, so it can name no column, and it is converted to
        // integer.
        c->limit = QStringLiteral(" LIMIT ") + convertTo(value(*core.top, empty), SqlType::integer(), Mode::Implicit).sql;
    }
    // Grouped rows stand for many source rows, so only ungrouped queries take the sources' order
    // keys as tie-breaks.
    if (!c->grouped) {
        for (const Source &s : scope.sources) {
            if (!s.orderKey.isEmpty())
                c->tieBreaks << s.orderKey;
        }
    }
    return c;
}

void StatementCompiler::checkGrouping(Scope &scope)
{
    // Throws for the first entry left in scope.ungrouped. Callers invoke it right after compiling
    // each expression that must respect the grouping.
    if (!scope.ungrouped.isEmpty())
        throw BatchError(notInGroupBy(scope.ungrouped.first()));
}

// Adds one item per column of every source, or only of the sources the qualifier matches. In a
// grouped query the first column added throws, and a qualifier that matches no source also throws.
void StatementCompiler::expandStar(const Expr &star, Scope &scope, Core &c)
{
    if (scope.sources.empty())
        throw BatchError(QStringLiteral("Must specify table to select from."));
    const QStringList qualifier = partsOf(star);
    bool matched = false;
    for (const Source &s : scope.sources) {
        if (!qualifier.isEmpty() && !qualifierMatches(s, qualifier))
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
        throw BatchError(QStringLiteral("The column prefix '%1' does not match with a table name or alias name used in the query.").arg(qualifier.join(u'.')));
}

// With targets, each item is converted for storing into the insert's columns. Without them, only
// items whose kind differs from the unified type are converted implicitly. Items are named c1, c2,
// ... by position.
QString StatementCompiler::selectList(const Core &c, const std::vector<SqlType> &types, const std::vector<SqlType> *targets)
{
    // Written in place: a select list of thousands of items makes no string of each.
    QString list;
    for (size_t i = 0; i < c.items.size(); ++i) {
        Emitted e = c.items[i];
        if (targets)
            e = convertTo(e, (*targets)[i], Mode::Store);
        else if (e.type.kind != types[i].kind)
            e = convertTo(e, types[i], Mode::Implicit);
        if (i > 0)
            list += QLatin1String(", ");
        list += e.sql;
        list += QLatin1String(" AS c") + QString::number(i + 1);
    }
    return list;
}

// Tells whether an equality with this value pins a column to one stored value. That holds for int
// columns, and for text columns only with a string literal or a variable declared as text.
// Example: a text column compared with 5 is not pinned.
bool StatementCompiler::pinsAlike(const SqlType &column, const Expr &value) const
{
    if (column.kind == SqlType::Int)
        return true; // the value is read as an int, or fails to be one
    if (column.kind != SqlType::Text)
        return false;
    if (value.kind == Expr::String)
        return true;
    const auto variable = m_variables.constFind(valueOf(value).toLower());
    return value.kind == Expr::Variable && variable != m_variables.constEnd() && variable->kind == SqlType::Text;
}

// Returns the 0-based select item that an ORDER BY item names, or -1 when the item is an
// expression to compile. Example: ORDER BY 2 over three items gives 1, and ORDER BY 4 throws.
int StatementCompiler::orderPosition(const OrderItem &item, const Core &c)
{
    const QStringList &names = c.names;
    if (item.expr.kind == Expr::Integer) {
        if (item.expr.slot >= 0)
            m_fixedSlots.insert(item.expr.slot); // a position, not a value
        const QString written = valueOf(item.expr);
        const int k = written.toInt();
        if (k < 1 || k > names.size())
            throw BatchError(QStringLiteral("The ORDER BY position number %1 is out of range of the number of items in the select list.").arg(written));
        return k - 1;
    }
    int found = -1;
    // Only a one-part column name is looked up among the output names; t.x is left to be compiled
    // as an expression.
    const QStringList parts = item.expr.kind == Expr::Column ? partsOf(item.expr) : QStringList();
    if (parts.size() == 1) {
        for (int i = 0; i < names.size(); ++i) {
            if (names[i].compare(parts[0], Qt::CaseInsensitive) != 0)
                continue;
            // Two output columns of the name (a.id, b.id; a join's *) leave it
            // ambiguous, unless both are the same expression.
            if (found >= 0 && c.items[size_t(i)].sql != c.items[size_t(found)].sql)
                throw BatchError(ambiguousColumn(parts[0]));
            if (found < 0)
                found = i;
        }
    }
    return found;
}

// Example: a descending text column c1 gives c1, then kCollate, then DESC.
QString StatementCompiler::orderTerm(const QString &sql, const SqlType &type, bool descending)
{
    return sql + (type.kind == SqlType::Text ? kCollate : QString()) + (descending ? QStringLiteral(" DESC") : QString());
}

CompiledSelect StatementCompiler::compileSelect(const Select &select, const Scope *outer, Use use, const std::vector<SqlType> *targets,
                                                const std::vector<PushedCondition> &pushed)
{
    std::vector<std::unique_ptr<Core>> cores;
    // Each core of the union is compiled with the values known for it from the pushed conditions.
    for (size_t b = 0; b < select.cores.size(); ++b)
        cores.push_back(compileCore(select.cores[b], outer, knownValues(select, b, pushed)));
    // Every core must have the first core's width, and an insert's target list must match that
    // width too.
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
        // Each output column's type folds dominantType over all cores, starting from the null
        // type; an insert takes its target type instead.
        SqlType t = SqlType::null();
        for (const auto &c : cores)
            t = dominantType(t, c->items[i].type);
        out.types.push_back(targets ? (*targets)[i] : t);
    }
    // Below the top level, ORDER BY is accepted only when the last core has a TOP.
    if (use != Use::TopLevel && !select.orderBy.empty() && !select.cores.back().top)
        throw BatchError(QStringLiteral("The ORDER BY clause is invalid in views, inline functions, derived tables, subqueries, "
                                        "and common table expressions, unless TOP, OFFSET or FOR XML is also specified."));
    addPushedConditions(select, cores, out.types, pushed);
    // A single core without DISTINCT needs no row keys and is emitted directly.
    if (cores.size() == 1 && !select.cores[0].distinct) {
        Core &c = *cores[0];
        // Appended in place: each copy of a long statement's SQL costs as much as the statement.
        QString sql = selectList(c, out.types, targets);
        sql.prepend(QLatin1String("SELECT "));
        sql += c.body;
        QStringList order;
        for (const OrderItem &item : select.orderBy) {
            const int k = orderPosition(item, c);
            if (k >= 0) {
                // A named output column is ordered by its 1-based position, which SQLite reads as
                // a result column.
                order << orderTerm(QString::number(k + 1), out.types[size_t(k)], item.descending);
                continue;
            }
            const Emitted e = value(item.expr, c.scope);
            checkGrouping(c.scope);
            order << orderTerm(e.sql, e.type, item.descending);
        }
        // Order matters only for the final result or under a TOP. In those cases the tie-breaks
        // keep equal rows in the sources' natural order.
        const bool ordered = use == Use::TopLevel || !c.limit.isEmpty();
        if (ordered)
            order << c.tieBreaks;
        if (ordered && !order.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        sql += c.limit;
        out.sql = std::move(sql);
        return out;
    }

    // UNION and DISTINCT keep the first of equal rows, in the order rows come.
    QStringList columns;
    QStringList grouping;
    for (size_t i = 0; i < width; ++i) {
        columns << QStringLiteral("c%1").arg(i + 1);
        // Text columns group with kCollate, so rows that are equal under it count as duplicates.
        grouping << columns.last() + (out.types[i].kind == SqlType::Text ? kCollate : QString());
    }
    // Groups rows by every output column and keeps the smallest _k. Each set of equal rows
    // therefore keeps its earliest row and that row's place.
    const auto firstOfEqualRows = [&](const QString &rows) {
        return QStringLiteral("SELECT %1, min(_k) AS _k FROM (%2) GROUP BY %3")
            .arg(columns.join(QStringLiteral(", ")), rows, grouping.join(QStringLiteral(", ")));
    };
    // The ORDER BY over the output columns, then the rows' own order. A lone
    // SELECT DISTINCT orders before its TOP; a union's TOPs take their
    // SELECT's first rows, and its ORDER BY orders the whole.
    QStringList order;
    if (use == Use::TopLevel || (cores.size() == 1 && !cores[0]->limit.isEmpty())) {
        for (const OrderItem &item : select.orderBy) {
            int k = orderPosition(item, *cores[0]);
            if (k < 0) {
                // An expression of the select list, written again.
                const Emitted e = value(item.expr, cores[0]->scope);
                for (size_t i = 0; i < width && k < 0; ++i) {
                    if (cores[0]->items[i].sql == e.sql)
                        k = int(i);
                }
            }
            if (k < 0)
                throw BatchError(cores.size() > 1 ? unionOrderBy() : distinctOrderBy());
            order << orderTerm(columns[k], out.types[size_t(k)], item.descending);
        }
    }
    // _k comes last, so rows still tied after the ORDER BY follow their original order.
    order << QStringLiteral("_k");
    // Rows up to the last UNION lose their duplicates together; each UNION
    // ALL after it appends its SELECT's rows.
    size_t lastUnion = 0;
    // Example: unionAll of [true, false, true] between four SELECTs gives lastUnion 2. The first
    // three branches lose their duplicates together, and the fourth is appended.
    for (size_t i = 0; i < select.unionAll.size(); ++i) {
        if (!select.unionAll[i])
            lastUnion = i + 1;
    }
    // Where the enclosing query pins every column to one value, the rows of
    // a SELECT that loses its duplicates are all duplicates of its first:
    // only that one is read. A text pinned by a number is not: '5' and '05'
    // both equal 5.
    bool pinned = true;
    // Every column must be pinned by some = condition that pinsAlike accepts; the first unpinned
    // column ends the check.
    for (size_t i = 0; i < width && pinned; ++i) {
        pinned = std::any_of(pushed.begin(), pushed.end(), [&](const PushedCondition &p) {
            return p.column == int(i) && p.op == QLatin1String("=") && pinsAlike(out.types[i], *p.value);
        });
    }
    QStringList branches;
    for (size_t b = 0; b < cores.size(); ++b) {
        Core &c = *cores[b];
        const bool distinct = select.cores[b].distinct;
        // A branch belongs to the deduplicated part when it comes at or before lastUnion.
        const bool inUnion = lastUnion > 0 && b <= lastUnion;
        // A row's place: its branch, then its order within the branch. One
        // table's own order key serves directly; a join, or a derived
        // table's key that holds branches of its own, needs numbering.
        QString place;
        // Without FROM there is one row, so its place is 0. A lone base table uses its rowid.
        // Otherwise rows are numbered, in tie-break order when there are tie-breaks.
        if (c.scope.sources.empty())
            place = QStringLiteral("0");
        else if (c.tieBreaks.size() == 1 && c.scope.sources.size() == 1 && c.scope.sources[0].table)
            place = c.tieBreaks[0];
        else if (c.tieBreaks.isEmpty())
            place = QStringLiteral("row_number() OVER ()");
        else
            place = QStringLiteral("row_number() OVER (ORDER BY %1)").arg(c.tieBreaks.join(QStringLiteral(", ")));
        // The branch index is multiplied in, so every key of branch 1 exceeds every key of branch
        // 0 as long as places stay below the multiplier. Example: branch 1, place 5 gives
        // 17592186044421.
        QString branch = QStringLiteral("SELECT %1, (%2 * 17592186044416 + %3) AS _k%4")
                             .arg(selectList(c, out.types, targets)).arg(b).arg(place, c.body);
        // A pinned branch that would lose its duplicates keeps just its first row in tie-break
        // order, unless it has a TOP of its own.
        if (pinned && (inUnion || distinct) && c.limit.isEmpty()) {
            branch = QStringLiteral("SELECT * FROM (%1%2 LIMIT 1)")
                         .arg(branch, c.tieBreaks.isEmpty() ? QString()
                                                            : QStringLiteral(" ORDER BY ") + c.tieBreaks.join(QStringLiteral(", ")));
        } else {
            // The SELECT's own DISTINCT: where no UNION removes its
            // duplicates, and before its TOP.
            if (distinct && (!inUnion || !c.limit.isEmpty()))
                branch = firstOfEqualRows(branch);
            // A TOP takes the branch's first rows: by the ORDER BY for a lone SELECT, or by _k
            // inside a union.
            if (!c.limit.isEmpty()) {
                branch = QStringLiteral("SELECT * FROM (%1 ORDER BY %2%3)")
                             .arg(branch, cores.size() == 1 ? order.join(QStringLiteral(", ")) : QStringLiteral("_k"), c.limit);
            }
        }
        branches << branch;
        cores[b].reset(); // its SQL is in its branch now
    }
    // Branches 0 to lastUnion are joined and deduplicated as one. With lastUnion 0 there is no
    // UNION, and branch 0 stands alone.
    QString body = branches.mid(0, qsizetype(lastUnion) + 1).join(QStringLiteral(" UNION ALL "));
    if (lastUnion > 0)
        body = firstOfEqualRows(body);
    for (qsizetype i = qsizetype(lastUnion) + 1; i < branches.size(); ++i)
        body += QStringLiteral(" UNION ALL ") + branches[i];
    branches.clear();

    // A derived table keeps its _k column, and hasKey tells fromItem to use it as the order key.
    if (use == Use::Derived) {
        out.sql = body;
        out.hasKey = true;
        return out;
    }
    // The outer SELECT drops _k. Only the top level orders the result, by the ORDER BY and then by
    // _k.
    QString sql = QStringLiteral("SELECT %1 FROM (%2)").arg(columns.join(QStringLiteral(", ")), body);
    if (use == Use::TopLevel)
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    out.sql = sql;
    return out;
}

} // namespace tsql::compile
