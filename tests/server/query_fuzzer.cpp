/*
 * Builds random SQL batches from the store's key columns. The constructor groups the sampled
 * columns by table, keeps only columns whose names map to a key family, and drops tables with
 * fewer than two such columns. next builds a FROM clause of one to three leaves (base tables, or
 * derived tables using UNION, UNION ALL or DISTINCT) and joins each later leaf to earlier ones on
 * columns of the same family. It then adds WHERE conditions, select items and sometimes an ORDER
 * BY. value picks the literals, sometimes as declared variables; Batch carries the random engine
 * and these declarations, which are written in front of the query.
 */
#include "tests/server/query_fuzzer.h"

#include <QHash>
#include <algorithm>

namespace query_fuzzer {

namespace {

// The key a column holds, by its name; columns of other names are not keys.
QString familyOf(const QString &column)
{
    // The lookup uses the lowercased name, so it ignores case. Columns sharing a family can be
    // joined, e.g. dep_id and class_id are both "unit". Unknown names give an empty string, which
    // the constructor skips.
    static const QHash<QString, QString> families = {
        {QStringLiteral("rule_year"), QStringLiteral("year")},
        {QStringLiteral("dep_id"), QStringLiteral("unit")},
        {QStringLiteral("class_id"), QStringLiteral("unit")},
        {QStringLiteral("college_id"), QStringLiteral("unit")},
        {QStringLiteral("use_dep_id"), QStringLiteral("unit")},
        {QStringLiteral("program_dep_id"), QStringLiteral("unit")},
        {QStringLiteral("depyr_code"), QStringLiteral("depyr")},
        {QStringLiteral("college_depyr_code"), QStringLiteral("depyr")},
        {QStringLiteral("use_depyr_code"), QStringLiteral("depyr")},
        {QStringLiteral("program_id"), QStringLiteral("program")},
        {QStringLiteral("subject_sysno"), QStringLiteral("subject")},
        {QStringLiteral("pre_subject_sysno"), QStringLiteral("subject")},
        {QStringLiteral("subject_selmas_id"), QStringLiteral("selmas")},
        {QStringLiteral("subject_group_id"), QStringLiteral("group")},
        {QStringLiteral("pre_type"), QStringLiteral("pre_type")},
        {QStringLiteral("subject_must_sele"), QStringLiteral("must")},
        {QStringLiteral("must_sele"), QStringLiteral("must")},
    };
    return families.value(column.toLower());
}

// The vector must not be empty: for size 0 the upper bound from.size() - 1 wraps around.
template<typename T>
const T &pick(const std::vector<T> &from, std::mt19937 &random)
{
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
}

int between(std::mt19937 &random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

bool chance(std::mt19937 &random, double p)
{
    return std::bernoulli_distribution(p)(random);
}

// Chooses at random among t's key columns of the family and returns nullptr when there are none.
// It draws from random even when called only as a test.
const KeyColumn *keyOf(const KeyTable &t, const QString &family, std::mt19937 &random)
{
    std::vector<const KeyColumn *> found;
    for (const KeyColumn &k : t.keys) {
        if (k.family == family)
            found.push_back(&k);
    }
    return found.empty() ? nullptr : pick(found, random);
}

} // namespace

// A table or derived table of the FROM clause and the key columns it shows.
struct QueryFuzzer::Leaf {
    // The text as it stands in FROM, alias included.
    QString sql;
    QString alias;
    // For a derived leaf these are the k_ aliases from its first SELECT, not the table's column
    // names.
    std::vector<KeyColumn> keys; // as the query names them
};

// All value calls of one batch add to declarations, so variable numbers stay unique: the first is
// @v1, the next @v2.
struct QueryFuzzer::Batch {
    std::mt19937 &random;
    QStringList declarations;
};

QueryFuzzer::QueryFuzzer(const std::vector<random_store::Column> &columns)
{
    QHash<QString, size_t> tableIndex;
    for (const random_store::Column &c : columns) {
        const QString family = familyOf(c.name);
        if (family.isEmpty())
            continue;
        const QString name = c.database + QStringLiteral("..") + c.table;
        if (!tableIndex.contains(name)) {
            tableIndex.insert(name, m_tables.size());
            m_tables.push_back({name, {}});
        }
        // The family gets ":t" or ":n", so text and numeric columns of one key never join or share
        // a UNION column. For example, a text dep_id gets the family "unit:t".
        m_tables[tableIndex.value(name)].keys.push_back({family + (c.text ? QStringLiteral(":t") : QStringLiteral(":n")), c.name,
                                                          c.text, c.values});
    }
    // Every kept table has at least two key columns. next needs at least one table to be left,
    // since pick must not be given an empty vector.
    m_tables.erase(std::remove_if(m_tables.begin(), m_tables.end(), [](const KeyTable &t) { return t.keys.size() < 2; }),
                   m_tables.end());
}

QString QueryFuzzer::value(Batch &batch, const KeyColumn &key)
{
    std::mt19937 &random = batch.random;
    QString v;
    // With no sampled values, or 10% of the time, the value is one the store may not hold: "none"
    // for text, or 0 to 3 for numbers.
    if (key.values.isEmpty() || chance(random, 0.1))
        v = key.text ? QStringLiteral("none") : QString::number(between(random, 0, 3));
    else
        v = key.values[qsizetype(between(random, 0, int(key.values.size()) - 1))];
    if (key.text)
        v = random_store::variant(v, random);
    // Text is always quoted, and numbers are quoted 20% of the time. Single quotes are doubled, so
    // a'b becomes 'a''b'.
    const QString written = key.text || chance(random, 0.2) ? u'\'' + QString(v).replace(u'\'', QStringLiteral("''")) + u'\'' : v;
    // 85% of values are written inline; the rest go through a variable.
    if (!chance(random, 0.15))
        return written;
    const QString name = QStringLiteral("@v%1").arg(batch.declarations.size() + 1);
    // Declares the variable as varchar(20) or int and sets it to the literal that would otherwise
    // have been inlined.
    batch.declarations << QStringLiteral("declare %1 %2\nset %1 = %3\n")
                              .arg(name, key.text ? QStringLiteral("varchar(20)") : QStringLiteral("int"), written);
    return name;
}

QueryFuzzer::Leaf QueryFuzzer::baseLeaf(Batch &batch, const QString &alias)
{
    const KeyTable &t = pick(m_tables, batch.random);
    return {t.sqlName + u' ' + alias, alias, t.keys};
}

QueryFuzzer::Leaf QueryFuzzer::derivedLeaf(Batch &batch, const QString &alias)
{
    std::mt19937 &random = batch.random;
    const KeyTable &first = pick(m_tables, random);
    // The families of the first SELECT's columns, each once, in a random order.
    QStringList families;
    for (const KeyColumn &k : first.keys) {
        // Each distinct family is taken with 70% chance. The fallback below takes every family
        // when fewer than two were drawn.
        if (!families.contains(k.family) && chance(random, 0.7))
            families << k.family;
    }
    if (families.size() < 2) {
        families.clear();
        for (const KeyColumn &k : first.keys) {
            if (!families.contains(k.family))
                families << k.family;
        }
    }
    std::shuffle(families.begin(), families.end(), random);
    std::vector<const KeyTable *> arms{&first};
    // Adds 0 to 2 more UNION arms. An arm qualifies only if it has a key column of every chosen
    // family, so the columns line up. The first table always qualifies, so fitting is never empty.
    for (int n = between(random, 0, 2); n > 0; --n) {
        std::vector<const KeyTable *> fitting;
        for (const KeyTable &t : m_tables) {
            const bool fits = std::all_of(families.begin(), families.end(),
                                          [&](const QString &f) { return keyOf(t, f, random) != nullptr; });
            if (fits)
                fitting.push_back(&t);
        }
        arms.push_back(pick(fitting, random));
    }
    Leaf leaf{{}, alias, {}};
    QStringList selects;
    for (size_t a = 0; a < arms.size(); ++a) {
        QStringList items;
        QStringList where;
        for (const QString &family : families) {
            const KeyColumn *k = keyOf(*arms[a], family, random);
            // Only the first arm names its columns, because a UNION takes its names from its first
            // SELECT. The family "unit:n" gives the alias k_unit.
            items << (a == 0 ? k->name + QStringLiteral(" as k_") + family.section(u':', 0, 0) : k->name);
            if (a == 0)
                leaf.keys.push_back({family, QStringLiteral("k_") + family.section(u':', 0, 0), k->text, k->values});
            // This WHERE goes inside the derived table, so its condition applies to only one arm.
            if (chance(random, 0.15))
                where << k->name + (chance(random, 0.8) ? QStringLiteral(" = ") : QStringLiteral(" <> ")) + value(batch, *k);
        }
        QString select = QStringLiteral("select ") + items.join(QStringLiteral(", ")) + QStringLiteral(" from ") + arms[a]->sqlName;
        if (!where.isEmpty())
            select += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
        selects << select;
    }
    QString sql = selects[0];
    if (selects.size() == 1 && chance(random, 0.5))
        sql.insert(6, QStringLiteral(" distinct"));
    for (qsizetype i = 1; i < selects.size(); ++i)
        sql += (chance(random, 0.7) ? QStringLiteral(" union ") : QStringLiteral(" union all ")) + selects[i];
    leaf.sql = u'(' + sql + QStringLiteral(") ") + alias;
    return leaf;
}

FuzzedQuery QueryFuzzer::next(std::mt19937 &random)
{
    Batch batch{random, {}};
    std::vector<Leaf> leaves;
    QString from;
    const int count = between(random, 1, 3);
    for (int i = 0; i < count; ++i) {
        // Aliases are a, b and c, by position.
        const QString alias = QString(QChar(u'a' + i));
        // The first leaf is a derived table 80% of the time; later leaves 50% of the time.
        Leaf leaf = i == 0 ? (chance(random, 0.8) ? derivedLeaf(batch, alias) : baseLeaf(batch, alias))
                           : (chance(random, 0.5) ? derivedLeaf(batch, alias) : baseLeaf(batch, alias));
        if (i == 0) {
            from = leaf.sql;
            leaves.push_back(std::move(leaf));
            continue;
        }
        // Joined on keys it shares with a table before it.
        QStringList on;
        // Each pair of same-family columns, from this leaf and any earlier leaf, becomes an ON
        // term with 50% chance.
        for (const KeyColumn &mine : leaf.keys) {
            for (const Leaf &earlier : leaves) {
                for (const KeyColumn &theirs : earlier.keys) {
                    if (theirs.family == mine.family && chance(random, 0.5))
                        on << QStringLiteral("%1.%2 = %3.%4").arg(earlier.alias, theirs.name, alias, mine.name);
                }
            }
        }
        // A leaf with no ON terms is left out, so the aliases may skip a letter, e.g. a then c.
        if (on.isEmpty())
            continue;
        // A constant condition in ON. For a left join this filters only the joined rows, not the
        // result.
        if (chance(random, 0.1))
            on << QStringLiteral("%1.%2 = %3").arg(alias, leaf.keys[0].name, value(batch, leaf.keys[0]));
        from += (chance(random, 0.5) ? QStringLiteral(" left join ") : QStringLiteral(" inner join ")) + leaf.sql
            + QStringLiteral(" on ") + on.join(QStringLiteral(" and "));
        leaves.push_back(std::move(leaf));
    }
    QStringList where;
    for (int n = between(random, 0, 3); n > 0; --n) {
        const Leaf &leaf = pick(leaves, random);
        const KeyColumn &key = pick(leaf.keys, random);
        const QString column = leaf.alias + u'.' + key.name;
        // Kinds 0 to 5 give equality (60%), 6 and 7 another comparison, 8 IS NOT NULL and 9 IS
        // NULL.
        const int kind = between(random, 0, 9);
        if (kind < 6)
            where << column + QStringLiteral(" = ") + value(batch, key);
        else if (kind < 8)
            where << column + pick(std::vector<QString>{QStringLiteral(" <> "), QStringLiteral(" < "), QStringLiteral(" >= ")}, random)
                    + value(batch, key);
        else
            where << column + (kind == 8 ? QStringLiteral(" is not null") : QStringLiteral(" is null"));
    }
    QStringList items;
    for (int n = between(random, 1, 4); n > 0; --n) {
        const Leaf &leaf = pick(leaves, random);
        // Items are named v1, v2, ... by their position, so ORDER BY can refer to them.
        items << QStringLiteral("%1.%2 as v%3").arg(leaf.alias, pick(leaf.keys, random).name).arg(items.size() + 1);
    }
    QString sql = QStringLiteral("select ") + (chance(random, 0.1) ? QStringLiteral("distinct ") : QString())
        + items.join(QStringLiteral(", ")) + QStringLiteral(" from ") + from;
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    int orderedBy = -1;
    if (chance(random, 0.4)) {
        // orderedBy counts from 0 and the SQL names count from 1: orderedBy 0 orders by v1.
        orderedBy = between(random, 0, int(items.size()) - 1);
        sql += QStringLiteral(" order by v") + QString::number(orderedBy + 1);
    }
    // Declarations come before the query that uses them.
    return {batch.declarations.join(QString()) + sql, orderedBy};
}

} // namespace query_fuzzer
