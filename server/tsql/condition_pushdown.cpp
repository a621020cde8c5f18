// Conditions of a WHERE moved into the derived tables that lose duplicates
// (UNION, DISTINCT). Removing duplicates hides the derived table's rows
// from SQLite's planner: it can neither filter them through an index nor
// guess how many come out. A comparison of one of its columns with a value
// keeps or drops all rows that count as duplicates of each other alike (they
// are equal under the same collation), so filtering first leaves the same
// rows, and the same first occurrence of each.
#include "server/tsql/statement_compiler.h"

namespace tsql::compile {

namespace {

void splitConjuncts(const Expr *e, std::vector<const Expr *> &out)
{
    if (e->kind == Expr::Binary && e->op == QLatin1String("AND")) {
        splitConjuncts(e->args[0].get(), out);
        splitConjuncts(e->args[1].get(), out);
        return;
    }
    out.push_back(e);
}

bool isValue(const Expr &e)
{
    return e.kind == Expr::Integer || e.kind == Expr::Decimal || e.kind == Expr::String || e.kind == Expr::Variable;
}

QString mirrored(const QString &op)
{
    if (op == QLatin1String("<"))
        return QStringLiteral(">");
    if (op == QLatin1String(">"))
        return QStringLiteral("<");
    if (op == QLatin1String("<="))
        return QStringLiteral(">=");
    if (op == QLatin1String(">="))
        return QStringLiteral("<=");
    return op;
}

// A derived table whose rows are not null-extended by a join: an item of
// the FROM list, or the left end of its inner and left joins.
const TableRef *filterableDerived(const TableRef *ref)
{
    while (ref->kind == TableRef::Join && (ref->join == TableRef::Inner || ref->join == TableRef::Left))
        ref = ref->left.get();
    return ref->kind == TableRef::Derived && !ref->alias.isEmpty() ? ref : nullptr;
}

// Whether the derived table removes duplicates and each of its SELECTs
// takes conditions in its WHERE: plain column lists, no grouping or TOP.
bool takesConditions(const Select &select)
{
    bool dedup = select.cores[0].distinct;
    for (bool all : select.unionAll)
        dedup = dedup || !all;
    if (!dedup)
        return false;
    for (const SelectCore &core : select.cores) {
        if (!core.groupBy.empty() || core.having || core.top)
            return false;
        for (const SelectItem &item : core.items) {
            if (item.expr->kind == Expr::Star || !item.variable.isEmpty() || containsAggregate(*item.expr))
                return false;
        }
    }
    return true;
}

// The derived table's column position of a name, -1 when absent or twice.
int derivedColumn(const Select &select, const QString &name)
{
    int found = -1;
    const std::vector<SelectItem> &items = select.cores[0].items;
    for (size_t i = 0; i < items.size(); ++i) {
        QString itemName = items[i].alias;
        if (itemName.isEmpty() && items[i].expr->kind == Expr::Column)
            itemName = items[i].expr->parts.last();
        if (itemName.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (found >= 0)
            return -1;
        found = int(i);
    }
    return found;
}

} // namespace

std::vector<const Expr *> StatementCompiler::pushIntoDerived(const std::vector<TableRefPtr> &from, const Expr *where)
{
    std::vector<const Expr *> conditions;
    if (!where)
        return conditions;
    splitConjuncts(where, conditions);
    std::vector<const TableRef *> derived;
    for (const TableRefPtr &ref : from) {
        if (const TableRef *d = filterableDerived(ref.get()); d && takesConditions(*d->derived))
            derived.push_back(d);
    }
    if (derived.empty())
        return conditions;
    std::vector<const Expr *> kept;
    for (const Expr *c : conditions) {
        bool moved = false;
        if (c->kind == Expr::Binary && isComparison(c->op)) {
            const bool columnFirst = c->args[0]->kind == Expr::Column;
            const Expr &col = *c->args[columnFirst ? 0 : 1];
            const Expr &val = *c->args[columnFirst ? 1 : 0];
            if (col.kind == Expr::Column && col.parts.size() == 2 && isValue(val)) {
                for (const TableRef *d : derived) {
                    if (d->alias.compare(col.parts[0], Qt::CaseInsensitive) != 0)
                        continue;
                    const int k = derivedColumn(*d->derived, col.parts[1]);
                    if (k >= 0) {
                        m_pushed[d].push_back({k, columnFirst ? c->op : mirrored(c->op), &val});
                        moved = true;
                    }
                    break;
                }
            }
        }
        if (!moved)
            kept.push_back(c);
    }
    return kept;
}

void StatementCompiler::addPushedConditions(const Select &select, std::vector<std::unique_ptr<Core>> &cores,
                                            const std::vector<SqlType> &types, const std::vector<PushedCondition> &pushed)
{
    for (size_t b = 0; b < cores.size(); ++b) {
        Core &c = *cores[b];
        for (const PushedCondition &p : pushed) {
            Emitted column = value(*select.cores[b].items[size_t(p.column)].expr, c.scope);
            if (column.type.kind != types[size_t(p.column)].kind)
                column = convertTo(column, types[size_t(p.column)], Mode::Implicit);
            const Emitted condition = comparison(p.op, column, value(*p.value, c.scope));
            c.body += (c.filtered ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + condition.sql;
            c.filtered = true;
        }
    }
}

} // namespace tsql::compile
