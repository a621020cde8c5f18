// Conditions moved into derived tables. SQLite cannot filter the rows of a
// derived table that loses duplicates (UNION, DISTINCT), nor of a join that
// is the right side of a LEFT JOIN, before it has made all of them: it reads
// the tables whole and builds an index of the result for every statement.
// Filtering in the derived table first lets it search the tables' indexes.
//
// A comparison of one column with a value keeps or drops all rows that count
// as duplicates of each other alike (they are equal under the same
// collation), so filtering first leaves the same rows, and the same first
// occurrence of each. Beyond what the WHERE says of a derived table itself,
// equalities carry a value from column to column: through the WHERE and the
// ON of inner joins, which hold in every row the query keeps, and from the
// left side of a LEFT JOIN into its right side, whose rows can only match a
// left row holding that value (or none). A LEFT JOIN whose right side the
// WHERE needs (a comparison of its column) keeps only matched rows, so its
// ON holds in every row as an inner join's does.
//
// Filtering first evaluates conditions on rows the statement as written may
// never reach, and leaves out rows it does reach: the compiler keeps a
// statement in which anything is fallible (a text read as a number) as
// written, so that moving conditions changes no error either.
#include "server/tsql/statement_compiler.h"

#include <QHash>
#include <optional>

namespace tsql::compile {

namespace {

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

bool isComparisonOp(const QString &op)
{
    return op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") || op == QLatin1String(">")
        || op == QLatin1String("<=") || op == QLatin1String(">=");
}

// Whether each SELECT of a derived table takes conditions in its WHERE:
// plain column lists of one width, no grouping or TOP. Every later step
// reads the column a condition names in each SELECT by its position in
// the first; SELECTs of other widths get the union's error when compiled.
bool takesConditions(const Select &select)
{
    for (const SelectCore &core : select.cores) {
        if (core.items.size() != select.cores[0].items.size())
            return false;
        if (!core.groupBy.empty() || core.having || core.top)
            return false;
        for (const SelectItem &item : core.items) {
            if (item.expr.kind == Expr::Star || item.assigns() || containsAggregate(item.expr))
                return false;
        }
    }
    return true;
}

// The names a derived table's columns take from the items of its first
// SELECT, written in `text`: an item's alias, or the column it reads.
QStringList derivedColumnNames(const Select &select, const QString &text)
{
    QStringList names;
    for (const SelectItem &item : select.cores[0].items) {
        QString name = tokenText(item.alias, text);
        if (name.isEmpty() && item.expr.kind == Expr::Column)
            name = nameParts(item.expr, text).last();
        names << name;
    }
    return names;
}

// The position of a name among a derived table's column names, -1 when absent or twice.
int derivedColumn(const QStringList &names, const QString &name)
{
    int found = -1;
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (found >= 0)
            return -1;
        found = i;
    }
    return found;
}

// A table or derived table of one SELECT's FROM, with the join that brings
// it in: the first of a chain of joins, or the right side of a join.
struct Leaf {
    const TableRef *ref = nullptr;
    TableRef::JoinKind join = TableRef::Inner;
    bool first = false;          // not null-extended by any join
    std::vector<const Expr *> on; // conjuncts of its join's ON
};

// The leaves of a FROM list whose joins can be followed: chains of inner,
// left and cross joins whose right sides are single tables. An item with
// other joins gives no leaves; its tables are left alone.
std::vector<Leaf> leavesOf(const std::vector<TableRefPtr> &from)
{
    std::vector<Leaf> leaves;
    for (const TableRefPtr &item : from) {
        std::vector<Leaf> chain;
        const TableRef *ref = item.get();
        bool followed = true;
        while (ref->kind == TableRef::Join) {
            const bool plain = ref->join == TableRef::Inner || ref->join == TableRef::Left || ref->join == TableRef::Cross;
            if (!plain || ref->right->kind == TableRef::Join) {
                followed = false;
                break;
            }
            Leaf right;
            right.ref = ref->right.get();
            right.join = ref->join;
            if (ref->on)
                splitConjuncts(ref->on.get(), right.on);
            chain.push_back(std::move(right));
            ref = ref->left.get();
        }
        if (!followed)
            continue;
        Leaf head;
        head.ref = ref;
        head.first = true;
        leaves.push_back(std::move(head));
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            leaves.push_back(std::move(*it));
    }
    return leaves;
}

QString exposedName(const TableRef &ref)
{
    return ref.alias.isEmpty() && ref.kind == TableRef::Base ? ref.table.name : ref.alias;
}

// Column kinds of the leaves, from the catalog and through derived tables'
// select lists (written in `text`); what cannot be told is left unknown.
class ColumnKinds {
public:
    ColumnKinds(const Catalog &catalog, const QString &text, const NamePartsCache &names)
        : m_catalog(catalog), m_text(text), m_names(names)
    {
    }

    // A Column's name, its parts as written.
    QStringList parts(const Expr &e) const { return m_names.of(e, m_text); }

    // A derived table's column names (derivedColumnNames), read once.
    QStringList columnNames(const Select &select) const
    {
        auto it = m_columnNames.constFind(&select);
        if (it == m_columnNames.constEnd())
            it = m_columnNames.insert(&select, derivedColumnNames(select, m_text));
        return it.value();
    }

    std::optional<SqlType::Kind> of(const TableRef &ref, const QString &column) const
    {
        if (ref.kind == TableRef::Base) {
            const TableInfo *t = m_catalog.find(ref.table);
            const int i = t ? t->findColumn(column) : -1;
            if (i < 0)
                return std::nullopt;
            return t->columns[size_t(i)].type.kind;
        }
        if (ref.kind != TableRef::Derived)
            return std::nullopt;
        const int k = derivedColumn(columnNames(*ref.derived), column);
        return k < 0 ? std::nullopt : ofItem(*ref.derived, k);
    }

    // The kind of a derived table's column when every SELECT gives it alike.
    std::optional<SqlType::Kind> ofItem(const Select &select, int k) const
    {
        std::optional<SqlType::Kind> kind;
        for (const SelectCore &core : select.cores) {
            if (size_t(k) >= core.items.size())
                return std::nullopt;
            const std::optional<SqlType::Kind> here = ofExpr(core, core.items[size_t(k)].expr);
            if (!here || (kind && *kind != *here))
                return std::nullopt;
            kind = here;
        }
        return kind;
    }

    std::optional<SqlType::Kind> ofExpr(const SelectCore &core, const Expr &e) const
    {
        if (e.kind != Expr::Column)
            return std::nullopt;
        const std::vector<Leaf> leaves = leavesOf(core.from);
        const std::optional<size_t> leaf = resolve(leaves, e);
        return leaf ? of(*leaves[*leaf].ref, parts(e).last()) : std::nullopt;
    }

    // The leaf a column names: by its qualifier, or the one leaf that may
    // have a column of that name.
    std::optional<size_t> resolve(const std::vector<Leaf> &leaves, const Expr &e) const
    {
        if (e.kind != Expr::Column)
            return std::nullopt;
        const QStringList name = parts(e);
        std::optional<size_t> found;
        for (size_t i = 0; i < leaves.size(); ++i) {
            const bool named = name.size() == 2
                ? exposedName(*leaves[i].ref).compare(name[0], Qt::CaseInsensitive) == 0
                : name.size() == 1 && mayHave(*leaves[i].ref, name[0]);
            if (!named)
                continue;
            if (found)
                return std::nullopt;
            found = i;
        }
        return found;
    }

private:
    bool mayHave(const TableRef &ref, const QString &column) const
    {
        if (ref.kind == TableRef::Base) {
            const TableInfo *t = m_catalog.find(ref.table);
            return !t || t->findColumn(column) >= 0;
        }
        if (ref.kind != TableRef::Derived)
            return true;
        for (const SelectItem &item : ref.derived->cores[0].items) {
            if (item.expr.kind == Expr::Star)
                return true;
        }
        return derivedColumn(columnNames(*ref.derived), column) >= 0;
    }

    const Catalog &m_catalog;
    const QString &m_text;
    const NamePartsCache &m_names;
    mutable QHash<const Select *, QStringList> m_columnNames;
};

// One column of one leaf.
struct Term {
    size_t leaf = 0;
    QString column; // lower case
    bool operator==(const Term &o) const { return leaf == o.leaf && column == o.column; }
};

size_t qHash(const Term &t, size_t seed = 0)
{
    return ::qHash(t.column, seed) ^ t.leaf;
}

// Which columns hold which value in every row the query keeps.
class KnownValues {
public:
    KnownValues(const std::vector<Leaf> &leaves, const ColumnKinds &kinds) : m_leaves(leaves), m_kinds(kinds) {}

    std::optional<Term> term(const Expr &e) const
    {
        const std::optional<size_t> leaf = m_kinds.resolve(m_leaves, e);
        if (!leaf)
            return std::nullopt;
        return Term{*leaf, m_kinds.parts(e).last().toLower()};
    }

    std::optional<SqlType::Kind> kind(const Term &t) const { return m_kinds.of(*m_leaves[t.leaf].ref, t.column); }

    // column = column of one kind, holding in every kept row.
    void join(const Term &a, const Term &b)
    {
        const std::optional<SqlType::Kind> ka = kind(a);
        if (!ka || ka != kind(b))
            return;
        const Term ra = root(a);
        const Term rb = root(b);
        if (ra == rb)
            return;
        m_parent.insert(ra, rb);
        if (const Expr *v = m_value.value(ra, nullptr); v && !m_value.contains(rb))
            m_value.insert(rb, v);
    }

    void set(const Term &t, const Expr *value)
    {
        const Term r = root(t);
        if (!m_value.contains(r))
            m_value.insert(r, value);
    }

    // Right side of a LEFT JOIN: the value its column holds when it matches.
    bool setMatched(const Term &t, const Expr *value)
    {
        if (this->value(t))
            return false;
        m_matched.insert(t, value);
        return true;
    }

    const Expr *value(const Term &t) const
    {
        if (const Expr *v = m_value.value(root(t), nullptr))
            return v;
        return m_matched.value(t, nullptr);
    }

private:
    Term root(Term t) const
    {
        for (auto it = m_parent.constFind(t); it != m_parent.constEnd(); it = m_parent.constFind(t))
            t = it.value();
        return t;
    }

    const std::vector<Leaf> &m_leaves;
    const ColumnKinds &m_kinds;
    QHash<Term, Term> m_parent;
    QHash<Term, const Expr *> m_value;
    QHash<Term, const Expr *> m_matched;
};

// A conjunct read as column op value, column = column, or neither.
struct Comparison {
    const Expr *column = nullptr;
    QString op; // with the column on its left
    const Expr *value = nullptr;
    const Expr *other = nullptr; // the second column of column = column
};

Comparison comparisonOf(const Expr &c)
{
    Comparison out;
    const QString &op = operatorText(c.op);
    if (c.kind != Expr::Binary || !isComparisonOp(op))
        return out;
    const Expr &a = c.args[0];
    const Expr &b = c.args[1];
    if (a.kind == Expr::Column && isValue(b))
        out = {&a, op, &b, nullptr};
    else if (b.kind == Expr::Column && isValue(a))
        out = {&b, mirrored(op), &a, nullptr};
    else if (a.kind == Expr::Column && b.kind == Expr::Column && op == QLatin1String("="))
        out = {&a, op, nullptr, &b};
    return out;
}

// The leaves a conjunct cannot hold for while they are null-extended.
std::vector<size_t> nullRejected(const Expr &c, const KnownValues &known)
{
    std::vector<size_t> leaves;
    const Comparison cmp = comparisonOf(c);
    for (const Expr *column : {cmp.column, cmp.other}) {
        if (!column)
            continue;
        if (const std::optional<Term> t = known.term(*column))
            leaves.push_back(t->leaf);
    }
    if (c.kind == Expr::IsNull && c.negated) {
        if (const std::optional<Term> t = known.term(c.args[0]))
            leaves.push_back(t->leaf);
    }
    return leaves;
}

} // namespace

std::vector<const Expr *> StatementCompiler::pushIntoDerived(const std::vector<TableRefPtr> &from, const Expr *where,
                                                           const std::vector<KnownValue> &given)
{
    std::vector<const Expr *> conditions;
    if (where)
        splitConjuncts(where, conditions);
    if (!m_options.pushConditions)
        return conditions;
    const std::vector<Leaf> leaves = leavesOf(from);
    bool anyDerived = false;
    for (const Leaf &leaf : leaves)
        anyDerived = anyDerived || (leaf.ref->kind == TableRef::Derived && takesConditions(*leaf.ref->derived));
    if (!anyDerived)
        return conditions;

    const ColumnKinds kinds(m_catalog, *m_text, m_nameParts);
    KnownValues known(leaves, kinds);

    // What holds in every kept row: the WHERE, the values given from outside,
    // the ON of inner joins and of LEFT JOINs the WHERE needs matched.
    std::vector<const Expr *> everywhere = conditions;
    std::vector<bool> inner(leaves.size());
    for (size_t i = 0; i < leaves.size(); ++i) {
        inner[i] = leaves[i].first || leaves[i].join != TableRef::Left;
        if (inner[i])
            everywhere.insert(everywhere.end(), leaves[i].on.begin(), leaves[i].on.end());
    }
    const auto needMatched = [&](size_t leaf) {
        if (inner[leaf])
            return;
        inner[leaf] = true;
        everywhere.insert(everywhere.end(), leaves[leaf].on.begin(), leaves[leaf].on.end());
    };
    for (const KnownValue &g : given) {
        if (const std::optional<Term> t = known.term(*g.column)) {
            known.set(*t, g.value);
            needMatched(t->leaf);
        }
    }
    for (size_t seen = 0; seen < everywhere.size(); ++seen) {
        for (size_t leaf : nullRejected(*everywhere[seen], known))
            needMatched(leaf);
    }
    for (const Expr *c : everywhere) {
        const Comparison cmp = comparisonOf(*c);
        if (!cmp.column || cmp.op != QLatin1String("="))
            continue;
        const std::optional<Term> a = known.term(*cmp.column);
        if (!a)
            continue;
        if (cmp.value) {
            known.set(*a, cmp.value);
        } else if (const std::optional<Term> b = known.term(*cmp.other)) {
            known.join(*a, *b);
        }
    }
    // Into the right sides of the other LEFT JOINs, one join after another.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < leaves.size(); ++i) {
            if (inner[i])
                continue;
            for (const Expr *c : leaves[i].on) {
                const Comparison cmp = comparisonOf(*c);
                if (!cmp.column || cmp.op != QLatin1String("="))
                    continue;
                std::optional<Term> mine = known.term(*cmp.column);
                std::optional<Term> theirs = cmp.other ? known.term(*cmp.other) : std::nullopt;
                if (mine && mine->leaf != i)
                    std::swap(mine, theirs);
                if (!mine || mine->leaf != i)
                    continue;
                const Expr *v = cmp.value;
                if (!v && theirs && theirs->leaf != i && known.kind(*theirs) && known.kind(*theirs) == known.kind(*mine))
                    v = known.value(*theirs);
                if (v && known.setMatched(*mine, v))
                    changed = true;
            }
        }
    }

    // The WHERE's own comparisons of a derived table's columns move into the
    // first table of a chain; another stays in the WHERE, which still needs
    // it for the rows a LEFT JOIN extends with nulls.
    std::vector<const Expr *> kept;
    for (const Expr *c : conditions) {
        const Comparison cmp = comparisonOf(*c);
        const std::optional<Term> t = cmp.column && cmp.value ? known.term(*cmp.column) : std::nullopt;
        const TableRef *ref = t ? leaves[t->leaf].ref : nullptr;
        if (!ref || ref->kind != TableRef::Derived || !takesConditions(*ref->derived)) {
            kept.push_back(c);
            continue;
        }
        const int k = derivedColumn(kinds.columnNames(*ref->derived), partsOf(*cmp.column).last());
        if (k < 0) {
            kept.push_back(c);
            continue;
        }
        m_pushed[ref].push_back({k, cmp.op, cmp.value});
        m_rewrote = true;
        if (!leaves[t->leaf].first)
            kept.push_back(c);
    }
    // Then every column known to hold one value.
    for (size_t i = 0; i < leaves.size(); ++i) {
        const TableRef *ref = leaves[i].ref;
        if (ref->kind != TableRef::Derived || !takesConditions(*ref->derived))
            continue;
        const QStringList names = kinds.columnNames(*ref->derived);
        for (qsizetype k = 0; k < names.size(); ++k) {
            const QString &name = names[k];
            if (name.isEmpty() || derivedColumn(names, name) != int(k))
                continue;
            const Expr *v = known.value(Term{i, name.toLower()});
            if (!v)
                continue;
            std::vector<PushedCondition> &pushed = m_pushed[ref];
            const bool already = std::any_of(pushed.begin(), pushed.end(), [&](const PushedCondition &p) {
                return p.column == int(k) && p.op == QLatin1String("=");
            });
            if (!already) {
                pushed.push_back({int(k), QStringLiteral("="), v});
                m_rewrote = true;
            }
        }
    }
    return kept;
}

std::vector<StatementCompiler::KnownValue> StatementCompiler::knownValues(const Select &select, size_t core,
                                                                         const std::vector<PushedCondition> &pushed)
{
    // Only where the SELECT's column is the derived table's column unconverted.
    std::vector<KnownValue> known;
    const ColumnKinds kinds(m_catalog, *m_text, m_nameParts);
    for (const PushedCondition &p : pushed) {
        if (p.op != QLatin1String("="))
            continue;
        const Expr &item = select.cores[core].items[size_t(p.column)].expr;
        if (item.kind == Expr::Column && kinds.ofItem(select, p.column))
            known.push_back({&item, p.value});
    }
    return known;
}

void StatementCompiler::addPushedConditions(const Select &select, std::vector<std::unique_ptr<Core>> &cores,
                                            const std::vector<SqlType> &types, const std::vector<PushedCondition> &pushed)
{
    for (size_t b = 0; b < cores.size(); ++b) {
        Core &c = *cores[b];
        for (const PushedCondition &p : pushed) {
            Emitted column = value(select.cores[b].items[size_t(p.column)].expr, c.scope);
            if (column.type.kind != types[size_t(p.column)].kind)
                column = convertTo(column, types[size_t(p.column)], Mode::Implicit);
            const Emitted condition = comparison(p.op, column, value(*p.value, c.scope));
            c.body += (c.filtered ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + condition.sql;
            c.filtered = true;
        }
    }
}

} // namespace tsql::compile
