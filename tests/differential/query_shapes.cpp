#include "tests/differential/query_shapes.h"

#include "server/tsql/batch_access.h"

#include <QSet>
#include <QStringDecoder>

namespace differential {

namespace {

using Kind = random_store::Column::Kind;
using Column = QueryShapes::Column;
using Table = QueryShapes::Table;

// The family of values a column holds, by its name; other columns hold none.
QString familyOf(const QString &column)
{
    static const QHash<QString, QString> families = {
        {QStringLiteral("rule_year"), QStringLiteral("year")},
        {QStringLiteral("year"), QStringLiteral("year")},
        {QStringLiteral("dep_id"), QStringLiteral("unit")},
        {QStringLiteral("class_id"), QStringLiteral("unit")},
        {QStringLiteral("college_id"), QStringLiteral("unit")},
        {QStringLiteral("use_dep_id"), QStringLiteral("unit")},
        {QStringLiteral("program_dep_id"), QStringLiteral("unit")},
        {QStringLiteral("dep_code"), QStringLiteral("unit")},
        {QStringLiteral("depyr_code"), QStringLiteral("depyr")},
        {QStringLiteral("college_depyr_code"), QStringLiteral("depyr")},
        {QStringLiteral("use_depyr_code"), QStringLiteral("depyr")},
        {QStringLiteral("depyr_id"), QStringLiteral("depyr_id")},
        {QStringLiteral("parent"), QStringLiteral("depyr_id")},
        {QStringLiteral("program_id"), QStringLiteral("program")},
        {QStringLiteral("program_selmas_id"), QStringLiteral("program_selmas")},
        {QStringLiteral("subject_sysno"), QStringLiteral("subject")},
        {QStringLiteral("pre_subject_sysno"), QStringLiteral("subject")},
        {QStringLiteral("subject_selmas_id"), QStringLiteral("subject_selmas")},
        {QStringLiteral("subject_group_id"), QStringLiteral("group")},
        {QStringLiteral("pre_type"), QStringLiteral("pre_type")},
        {QStringLiteral("subject_must_sele"), QStringLiteral("must")},
        {QStringLiteral("must_sele"), QStringLiteral("must")},
        {QStringLiteral("d_type"), QStringLiteral("d_type")},
        {QStringLiteral("program_credit"), QStringLiteral("credit")},
        {QStringLiteral("subject_credit"), QStringLiteral("credit")},
        {QStringLiteral("program_n"), QStringLiteral("count")},
        {QStringLiteral("program_m"), QStringLiteral("count")},
        {QStringLiteral("subject_n"), QStringLiteral("count")},
        {QStringLiteral("subject_m"), QStringLiteral("count")},
        {QStringLiteral("program_seq"), QStringLiteral("count")},
        {QStringLiteral("dep_level"), QStringLiteral("count")},
        {QStringLiteral("program_name"), QStringLiteral("name")},
        {QStringLiteral("subject_name"), QStringLiteral("name")},
        {QStringLiteral("short_name"), QStringLiteral("name")},
        {QStringLiteral("dep_name"), QStringLiteral("name")},
        {QStringLiteral("update_date"), QStringLiteral("date")},
    };
    return families.value(column.toLower());
}

bool isNumber(Kind k)
{
    return k == Kind::Int || k == Kind::Float;
}

// Whether two kinds compare without reading one as the other.
bool alike(Kind a, Kind b)
{
    return a == b || (isNumber(a) && isNumber(b));
}

QString quoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The choices the bytes make, one byte each.
class Choices {
public:
    explicit Choices(const QByteArray &bytes) : m_bytes(bytes) {}

    // 0 .. n-1; 0 once the bytes are used up.
    int pick(qsizetype n)
    {
        if (n <= 1 || m_at >= m_bytes.size())
            return 0;
        return int(uchar(m_bytes[m_at++]) % n);
    }

    // True about `inSixteen` times in sixteen; false once the bytes are used up.
    bool maybe(int inSixteen) { return pick(16) >= 16 - inSixteen; }

    template<typename T>
    const T &of(const std::vector<T> &from)
    {
        return from[size_t(pick(qsizetype(from.size())))];
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

// A column as the query names it: alias.name.
struct Named {
    QString sql;
    Column column;
};

// A table or derived table of a FROM clause, with the columns it shows.
struct Leaf {
    QString sql; // with its alias
    QString alias;
    std::vector<Column> columns;
    bool ofTwoTables = false; // a derived table of two tables joined

    Named named(const Column &c) const { return {alias + u'.' + c.name, c}; }
};

constexpr int kNestedDepth = 2;

class QueryWriter {
public:
    QueryWriter(const QByteArray &bytes, const std::vector<Table> &tables, const QHash<QString, QStringList> &values)
        : m_choices(bytes), m_tables(tables), m_values(values)
    {
    }

    Statement query()
    {
        std::vector<Leaf> leaves{leaf(0)};
        QString from = leaves[0].sql;
        bool crossed = false; // one cross join at most: the tables' rows multiply
        for (int joins = m_choices.pick(3); joins > 0; --joins) {
            if (m_choices.pick(16) == 0) {
                from += nestedJoin(leaves);
                continue;
            }
            Leaf next = leaf(0);
            // Mostly LEFT beside a derived table of two tables: the shape of the derived join.
            switch (next.ofTwoTables && m_choices.maybe(8) ? 1 : m_choices.pick(crossed ? 3 : 4)) {
            case 0:
                from += QStringLiteral(" join ") + next.sql + QStringLiteral(" on ") + joinCondition(leaves, next);
                break;
            case 1:
                from += QStringLiteral(" left join ") + next.sql + QStringLiteral(" on ") + joinCondition(leaves, next);
                break;
            case 2:
                from += QStringLiteral(" left outer join ") + next.sql + QStringLiteral(" on ") + joinCondition(leaves, next);
                break;
            default:
                from += QStringLiteral(" cross join ") + next.sql;
                crossed = true;
                break;
            }
            leaves.push_back(std::move(next));
        }
        QStringList items;
        for (int width = 1 + m_choices.pick(3); width > 0; --width)
            items << columnOf(leaves).sql + QStringLiteral(" as v%1").arg(items.size() + 1);
        QString sql = QStringLiteral("select ") + (m_choices.maybe(2) ? QStringLiteral("distinct ") : QString())
            + items.join(QStringLiteral(", ")) + QStringLiteral(" from ") + from;
        QStringList where;
        for (int n = m_choices.pick(4); n > 0; --n)
            where << condition(leaves);
        if (!where.isEmpty())
            sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
        Statement out;
        if (m_choices.maybe(6)) {
            QStringList order;
            for (int n = 1 + m_choices.pick(2); n > 0; --n) {
                const int k = m_choices.pick(items.size());
                order << QStringLiteral("v%1").arg(k + 1) + (m_choices.maybe(4) ? QStringLiteral(" desc") : QString());
                out.orderedBy.push_back(k);
            }
            sql += QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
        }
        m_declarations << sql;
        out.batch = m_declarations.join(u'\n');
        return out;
    }

private:
    QString nextAlias(const char *prefix) { return QLatin1String(prefix) + QString::number(++m_aliases); }

    // A value of the column's family as a client writes it: mostly one the
    // store holds (a text in a form the collation counts as equal), now and
    // then one it does not hold, or NULL.
    QString literal(const Column &c)
    {
        if (m_choices.maybe(1))
            return QStringLiteral("NULL");
        const QStringList values = m_values.value(c.family);
        QString v;
        if (values.isEmpty() || m_choices.maybe(1))
            v = isNumber(c.kind) ? QStringLiteral("0") : c.kind == Kind::DateTime ? QStringLiteral("2000-01-01") : QStringLiteral("none");
        else
            v = values[m_choices.pick(values.size())];
        switch (c.kind) {
        case Kind::Text:
            return quoted(random_store::variant(v, m_choices.pick(random_store::kVariantForms)));
        case Kind::DateTime:
            return quoted(v);
        case Kind::Int:
        case Kind::Float:
            break;
        }
        // The client writes numbers as text too: a.rule_year = '114'.
        return m_choices.maybe(3) ? quoted(v) : v;
    }

    // A value that is not of the column's kind: a number for a text or a
    // date, which reads each of the column's values as a number; a text that
    // is no number for a number.
    QString otherKindLiteral(const Column &c)
    {
        static const QStringList numbers{"114", "1", "2", "0", "1140000001"};
        static const QStringList texts{"'x'", "'MA__'", "''", "' 3'"};
        return isNumber(c.kind) ? texts[m_choices.pick(texts.size())] : numbers[m_choices.pick(numbers.size())];
    }

    // A variable of the column's kind, declared and set before the query.
    QString variable(const Column &c)
    {
        static const char *const types[] = {"int", "float", "varchar(20)", "datetime"};
        const QString name = QStringLiteral("@v%1").arg(++m_variables);
        m_declarations << QStringLiteral("declare %1 %2\nset %1 = %3").arg(name, QLatin1String(types[int(c.kind)]), literal(c));
        return name;
    }

    QString value(const Column &c) { return m_choices.maybe(2) ? variable(c) : literal(c); }

    Named columnOf(const std::vector<Leaf> &leaves)
    {
        const Leaf &l = m_choices.of(leaves);
        return l.named(m_choices.of(l.columns));
    }

    // A column of the leaves that compares with c: of its family when one
    // has it, else of a kind alike; else a value of c's family.
    QString partnerOf(const std::vector<Leaf> &leaves, const Column &c)
    {
        std::vector<QString> same;
        std::vector<QString> kin;
        for (const Leaf &l : leaves) {
            for (const Column &other : l.columns) {
                if (other.family == c.family)
                    same.push_back(l.named(other).sql);
                else if (alike(other.kind, c.kind))
                    kin.push_back(l.named(other).sql);
            }
        }
        const std::vector<QString> &from = !same.empty() && !m_choices.maybe(2) ? same : !kin.empty() ? kin : same;
        return from.empty() ? value(c) : m_choices.of(from);
    }

    // A column of another kind than c, or a value of another kind: comparing
    // c with it reads c's values or its own as numbers, which may fail.
    QString otherKindOf(const std::vector<Leaf> &leaves, const Column &c)
    {
        std::vector<QString> other;
        for (const Leaf &l : leaves) {
            for (const Column &column : l.columns) {
                if (!alike(column.kind, c.kind))
                    other.push_back(l.named(column).sql);
            }
        }
        return other.empty() || m_choices.maybe(6) ? otherKindLiteral(c) : m_choices.of(other);
    }

    // The ON of a join: comparisons of the joined leaf's columns, each named
    // with its alias, mostly with a column of a leaf before it.
    QString joinCondition(const std::vector<Leaf> &before, const Leaf &next)
    {
        QStringList terms;
        for (int count = 1 + m_choices.pick(3); count > 0; --count) {
            const Named mine = next.named(m_choices.of(next.columns));
            const int kind = m_choices.pick(16);
            if (kind < 9)
                terms << (m_choices.maybe(4) ? partnerOf(before, mine.column) + QStringLiteral(" = ") + mine.sql
                                             : mine.sql + QStringLiteral(" = ") + partnerOf(before, mine.column));
            else if (kind < 12)
                terms << mine.sql + QStringLiteral(" = ") + value(mine.column);
            else if (kind < 13)
                terms << mine.sql + QStringLiteral(" = ") + otherKindOf(before, mine.column);
            else if (kind < 14)
                terms << QStringLiteral("(%1 = %2 or %1 is null)").arg(mine.sql, partnerOf(before, mine.column));
            else if (kind < 15)
                terms << mine.sql + QStringLiteral(" <> ") + partnerOf(before, mine.column);
            else
                terms << mine.sql + QStringLiteral(" >= ") + value(mine.column);
        }
        return terms.join(QStringLiteral(" and "));
    }

    QString condition(const std::vector<Leaf> &leaves)
    {
        const Named c = columnOf(leaves);
        static const char *const ops[] = {"<>", "<", ">", "<=", ">="};
        switch (m_choices.pick(12)) {
        case 2:
            return c.sql + QStringLiteral(" = ") + partnerOf(leaves, c.column);
        case 3:
            return c.sql + (m_choices.maybe(8) ? QStringLiteral(" is not null") : QStringLiteral(" is null"));
        case 4:
            return c.sql + u' ' + QLatin1String(ops[m_choices.pick(5)]) + u' ' + value(c.column);
        case 5:
            return literal(c.column) + QStringLiteral(" = ") + c.sql;
        case 6: {
            const Named other = columnOf(leaves);
            return QStringLiteral("(%1 = %2 or %3 = %4)").arg(c.sql, value(c.column), other.sql, value(other.column));
        }
        case 7:
            return c.sql + QStringLiteral(" = ") + otherKindOf(leaves, c.column);
        case 8:
            // An expression of a column: compared where it is written.
            return (isNumber(c.column.kind) ? QStringLiteral("%1 + 0 = %2") : QStringLiteral("rtrim(%1) = %2"))
                .arg(c.sql, value(c.column));
        default:
            return c.sql + QStringLiteral(" = ") + value(c.column);
        }
    }

    Leaf leaf(int depth)
    {
        switch (m_choices.pick(6)) {
        case 0:
            return unionLeaf();
        case 1:
            return baseLeaf();
        case 2:
        case 3:
            return joinLeaf();
        case 4:
            return groupedLeaf();
        default:
            return depth < kNestedDepth ? nestedLeaf(depth) : baseLeaf();
        }
    }

    Leaf baseLeaf()
    {
        const Table &t = m_choices.of(m_tables);
        Leaf l;
        l.alias = nextAlias("a");
        l.sql = t.sqlName + u' ' + l.alias;
        l.columns = t.columns;
        return l;
    }

    // Two tables joined in parentheses, joined to the leaves before them;
    // both are added to the leaves.
    QString nestedJoin(std::vector<Leaf> &leaves)
    {
        Leaf first = baseLeaf();
        Leaf second = baseLeaf();
        const QString inner = first.sql + QStringLiteral(" join ") + second.sql + QStringLiteral(" on ")
            + joinCondition({first}, second);
        const QString join = m_choices.maybe(8) ? QStringLiteral(" left join (") : QStringLiteral(" join (");
        const QString sql = join + inner + QStringLiteral(") on ") + joinCondition(leaves, first);
        leaves.push_back(std::move(first));
        leaves.push_back(std::move(second));
        return sql;
    }

    // A derived table of SELECTs joined by UNION and UNION ALL, or of one
    // SELECT, DISTINCT or not. A SELECT takes for each column one of its
    // table's columns of that family (now and then of another kind), else a
    // value; now and then one is a column wider or narrower, or has a TOP.
    Leaf unionLeaf()
    {
        const Table &first = m_choices.of(m_tables);
        std::vector<Column> shown;
        for (const Column &c : first.columns) {
            const bool taken = std::any_of(shown.begin(), shown.end(), [&](const Column &s) { return s.family == c.family; });
            if (!taken && (shown.empty() || m_choices.maybe(6)) && shown.size() < 3)
                shown.push_back(c);
        }
        Leaf l;
        l.alias = nextAlias("d");
        int arms = 1;
        while (arms < 4 && m_choices.maybe(9))
            ++arms;
        QString sql;
        for (int arm = 0; arm < arms; ++arm) {
            const Table &t = arm == 0 ? first : m_choices.of(m_tables);
            static const std::vector<Column> none;
            const bool fromTable = arm == 0 || !m_choices.maybe(3); // else a SELECT of values alone
            const std::vector<Column> &columns = fromTable ? t.columns : none;
            const QString alias = nextAlias("x");
            QStringList items;
            for (size_t k = 0; k < shown.size(); ++k) {
                std::vector<const Column *> fits;
                for (const Column &c : columns) {
                    if (c.family == shown[k].family || (m_choices.pick(24) == 0 && !alike(c.kind, shown[k].kind)))
                        fits.push_back(&c);
                }
                QString item = fits.empty() || m_choices.maybe(2) ? literal(shown[k])
                                                                  : alias + u'.' + m_choices.of(fits)->name;
                if (arm == 0) {
                    const QString name = shown.size() == 1 && m_choices.maybe(8) ? shown[k].name : QStringLiteral("k%1").arg(k);
                    item += QStringLiteral(" as ") + name;
                    l.columns.push_back({name, shown[k].family, shown[k].kind});
                }
                items << item;
            }
            if (arm > 0 && m_choices.pick(24) == 23)
                items << literal(shown[0]); // a SELECT wider than the first
            QString select = QStringLiteral("select ");
            if (m_choices.maybe(arms == 1 ? 6 : 3))
                select += QStringLiteral("distinct ");
            if (m_choices.maybe(1))
                select += QStringLiteral("top 2 ");
            select += items.join(QStringLiteral(", "));
            if (fromTable) {
                select += QStringLiteral(" from ") + t.sqlName + u' ' + alias;
                if (m_choices.maybe(4)) {
                    const Column &c = m_choices.of(t.columns);
                    const QString column = alias + u'.' + c.name;
                    select += QStringLiteral(" where ") + column + QStringLiteral(" = ")
                        + (m_choices.maybe(3) ? otherKindLiteral(c) : value(c));
                }
            }
            if (arm > 0)
                sql += m_choices.maybe(6) ? QStringLiteral(" union all ") : QStringLiteral(" union ");
            sql += select;
        }
        l.sql = u'(' + sql + QStringLiteral(") ") + l.alias;
        return l;
    }

    // A derived table of two tables joined, inner or LEFT: as a LEFT JOIN's
    // right side, the rewrite joins it table by table. Now and then it has
    // what the rewrite must leave alone: TOP, DISTINCT, a WHERE, an
    // expression among its columns.
    Leaf joinLeaf()
    {
        const Leaf first = baseLeaf();
        const Leaf second = baseLeaf();
        const QString on = joinCondition({first}, second);
        const QString join = m_choices.maybe(8) ? QStringLiteral(" left join ") : QStringLiteral(" join ");
        Leaf l;
        l.alias = nextAlias("d");
        l.ofTwoTables = true;
        QStringList items;
        for (int width = 1 + m_choices.pick(3); width > 0; --width) {
            const Named c = columnOf({first, second});
            const QString name = QStringLiteral("k%1").arg(items.size());
            items << (m_choices.pick(16) == 0 ? QStringLiteral("isnull(%1, %2)").arg(c.sql, literal(c.column)) : c.sql)
                    + QStringLiteral(" as ") + name;
            l.columns.push_back({name, c.column.family, c.column.kind});
        }
        QString select = QStringLiteral("select ");
        if (m_choices.pick(16) == 0)
            select += QStringLiteral("distinct ");
        if (m_choices.pick(16) == 0)
            select += QStringLiteral("top 2 ");
        select += items.join(QStringLiteral(", ")) + QStringLiteral(" from ") + first.sql + join + second.sql
            + QStringLiteral(" on ") + on;
        if (m_choices.pick(16) == 0)
            select += QStringLiteral(" where ") + condition({first, second});
        l.sql = u'(' + select + QStringLiteral(") ") + l.alias;
        return l;
    }

    // A derived table grouped by one column, with a count.
    Leaf groupedLeaf()
    {
        const Leaf base = baseLeaf();
        const Named c = base.named(m_choices.of(base.columns));
        Leaf l;
        l.alias = nextAlias("d");
        l.columns = {{QStringLiteral("k0"), c.column.family, c.column.kind}, {QStringLiteral("k1"), QStringLiteral("count"), Kind::Int}};
        l.sql = QStringLiteral("(select %1 as k0, count(*) as k1 from %2 group by %1) %3").arg(c.sql, base.sql, l.alias);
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
        for (const Column &c : inner.columns) {
            if (!m_choices.maybe(4) && !names.contains(c.name.toLower())) {
                items << inner.named(c).sql;
                names.insert(c.name.toLower());
                l.columns.push_back(c);
            }
        }
        if (items.isEmpty()) {
            items << inner.named(inner.columns[0]).sql;
            l.columns.push_back(inner.columns[0]);
        }
        QString sql = QStringLiteral("(select ") + items.join(QStringLiteral(", ")) + QStringLiteral(" from ") + inner.sql;
        if (m_choices.maybe(4))
            sql += QStringLiteral(" where ") + condition({inner});
        l.sql = sql + QStringLiteral(") ") + l.alias;
        return l;
    }

    Choices m_choices;
    const std::vector<Table> &m_tables;
    const QHash<QString, QStringList> &m_values;
    int m_aliases = 0;
    int m_variables = 0;
    QStringList m_declarations; // of the variables the query uses, then the query
};

} // namespace

QueryShapes::QueryShapes(const std::vector<random_store::Column> &columns)
{
    QHash<QString, size_t> tableIndex;
    for (const random_store::Column &c : columns) {
        const QString family = familyOf(c.name);
        if (family.isEmpty())
            continue;
        m_values[family] << c.values;
        const QString name = c.database + QStringLiteral("..") + c.table;
        if (!tableIndex.contains(name)) {
            tableIndex.insert(name, m_tables.size());
            m_tables.push_back({name, {}});
        }
        m_tables[tableIndex.value(name)].columns.push_back({c.name, family, c.kind});
    }
    // A table joins through two of its columns at least.
    m_tables.erase(std::remove_if(m_tables.begin(), m_tables.end(), [](const Table &t) { return t.columns.size() < 2; }),
                   m_tables.end());
    for (QStringList &values : m_values)
        values.removeDuplicates();
}

Statement QueryShapes::fromBytes(const QByteArray &bytes) const
{
    return QueryWriter(bytes, m_tables, m_values).query();
}

Statement QueryShapes::fromInput(const QByteArray &input) const
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(input);
    if (utf8.hasError() || !text.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        return fromBytes(input);
    Statement s;
    s.batch = text;
    s.writes = tsql::accessOf(text) != BatchAccess::Reads;
    return s;
}

} // namespace differential
