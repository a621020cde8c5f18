// Whole statements: queries, scalar selects and conditions, INSERT, UPDATE
// and DELETE with the columns' types, identities and defaults.
#include "server/tsql/statement_compiler.h"

#include "server/tsql/catalog.h"
#include "server/tsql/errors.h"
#include "server/tsql/parser.h"

#include <QScopeGuard>
#include <QSet>
#include <utility>

namespace tsql::compile {

namespace {

// SQLite looks a numbered parameter (?N) up in a list of the statement's
// numbered parameters, each time the text names one: thousands of distinct
// values would cost it time by their square. A parameter written "?" where
// the text first uses it takes the next number at once; only one used again
// is named by its number. The parameters are numbered again in the order
// the text first uses them (the compiler numbered them in the order it made
// them), and one the text does not use is dropped.
void numberByFirstUse(QString &sql, std::vector<Param> &params)
{
    std::vector<int> number(params.size() + 1, 0); // as made -> as first used
    std::vector<int> made;                          // as made, in the order of first use
    QString out;
    out.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (c == u'"' || c == u'\'') {
            // A quoted name or text: copied whole, doubled marks included.
            qsizetype end = i + 1;
            while (end < sql.size() && (sql[end] != c || (end + 1 < sql.size() && sql[end + 1] == c)))
                end += sql[end] == c ? 2 : 1;
            out += QStringView(sql).mid(i, end + 1 - i);
            i = end + 1;
            continue;
        }
        if (c != u'?') {
            out += c;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < sql.size() && sql[end].isDigit())
            ++end;
        const size_t k = QStringView(sql).mid(i + 1, end - i - 1).toULongLong();
        if (number[k] == 0) {
            made.push_back(int(k));
            number[k] = int(made.size());
            out += u'?';
        } else {
            out += u'?' + QString::number(number[k]);
        }
        i = end;
    }
    out.squeeze(); // kept with the statement: not the room its numbers took
    sql = std::move(out);
    // Mostly used in the order made: then nothing moves.
    bool inOrder = made.size() == params.size();
    for (size_t i = 0; inOrder && i < made.size(); ++i)
        inOrder = made[i] == int(i) + 1;
    if (inOrder)
        return;
    std::vector<Param> used;
    used.reserve(made.size());
    for (const int k : made)
        used.push_back(std::move(params[size_t(k) - 1]));
    params = std::move(used);
}

} // namespace

CompiledQuery StatementCompiler::finish(const QString &sql, QStringList names, std::vector<SqlType> types)
{
    CompiledQuery q;
    q.sql = sql;
    q.params = std::move(m_params);
    q.constants = std::move(m_constants);
    q.names = std::move(m_names);
    numberByFirstUse(q.sql, q.params);
    q.columnNames = std::move(names);
    q.columnTypes = std::move(types);
    return q;
}

CompiledQuery StatementCompiler::query(const Select &select)
{
    CompiledSelect s = compileSelect(select, nullptr, Use::TopLevel);
    return finish(s.sql, s.names, s.types);
}

CompiledQuery StatementCompiler::scalars(const std::vector<const Expr *> &exprs)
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

CompiledQuery StatementCompiler::conditionQuery(const Expr &e)
{
    Scope scope;
    const Emitted c = condition(e, scope);
    return finish(QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END").arg(c.sql));
}

QString StatementCompiler::defaultValue(const ColumnInfo &column)
{
    const Expr e = parseExpression(column.defaultExpr);
    // Written in the catalog's text, not the batch's.
    const QString *batch = std::exchange(m_text, &column.defaultExpr);
    const auto restore = qScopeGuard([&] { m_text = batch; });
    Scope scope;
    return convertTo(value(e, scope), column.type, Mode::Store).sql;
}

CompiledQuery StatementCompiler::insert(const Statement &s, const TableInfo &t)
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
    for (const std::vector<Expr> &row : s.rows) {
        if (row.size() < targets.size())
            throw BatchError(insertMoreColumns());
        if (row.size() > targets.size())
            throw BatchError(s.columns.isEmpty() ? insertColumnCount() : insertFewerColumns());
        QStringList values;
        Scope scope;
        for (size_t i = 0; i < row.size(); ++i)
            values << convertTo(value(row[i], scope), t.columns[size_t(targets[i])].type, Mode::Store).sql;
        for (int i : defaults)
            values << defaultValue(t.columns[size_t(i)]);
        rows << u'(' + values.join(QStringLiteral(", ")) + u')';
    }
    return finish(sql + QStringLiteral("VALUES ") + rows.join(QStringLiteral(", ")));
}

Scope StatementCompiler::targetScope(const TableInfo &t, QString &sqlAlias)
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

CompiledQuery StatementCompiler::update(const Statement &s, const TableInfo &t)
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
        sets << QStringLiteral("%1 = %2").arg(quoted(c.name), convertTo(value(expr, scope), c.type, Mode::Store).sql);
    }
    QString sql = QStringLiteral("UPDATE %1 AS %2 SET %3").arg(t.sqlName(), alias, sets.join(QStringLiteral(", ")));
    if (s.where)
        sql += QStringLiteral(" WHERE ") + condition(*s.where, scope).sql;
    return finish(sql);
}

CompiledQuery StatementCompiler::remove(const Statement &s, const TableInfo &t)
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

} // namespace tsql::compile
