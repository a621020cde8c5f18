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
struct ExprDetail;

// Where a part of the batch is written: an offset and a length in its text.
struct Span {
    int offset = 0;
    int length = 0;
};

// The functions the compiler knows, as a call names them.
enum class BuiltinFunction : quint8 {
    Unknown, // the name as written is reported when the call is compiled
    Count, Sum, Avg, Min, Max,
    Getdate, Isnull, Coalesce, Len, Left, Right, Substring, Charindex, Ltrim, Rtrim, Upper, Lower, Char, Replace
};

// A node of an expression. A statement may hold tens of thousands: a node
// keeps no text (what it says is read where it is written, see valueText
// and nameParts), holds its children in one vector, and keeps what only a
// few kinds need (a subquery, a conversion's type) apart.
struct Expr {
    enum Kind : quint8 {
        Null,
        Integer,        // written: the digits
        Decimal,        // written: the literal
        String,         // written: the literal with its quotes
        Variable,       // written: @name
        SystemVariable, // written: @@name
        Column,         // written: all of its name, [db, schema, table, column], shortest form
        Star,           // written: * or qualifier.*; in select lists and count(*)
        Negate,
        Not,
        Binary,         // op
        Like,           // args: value, pattern [, escape]; negated
        IsNull,         // args: value; negated
        Between,        // args: value, low, high; negated
        InList,         // args: value, items...; negated
        InSelect,       // args: value; detail: select; negated
        Exists,         // detail: select; negated
        Subquery,       // detail: select
        Case,           // args: [operand], when, then, when, then, ..., [else]; hasOperand, hasElse
        Function,       // function; written: its name; args; distinct
        Convert         // detail: type; args: value [, style]
    };
    enum Op : quint8 { NoOp, Add, Subtract, Multiply, Divide, Modulo, Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual, And, Or };

    Kind kind = Null;
    Op op = NoOp;
    BuiltinFunction function = BuiltinFunction::Unknown;
    bool negated = false;
    bool distinct = false;
    bool hasOperand = false;
    bool hasElse = false;
    quint16 depth = 1; // of the tree below, for the limit on chains
    int slot = -1;     // a literal bound as the batch's literal number `slot` (see BatchShape)
    Span written;      // where it starts (all of a column's name), for error texts and its value
    std::vector<Expr> args;
    std::unique_ptr<ExprDetail> detail;
};
using ExprPtr = std::unique_ptr<Expr>;

// An operator as SQL writes it: "+", "<>", "AND".
const QString &operatorText(Expr::Op op);
// A known function's name in lower case; empty for Unknown.
const QString &functionName(BuiltinFunction function);
BuiltinFunction builtinFunction(QStringView name);

// What a node says, read where it is written in `text` (the batch, or the
// DEFAULT text it was parsed from).
// A literal's or variable's value: digits as written, a string without its
// quotes and with its doubled quotes undone, @name.
QString valueText(const Expr &e, const QString &text);
// A Column's or Star's name as written: [db, schema, table, column] in its
// shortest form (a Star's without the column), "db..t" giving an empty part.
QStringList nameParts(const Expr &e, const QString &text);
// A token written at `at` (an alias, a variable) as its value: quotes and
// brackets taken off, doubled marks undone; empty for an empty span.
QString tokenText(Span at, const QString &text);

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
    Expr expr;
    Span alias;    // name of expr AS name / name = expr (see tokenText); none when empty
    Span variable; // @v of @v = expr; none when empty

    bool assigns() const { return variable.length > 0; }
};

struct OrderItem {
    Expr expr;
    bool descending = false;
};

// One SELECT without UNION.
struct SelectCore {
    bool distinct = false;
    ExprPtr top;
    std::vector<SelectItem> items;
    std::vector<TableRefPtr> from;
    ExprPtr where;
    std::vector<Expr> groupBy;
    ExprPtr having;
};

// Cores joined by UNION [ALL], with the ORDER BY of the whole.
struct Select {
    std::vector<SelectCore> cores;
    std::vector<bool> unionAll; // between cores[i] and cores[i+1]
    std::vector<OrderItem> orderBy;
};

// What few kinds of node hold besides their children.
struct ExprDetail {
    std::shared_ptr<Select> select; // InSelect, Exists, Subquery
    SqlType type;                   // Convert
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
    std::vector<std::vector<Expr>> rows;
    std::vector<std::pair<QString, Expr>> assignments; // UPDATE SET column = expr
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
        Expr value;
        bool output = false;
    };
    std::vector<Argument> arguments;

    std::vector<ColumnDefinition> definitions;
    QStringList keyColumns; // PRIMARY KEY (a, b) of CREATE TABLE
    QString indexName;
    bool unique = false;
};

} // namespace tsql
