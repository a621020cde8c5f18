#pragma once
#include "server/tsql/types.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The parsed form of a batch. Names keep the spelling of the batch; the
// compiler resolves them without regard to case.
namespace tsql {

struct Select;

// Where a part of the batch is written: an offset and a length in its text.
struct Span {
    int offset = 0;
    int length = 0;
};

// A node of an expression. A batch may hold millions: a node keeps no text
// it can read from the batch, and what it keeps is shared where it can be.
struct Expr {
    enum Kind : quint8 {
        Null,
        Integer,        // text holds the digits
        Decimal,        // text holds the literal
        String,         // text holds the value
        Variable,       // text: @name
        SystemVariable, // text: @@name
        Column,         // parts: [db, schema, table, column], shortest form as written
        Star,           // parts: qualifier (may be empty); in select lists and count(*)
        Negate,
        Not,
        Binary,         // op: + - * / % = <> < > <= >= AND OR
        Like,           // args: value, pattern [, escape]; negated
        IsNull,         // args: value; negated
        Between,        // args: value, low, high; negated
        InList,         // args: value, items...; negated
        InSelect,       // args: value; select; negated
        Exists,         // select; negated
        Subquery,       // select
        Case,           // args: [operand], when, then, when, then, ..., [else]; hasOperand, hasElse
        Function,       // text: name; args; distinct
        Convert         // type; args: value [, style]
    };
    Kind kind = Null;
    bool negated = false;
    bool distinct = false;
    bool hasOperand = false;
    bool hasElse = false;
    quint16 depth = 1; // of the tree below, for the limit on chains
    int slot = -1;     // a literal bound as the batch's literal number `slot` (see BatchShape)
    Span written;      // where it starts (all of a column's name), for error texts; a Binary has its op
    QString text;
    QString op;        // one of the parser's own literals, shared by every node
    QStringList parts;
    std::vector<std::unique_ptr<Expr>> args;
    std::shared_ptr<Select> select;
    SqlType type;
};
using ExprPtr = std::unique_ptr<Expr>;

struct ObjectName {
    QString database; // may be empty
    QString schema;   // may be empty
    QString name;
    QString written;  // as the batch wrote it, for error texts
};

struct TableRef {
    enum Kind { Base, Derived, Join };
    enum JoinKind { Inner, Left, Right, Full, Cross };
    Kind kind = Base;
    ObjectName table;                // Base
    std::shared_ptr<Select> derived; // Derived
    QString alias;
    JoinKind join = Inner;           // Join
    std::unique_ptr<TableRef> left, right;
    ExprPtr on;
};
using TableRefPtr = std::unique_ptr<TableRef>;

struct SelectItem {
    ExprPtr expr;
    QString alias;     // "name" of expr AS name / name = expr
    QString variable;  // @v of @v = expr
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
};

// One SELECT without UNION.
struct SelectCore {
    bool distinct = false;
    ExprPtr top;
    std::vector<SelectItem> items;
    std::vector<TableRefPtr> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
};

// Cores joined by UNION [ALL], with the ORDER BY of the whole.
struct Select {
    std::vector<SelectCore> cores;
    std::vector<bool> unionAll; // between cores[i] and cores[i+1]
    std::vector<OrderItem> orderBy;
};

struct ColumnDefinition {
    QString name;
    SqlType type;
    bool identity = false;
    bool nullable = true;
    bool primaryKey = false;
    bool unique = false;
    QString defaultExpr; // T-SQL text of the DEFAULT, empty when none
};

struct Statement;
using StatementPtr = std::unique_ptr<Statement>;

struct Statement {
    enum Kind {
        Query,       // select (also SELECT @v = ...)
        Insert,      // table, columns, rows or select
        Update,      // table, alias, assignments, from, where
        Delete,      // table, where
        Declare,     // variables
        SetVariable, // variable = expr
        SetOption,   // SET NOCOUNT ON and the like: nothing to do
        If,          // condition, body[0], body[1] (else, may be missing)
        Block,       // BEGIN ... END: body
        BeginTran,
        CommitTran,
        RollbackTran,
        Return,
        Exec,        // procedure, arguments
        CreateTable, // table, definitions
        CreateIndex  // indexName, table, columns, unique
    };
    Kind kind = Query;

    std::shared_ptr<Select> select;
    ObjectName table;
    QString alias;
    QStringList columns;
    std::vector<std::vector<ExprPtr>> rows;
    std::vector<std::pair<QString, ExprPtr>> assignments; // UPDATE SET column = expr
    std::vector<TableRefPtr> from;
    ExprPtr where;

    struct VariableDeclaration {
        QString name;
        SqlType type;
        ExprPtr initial;
    };
    std::vector<VariableDeclaration> variables;
    QString variable;
    ExprPtr value;

    ExprPtr condition;
    std::vector<StatementPtr> body;

    ObjectName procedure;
    struct Argument {
        QString parameter; // @name = value, empty when positional
        ExprPtr value;
        bool output = false;
    };
    std::vector<Argument> arguments;

    std::vector<ColumnDefinition> definitions;
    QStringList keyColumns; // PRIMARY KEY (a, b) of CREATE TABLE
    QString indexName;
    bool unique = false;
};

} // namespace tsql
