/*
 * Turns any bytes into a SELECT over the tables in fuzz_store.h. `Choices` spends one byte per
 * decision. `QueryWriter` builds a FROM clause of base tables and derived tables (unions, joins,
 * groupings and nested selects), then a select list, ANDed WHERE terms and an optional ORDER BY,
 * and puts the variable declarations before the query. Each `Leaf` carries its alias and the
 * columns it exposes, each with a domain, so later picks can compare columns of one domain or
 * kind. Once the bytes run out every pick is 0, so even an empty input gives a whole query.
 */
#include "tests/fuzz/query_shape.h"

#include "tests/fuzz/fuzz_store.h"

#include <QSet>
#include <QStringDecoder>

namespace fuzz {

namespace {

// The choices the bytes make, one byte each.
class Choices {
public:
    // Only a reference to the bytes is kept, so they must outlive the Choices; queryFromBytes
    // keeps both in one scope.
    explicit Choices(const QByteArray &bytes) : m_bytes(bytes) {}

    // 0 .. n-1; 0 once the bytes are used up.
    int pick(qsizetype n)
    {
        // A choice with one option or fewer uses no byte, so only real choices advance through the
        // input.
        if (n <= 1 || m_at >= m_bytes.size())
            return 0;
        // For example, the byte 200 with n = 3 gives 200 % 3 = 2.
        return int(uchar(m_bytes[m_at++]) % n);
    }

    // True about `inSixteen` times in sixteen; false once the bytes are used up.
    bool maybe(int inSixteen) { return pick(16) >= 16 - inSixteen; }

private:
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

struct LeafColumn {
    QString name;
    Domain domain;
};

// A table or derived table of a FROM clause, with the columns it exposes.
struct Leaf {
    QString sql; // with its alias
    QString alias;
    std::vector<LeafColumn> columns;
};

// Domain(pick(kDomains)) casts a pick to a Domain, so this must stay equal to the number of Domain
// enumerators (seven).
constexpr int kDomains = 7;
// leaf(0) may nest into leaf(1), and that into leaf(2), which falls back to a base table; so at
// most two nested selects wrap one another.
constexpr int kDerivedDepth = 2;

class QueryWriter {
public:
    explicit QueryWriter(Choices &choices) : m_choices(choices) {}

    // Each decision reads the next byte, so changing the order of the picks changes the query that
    // each stored corpus input stands for.
    QString query()
    {
        std::vector<Leaf> leaves{leaf(0)};
        QString from = leaves[0].sql;
        // From 0 to 2 joins are added after the first leaf.
        const int joins = m_choices.pick(3);
        for (int i = 0; i < joins; ++i) {
            Leaf next = leaf(0);
            // 0 is an inner join, 1 and 2 are two spellings of LEFT JOIN, and 3 is a cross join,
            // which takes no ON.
            switch (m_choices.pick(4)) {
            case 0:
                from += QStringLiteral(" join ") + next.sql + QStringLiteral(" on ") + joinCondition(leaves, next);
                break;
            case 1:
                from += QStringLiteral(" left join ") + next.sql + QStringLiteral(" on ") + joinCondition(leaves, next);
                break;
            case 2:
                from += QStringLiteral(" left outer join ") + next.sql + QStringLiteral(" on ")
                    + joinCondition(leaves, next);
                break;
            default:
                from += QStringLiteral(" cross join ") + next.sql;
                break;
            }
            // `next` is added to the leaves only after its ON is written, so that ON refers only
            // to earlier leaves and to `next`.
            leaves.push_back(std::move(next));
        }
        QStringList items;
        // The list has one to three items, which may repeat the same column.
        const int width = 1 + m_choices.pick(3);
        for (int i = 0; i < width; ++i)
            items << columnOf(leaves).sql;
        QString sql = QStringLiteral("select ") + (m_choices.maybe(2) ? QStringLiteral("distinct ") : QString())
            + items.join(QStringLiteral(", ")) + QStringLiteral(" from ") + from;
        QStringList where;
        const int conditions = m_choices.pick(4);
        for (int i = 0; i < conditions; ++i)
            where << condition(leaves);
        if (!where.isEmpty())
            sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
        // ORDER BY repeats the select items, so it names only selected columns even when DISTINCT
        // is chosen.
        if (m_choices.maybe(4))
            sql += QStringLiteral(" order by ") + items.join(QStringLiteral(", "));
        // The declarations were added while the leaves and conditions were written; the query
        // comes last so every declare and set runs before it in the batch.
        m_declarations << sql;
        return m_declarations.join(u' ');
    }

private:
    struct Chosen {
        QString sql;
        Domain domain;
    };

    // One counter serves every prefix, so aliases such as a1, d2 and x3 never collide, even across
    // nested derived tables.
    QString nextAlias(const char *prefix) { return QLatin1String(prefix) + QString::number(++m_aliases); }

    const FuzzTable &table() { return fuzzTables()[size_t(m_choices.pick(qsizetype(fuzzTables().size())))]; }

    // A variable of the domain, declared and set before the query, or
    // nothing for a domain without one.
    QString variable(Domain domain)
    {
        // Only Year, Unit and Depyr have a variable; for the others variable() returns empty
        // without using a byte.
        const char *declaration = domain == Domain::Year ? "@year int"
            : domain == Domain::Unit                    ? "@unit varchar(10)"
            : domain == Domain::Depyr                   ? "@depyr varchar(12)"
                                                        : nullptr;
        if (!declaration)
            return {};
        // The name is the declaration's first word, e.g. "@year" from "@year int".
        const QString name = QString::fromLatin1(declaration).section(u' ', 0, 0);
        // Each variable is declared once per query; later uses share its one value, which may be
        // NULL.
        if (!m_declared.contains(name)) {
            m_declared.insert(name);
            const QStringList &literals = domainLiterals(domain);
            m_declarations << QStringLiteral("declare %1 set %2 = %3")
                                  .arg(QLatin1String(declaration), name, literals[m_choices.pick(literals.size())]);
        }
        return name;
    }

    QString literal(Domain domain)
    {
        // About 2 in 16 times a variable is tried; for a domain without one, the literal below is
        // used instead.
        if (m_choices.maybe(2)) {
            if (const QString v = variable(domain); !v.isEmpty())
                return v;
        }
        const QStringList &literals = domainLiterals(domain);
        const QString value = literals[m_choices.pick(literals.size())];
        // The client writes whole numbers as text too: a.rule_year = '114'.
        // (Text that no column of the domain converts to, as '12.5' to an
        // int, fails or not by the order SQLite tests conditions in.)
        const bool whole = !value.startsWith(u'\'') && value != QLatin1String("NULL") && !value.contains(u'.');
        // For example, 114 may become '114', while 12.5, 'Core' and NULL are never quoted.
        return whole && m_choices.maybe(3) ? u'\'' + value + u'\'' : value;
    }

    Chosen columnOf(const std::vector<Leaf> &leaves)
    {
        const Leaf &l = leaves[size_t(m_choices.pick(qsizetype(leaves.size())))];
        const LeafColumn &c = l.columns[size_t(m_choices.pick(qsizetype(l.columns.size())))];
        return {l.alias + u'.' + c.name, c.domain};
    }

    // A column of the leaves that compares with `domain` without a
    // conversion that may fail: of the same domain when one has it, else of
    // its kind; else a value of the domain.
    QString partnerOf(const std::vector<Leaf> &leaves, Domain domain)
    {
        std::vector<QString> same;
        std::vector<QString> alike;
        for (const Leaf &l : leaves) {
            for (const LeafColumn &c : l.columns) {
                if (c.domain == domain)
                    same.push_back(l.alias + u'.' + c.name);
                else if (sameKind(c.domain, domain))
                    alike.push_back(l.alias + u'.' + c.name);
            }
        }
        // A same-domain column is chosen about 14 in 16 times; otherwise, or when there is none, a
        // column of the same kind is used. With neither, `from` is the empty `same`, and a literal
        // is returned.
        const std::vector<QString> &from = !same.empty() && !m_choices.maybe(2) ? same : !alike.empty() ? alike : same;
        if (from.empty())
            return literal(domain);
        return from[size_t(m_choices.pick(qsizetype(from.size())))];
    }

    QString joinCondition(const std::vector<Leaf> &before, const Leaf &next)
    {
        // The left side of each term is always a column of the new leaf.
        const std::vector<Leaf> nextOnly{next};
        QStringList terms;
        const int count = 1 + m_choices.pick(3);
        for (int i = 0; i < count; ++i) {
            const Chosen mine = columnOf(nextOnly);
            // About 3 in 16 terms compare with a value rather than with a column of the earlier
            // leaves.
            if (m_choices.maybe(3))
                terms << mine.sql + QStringLiteral(" = ") + literal(mine.domain);
            else
                terms << mine.sql + QStringLiteral(" = ") + partnerOf(before, mine.domain);
        }
        return terms.join(QStringLiteral(" and "));
    }

    QString condition(const std::vector<Leaf> &leaves)
    {
        const Chosen column = columnOf(leaves);
        static const char *const ops[] = {"<>", "<", ">", "<=", ">="};
        // Six forms: equal to a value, equal to a column, IS [NOT] NULL, an ordering operator, a
        // value on the left, and an OR of two value comparisons whose columns may come from
        // different leaves.
        switch (m_choices.pick(6)) {
        case 0:
            return column.sql + QStringLiteral(" = ") + literal(column.domain);
        case 1:
            return column.sql + QStringLiteral(" = ") + partnerOf(leaves, column.domain);
        case 2:
            return column.sql + (m_choices.maybe(8) ? QStringLiteral(" is not null") : QStringLiteral(" is null"));
        case 3:
            return column.sql + u' ' + QLatin1String(ops[m_choices.pick(5)]) + u' ' + literal(column.domain);
        case 4:
            return literal(column.domain) + QStringLiteral(" = ") + column.sql;
        default: {
            const Chosen other = columnOf(leaves);
            return QStringLiteral("(%1 = %2 or %3 = %4)")
                .arg(column.sql, literal(column.domain), other.sql, literal(other.domain));
        }
        }
    }

    Leaf leaf(int depth)
    {
        // Picks 0 to 3 choose a kind of leaf; pick 4 nests, unless the depth limit is reached.
        switch (m_choices.pick(5)) {
        case 0:
            return unionLeaf();
        case 1:
            return baseLeaf();
        case 2:
            return joinLeaf();
        case 3:
            return groupedLeaf();
        default:
            return depth < kDerivedDepth ? nestedLeaf(depth) : baseLeaf();
        }
    }

    Leaf baseLeaf()
    {
        const FuzzTable &t = table();
        Leaf l;
        l.alias = nextAlias("a");
        l.sql = QLatin1String(t.name) + u' ' + l.alias;
        for (const FuzzColumn &c : t.columns)
            l.columns.push_back({QLatin1String(c.name), c.domain});
        return l;
    }

    // The select list of one SELECT of a derived table: per column a column
    // of its table of that domain, else a literal; `named` gives the first
    // SELECT's names (its column's own name when no other item has it).
    QStringList armItems(const FuzzTable &t, const QString &alias, const std::vector<Domain> &domains,
                         std::vector<LeafColumn> *named)
    {
        QStringList items;
        // Output names already used in this SELECT, so no two items get the same name.
        QSet<QString> names;
        for (size_t k = 0; k < domains.size(); ++k) {
            std::vector<const FuzzColumn *> fits;
            for (const FuzzColumn &c : t.columns) {
                if (c.domain == domains[k])
                    fits.push_back(&c);
            }
            // One more option than there are fitting columns, and the last one means a literal.
            // With two fits, 0 and 1 pick a column and 2 a literal; with no fit, pick(1) is 0
            // without using a byte, so a literal is used.
            const int at = m_choices.pick(qsizetype(fits.size()) + 1);
            QString item;
            QString name = QStringLiteral("k%1").arg(k);
            if (at < int(fits.size())) {
                item = alias + u'.' + QLatin1String(fits[size_t(at)]->name);
                const QString own = QLatin1String(fits[size_t(at)]->name);
                // A column keeps its own name only about half the time, and only when no earlier
                // item has taken that name.
                if (m_choices.maybe(8) && !names.contains(own))
                    name = own;
            } else {
                item = literal(domains[k]);
            }
            // "as" is added only when the name differs from the item's last part: x3.rule_year
            // named rule_year needs none, while 113 named k0 becomes "113 as k0".
            if (name != item.section(u'.', -1))
                item += QStringLiteral(" as ") + name;
            names.insert(name);
            // Only the first SELECT fills `named`, because a union takes its column names from its
            // first SELECT.
            if (named)
                named->push_back({name, domains[k]});
            items << item;
        }
        return items;
    }

    // A derived table of SELECTs joined by UNION and UNION ALL; now and then
    // one SELECT is a column wider or narrower than the first.
    Leaf unionLeaf()
    {
        std::vector<Domain> domains;
        const int width = 1 + m_choices.pick(3);
        for (int k = 0; k < width; ++k)
            domains.push_back(Domain(m_choices.pick(kDomains)));
        Leaf l;
        l.alias = nextAlias("d");
        QStringList arms;
        int count = 1;
        // Each further SELECT is added about 9 in 16 times, up to four SELECTs.
        while (count < 4 && m_choices.maybe(9))
            ++count;
        for (int arm = 0; arm < count; ++arm) {
            std::vector<Domain> armDomains = domains;
            // About once in 24 SELECTs, the SELECT gets one column fewer or one more than the
            // first, so the union's SELECTs differ in width.
            if (m_choices.pick(24) == 23) {
                if (armDomains.size() > 1 && m_choices.maybe(8))
                    armDomains.pop_back();
                else
                    armDomains.push_back(Domain(m_choices.pick(kDomains)));
            }
            std::vector<LeafColumn> *named = arm == 0 ? &l.columns : nullptr;
            QString sql = QStringLiteral("select ");
            if (count == 1 && m_choices.maybe(4))
                sql += QStringLiteral("distinct ");
            if (m_choices.maybe(1))
                sql += QStringLiteral("top 2 ");
            if (arm > 0 && m_choices.maybe(3)) {
                // A SELECT of values alone.
                static const FuzzTable none{"", {}};
                sql += armItems(none, QString(), armDomains, named).join(QStringLiteral(", "));
            } else {
                const FuzzTable &t = table();
                const QString alias = nextAlias("x");
                sql += armItems(t, alias, armDomains, named).join(QStringLiteral(", ")) + QStringLiteral(" from ")
                    + QLatin1String(t.name) + u' ' + alias;
                if (m_choices.maybe(4)) {
                    const FuzzColumn &c = t.columns[size_t(m_choices.pick(qsizetype(t.columns.size())))];
                    sql += QStringLiteral(" where %1.%2 = %3").arg(alias, QLatin1String(c.name), literal(c.domain));
                }
            }
            if (arm > 0)
                arms << (m_choices.maybe(6) ? QStringLiteral(" union all ") : QStringLiteral(" union "));
            arms << sql;
        }
        l.sql = u'(' + arms.join(QString()) + QStringLiteral(") ") + l.alias;
        return l;
    }

    // A derived table of two tables joined, inner or LEFT.
    Leaf joinLeaf()
    {
        // The ON is written before `right` joins `inner`, so it compares the right table with the
        // left one.
        std::vector<Leaf> inner{baseLeaf()};
        Leaf right = baseLeaf();
        const QString on = joinCondition(inner, right);
        const QString join = m_choices.maybe(8) ? QStringLiteral(" left join ") : QStringLiteral(" join ");
        inner.push_back(right);
        Leaf l;
        l.alias = nextAlias("d");
        QStringList items;
        const int width = 1 + m_choices.pick(3);
        for (int k = 0; k < width; ++k) {
            const Chosen c = columnOf(inner);
            // Numbered names keep columns of the same name in the two tables from clashing in the
            // derived table.
            items << c.sql + QStringLiteral(" as k%1").arg(k);
            l.columns.push_back({QStringLiteral("k%1").arg(k), c.domain});
        }
        l.sql = QStringLiteral("(select %1 from %2%3%4 on %5) %6")
                    .arg(items.join(QStringLiteral(", ")), inner[0].sql, join, right.sql, on, l.alias);
        return l;
    }

    // A derived table grouped by one column, with a count.
    Leaf groupedLeaf()
    {
        const Leaf base = baseLeaf();
        const LeafColumn &c = base.columns[size_t(m_choices.pick(qsizetype(base.columns.size())))];
        Leaf l;
        l.alias = nextAlias("d");
        // k0 keeps the domain of the grouped column, and the count is treated as Small.
        l.columns = {{QStringLiteral("k0"), c.domain}, {QStringLiteral("k1"), Domain::Small}};
        l.sql = QStringLiteral("(select %1.%2 as k0, count(*) as k1 from %3 group by %1.%2) %4")
                    .arg(base.alias, c.name, base.sql, l.alias);
        return l;
    }

    // A derived table that selects from another one.
    Leaf nestedLeaf(int depth)
    {
        const Leaf inner = leaf(depth + 1);
        Leaf l;
        l.alias = nextAlias("d");
        QStringList items;
        QSet<QString> names;
        for (const LeafColumn &c : inner.columns) {
            // About 12 in 16 columns are dropped, and names are compared without case, so the
            // outer select never lists two names that differ only in case.
            if (!m_choices.maybe(12) && !names.contains(c.name.toLower())) {
                items << inner.alias + u'.' + c.name;
                names.insert(c.name.toLower());
                l.columns.push_back(c);
            }
        }
        // When every column was dropped, the first is kept so that the select list is never empty.
        if (items.isEmpty()) {
            items << inner.alias + u'.' + inner.columns[0].name;
            l.columns.push_back(inner.columns[0]);
        }
        QString sql = QStringLiteral("(select ") + items.join(QStringLiteral(", ")) + QStringLiteral(" from ") + inner.sql;
        if (m_choices.maybe(4))
            sql += QStringLiteral(" where ") + condition({inner});
        l.sql = sql + QStringLiteral(") ") + l.alias;
        return l;
    }

    Choices &m_choices;
    int m_aliases = 0;
    QStringList m_declarations; // of the variables the query uses
    QSet<QString> m_declared;
};

} // namespace

// A new writer for each call starts its alias numbers and declarations afresh.
QString queryFromBytes(const QByteArray &bytes)
{
    Choices choices(bytes);
    return QueryWriter(choices).query();
}

QString batchFromInput(const QByteArray &input)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(input);
    // Input that is valid UTF-8 and begins, after white space, with "select" in any case is run as
    // written. Any other input, including text that begins with "declare", is read as choice
    // bytes.
    if (!utf8.hasError() && text.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        return text;
    return queryFromBytes(input);
}

} // namespace fuzz
