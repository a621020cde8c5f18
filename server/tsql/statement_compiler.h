#pragma once
#include "server/batch_executor.h"
#include "server/tsql/ast.h"
#include "server/tsql/catalog.h"
#include "server/tsql/functions.h"
#include "server/tsql/compiled_batch.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The compiler of one statement: resolves names and types against the
// catalog and emits SQLite SQL with literals and variables as parameters.
// Its parts: expression_compiler.cpp, query_compiler.cpp, statement_compiler.cpp,
// condition_pushdown.cpp, derived_join.cpp.
namespace tsql::compile {

// A table named by a statement does not exist: SQL Server reports it when the
// statement runs, after the statements before it.
class UnknownObject : public BatchError {
public:
    using BatchError::BatchError;
};

inline const QString kCollate = QStringLiteral(" COLLATE ") + QLatin1String(kCollation);

inline QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

struct Emitted {
    QString sql;
    SqlType type;
    const Expr *literal = nullptr; // the literal it is, as written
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

// The names a query can see: its FROM clause, then the enclosing queries'.
struct Scope {
    std::vector<Source> sources;
    const Scope *outer = nullptr;
    bool allowAggregates = false;
    bool grouped = false;
    int aggregateDepth = 0;
    QStringList groupSql;
    QStringList ungrouped; // columns read outside an aggregate and the GROUP BY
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

inline bool isAggregateName(const QString &name)
{
    return name == QLatin1String("count") || name == QLatin1String("sum") || name == QLatin1String("avg")
        || name == QLatin1String("min") || name == QLatin1String("max");
}

// Whether an expression calls an aggregate outside any subquery of its own.
inline bool containsAggregate(const Expr &e)
{
    if (e.kind == Expr::Function && isAggregateName(functionName(e.function)))
        return true;
    for (const Expr &a : e.args) {
        if (containsAggregate(a))
            return true;
    }
    return false;
}

// The conjuncts of a condition: the operands of its ANDs, nested or not.
inline void splitConjuncts(const Expr *e, std::vector<const Expr *> &out)
{
    if (e->kind == Expr::Binary && e->op == Expr::And) {
        splitConjuncts(&e->args[0], out);
        splitConjuncts(&e->args[1], out);
        return;
    }
    out.push_back(e);
}

// The parts of the names a statement's columns and stars are written with
// (nameParts), each spelling read once: compiling looks the same names up
// again and again.
class NamePartsCache {
public:
    QStringList of(const Expr &e, const QString &text) const
    {
        const QStringView written = QStringView(text).mid(e.written.offset, e.written.length);
        auto it = m_parts.constFind(written);
        if (it == m_parts.constEnd())
            it = m_parts.insert(written, nameParts(e, text));
        return it.value();
    }

private:
    mutable QHash<QStringView, QStringList> m_parts; // by the spelling, which the texts compiled from hold
};

// Compiles one statement into one SQLite statement. Literals and variables
// become parameters (deduplicated), tables get the aliases t1, t2, ...
class StatementCompiler {
public:
    // text: the batch, where its expressions are written (for error texts).
    // fixedSlots collects the literal slots whose values the compiled batch depends on.
    StatementCompiler(const QString &text, const Catalog &catalog, const QHash<QString, SqlType> &variables, bool admin,
                      QSet<int> &fixedSlots, const CompileOptions &options = {})
        : m_text(&text), m_catalog(catalog), m_variables(variables), m_admin(admin), m_fixedSlots(fixedSlots), m_options(options)
    {
    }

    // statement_compiler.cpp
    CompiledQuery query(const Select &select);
    // SELECT of scalar expressions without FROM.
    CompiledQuery scalars(const std::vector<const Expr *> &exprs);
    // SELECT CASE WHEN condition THEN 1 ELSE 0 END.
    CompiledQuery conditionQuery(const Expr &e);
    CompiledQuery insert(const Statement &s, const TableInfo &t);
    CompiledQuery update(const Statement &s, const TableInfo &t);
    CompiledQuery remove(const Statement &s, const TableInfo &t);

    // Whether a rewrite acted on the statement: conditions moved into derived
    // tables, a derived join taken apart.
    bool rewrote() const { return m_rewrote; }
    // Whether the statement's SQL can raise an error when it runs (fallible):
    // a text read as a number or a date, int arithmetic, a checked length, a
    // subquery's one value. A literal read as another type that it converts
    // to is not: a compiled batch that relies on that serves only literals
    // that convert as well (convertedSlots).
    bool fallible() const { return m_fallibleCalls > 0; }
    // The slots of the literals read as another type, with that type.
    const std::vector<std::pair<int, SqlType>> &convertedSlots() const { return m_convertedSlots; }

private:
    // One SELECT of a query, compiled up to its select list.
    struct Core {
        Scope scope;
        std::vector<Emitted> items;
        QStringList names;
        QString body;      // FROM ... WHERE ... GROUP BY ... HAVING ...
        QString limit;     // LIMIT ... for TOP
        bool grouped = false;
        bool filtered = false; // body has a WHERE
        QStringList tieBreaks;
    };

    // A condition on one column of a derived table, from the enclosing
    // query's WHERE or its equalities (condition_pushdown.cpp): it is added
    // to each SELECT of that table, so SQLite filters before it removes
    // duplicates or makes the table, and can use the tables' indexes there.
    struct PushedCondition {
        int column = -1;              // position in the derived table
        QString op;                   // comparison, the column on its left
        const Expr *value = nullptr;  // a literal or a variable
    };

    // A column of one SELECT that the enclosing query keeps only where it
    // equals a value: what a pushed equality says inside the derived table.
    struct KnownValue {
        const Expr *column = nullptr; // the SELECT's item
        const Expr *value = nullptr;  // a literal or a variable
    };

    // statement_compiler.cpp
    CompiledQuery finish(const QString &sql, QStringList names = {}, std::vector<SqlType> types = {});
    // SQL that can raise an error when it runs.
    QString fallible(const QString &sql)
    {
        ++m_fallibleCalls;
        return sql;
    }
    QString defaultValue(const ColumnInfo &column);
    // The target of UPDATE and DELETE, as the only source of its statement.
    Scope targetScope(const TableInfo &t, QString &sqlAlias);

    // expression_compiler.cpp
    // An expression as written, for error texts.
    QString sourceOf(const Expr &e) const;
    // What a node, or an alias, says as written in the text being compiled (see ast.h).
    QString valueOf(const Expr &e) const { return valueText(e, *m_text); }
    QStringList partsOf(const Expr &e) const { return m_nameParts.of(e, *m_text); }
    QString textOf(Span at) const { return tokenText(at, *m_text); }
    // The placeholder of a parameter: each value, slot, variable and the
    // clock is bound once in a statement, whatever its text uses it for.
    QString constant(const Value &v);
    QString slotParam(int slot);
    // A Variable or SystemVariable by its lower-case name, or Now.
    QString namedParam(Param::Kind kind, const QString &name);
    QString newParam(Param::Kind kind, int index);
    // A literal: its slot when the compiled batch is shared by a shape, else its value.
    QString literal(const Expr &e, const Value &v);
    Emitted convertTo(const Emitted &e, const SqlType &target, Mode mode);
    // The SQL of a conversion that fails on some values: fallible, unless it
    // converts a literal that converts.
    QString conversion(const QString &sql, const Emitted &from, const SqlType &target);
    Emitted condition(const Expr &expr, Scope &scope); // a search condition
    Emitted value(const Expr &expr, Scope &scope);     // anything but a search condition
    Emitted expression(const Expr &e, Scope &scope);
    Emitted emitInner(const Expr &e, Scope &scope);
    Emitted binary(const Expr &e, Scope &scope);
    static bool isComparison(const QString &op);
    Emitted comparison(const QString &op, const Emitted &a, const Emitted &b);
    Emitted arithmetic(const QString &op, Emitted a, Emitted b);
    Emitted caseExpression(const Expr &e, Scope &scope);
    Emitted explicitConversion(const Expr &e, Scope &scope);
    Emitted function(const Expr &e, Scope &scope);
    Emitted aggregate(const Expr &e, Scope &scope);
    static bool qualifierMatches(const Source &s, const QStringList &q);
    Emitted column(const Expr &e, Scope &scope);

    // query_compiler.cpp
    // targets: column types of an INSERT ... SELECT, converted as a column stores them.
    CompiledSelect compileSelect(const Select &select, const Scope *outer, Use use, const std::vector<SqlType> *targets = nullptr,
                                 const std::vector<PushedCondition> &pushed = {});
    std::unique_ptr<Core> compileCore(const SelectCore &core, const Scope *outer, const std::vector<KnownValue> &known = {});
    // The conditions that derived tables of from take (registered in
    // m_pushed), from where and the values known from outside; returns the
    // conditions of where that stay.
    std::vector<const Expr *> pushIntoDerived(const std::vector<TableRefPtr> &from, const Expr *where,
                                              const std::vector<KnownValue> &known);
    // The pushed equalities as values known of one SELECT's columns.
    std::vector<KnownValue> knownValues(const Select &select, size_t core, const std::vector<PushedCondition> &pushed);
    void addPushedConditions(const Select &select, std::vector<std::unique_ptr<Core>> &cores,
                             const std::vector<SqlType> &types, const std::vector<PushedCondition> &pushed);
    // Whether column = value holds only for values equal to the column's own
    // kind, so that the rows it keeps are duplicates of each other.
    bool pinsAlike(const SqlType &column, const Expr &value) const;
    const TableInfo *table(const ObjectName &name);
    QString fromItem(const TableRef &ref, Scope &scope);
    // A join on the right side of a join (a JOIN (b JOIN c ON ...) ON ...),
    // as one derived table whose tables scope then holds.
    QString nestedJoin(const TableRef &join, Scope &scope);
    // derived_join.cpp
    // A LEFT JOIN of a derived table of two joined tables, joined table by
    // table after the left side (whose sources scope holds): its SQL from
    // " LEFT JOIN" on, empty when the join is not one of those.
    QString joinedDerivedTable(const TableRef &join, Scope &scope);
    // A column or value compared with a column or value.
    static bool isPlainComparison(const Expr &c);
    static void addSource(Scope &scope, Source source);
    void checkGrouping(Scope &scope);
    void expandStar(const Expr &star, Scope &scope, Core &c);
    QString selectList(const Core &c, const std::vector<SqlType> &types, const std::vector<SqlType> *targets);
    // The output position an ORDER BY item names, or -1 for an expression.
    int orderPosition(const OrderItem &item, const Core &c);
    static QString orderTerm(const QString &sql, const SqlType &type, bool descending);
    QString nextAlias() { return QStringLiteral("t%1").arg(++m_aliasCounter); }

    const QString *m_text; // what the expressions being compiled are written in
    NamePartsCache m_nameParts;
    const Catalog &m_catalog;
    const QHash<QString, SqlType> &m_variables;
    bool m_admin;
    QSet<int> &m_fixedSlots;
    const CompileOptions m_options;
    std::vector<Param> m_params;
    std::vector<Value> m_constants;
    QStringList m_names;
    QHash<size_t, int> m_constantParams; // a value's hash -> the parameter of the first value of that hash
    QHash<int, int> m_slotParams;        // slot -> parameter
    QHash<QString, int> m_namedParams;   // name -> parameter
    int m_aliasCounter = 0;
    QHash<const TableRef *, std::vector<PushedCondition>> m_pushed;
    bool m_rewrote = false;
    int m_fallibleCalls = 0;
    std::vector<std::pair<int, SqlType>> m_convertedSlots; // literals read as another type at compile time
};

} // namespace tsql::compile
