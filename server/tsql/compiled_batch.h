#pragma once
#include "server/tsql/ast.h"
#include "server/tsql/types.h"
#include "server/tsql/value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace tsql {

struct TableInfo;
struct Procedure;

// How client batches are compiled; the defaults are what the server runs.
// Each rewrite of a query can be turned off, for the checks that compare the
// statement as written with its rewrites: they must give the same rows, and
// never an error where the statement as written gives rows.
struct CompileOptions {
    // Conditions of a query move into its derived tables (condition_pushdown.cpp).
    bool pushConditions = true;
    // A derived table of two joined tables on the right of a LEFT JOIN is
    // joined table by table (derived_join.cpp).
    bool takeApartDerivedJoins = true;

    // Every rewrite off: the statements as written.
    static CompileOptions withoutRewrites() { return {.pushConditions = false, .takeApartDerivedJoins = false}; }
};

// A value bound to a placeholder ?N of emitted SQL when the statement runs.
// A statement may bind tens of thousands: what a parameter binds is held
// apart, each distinct value once.
struct Param {
    enum Kind : quint8 { Constant, Slot, Variable, Now, SystemVariable };
    Kind kind = Constant;
    // Constant: the query's constant; Slot: the batch's literal number;
    // Variable, SystemVariable: the query's name.
    int index = -1;
};

// One SQLite statement and what its placeholders and columns mean.
struct CompiledQuery {
    QString sql;
    std::vector<Param> params;
    std::vector<Value> constants; // the values its parameters bind as they are
    QStringList names;            // the variables and system variables they bind, lower case
    QStringList columnNames;
    std::vector<SqlType> columnTypes;
};

// A statement of the batch, ready to run.
struct Instruction {
    enum Kind {
        Query,        // result set
        Assign,       // SELECT @v = ..., SET @v = ..., DECLARE @v = ...: targets per column
        Declare,      // DECLARE without a value: targets become NULL
        Dml,          // INSERT, UPDATE, DELETE
        If,           // query gives 1 or 0; body[0] then, body[1] else
        Block,
        BeginTran,
        CommitTran,
        RollbackTran,
        Return,
        Exec,         // query gives the argument values; targets: output variable per parameter
        CreateTable,
        CreateIndex,
        Nothing
    };
    Kind kind = Nothing;
    CompiledQuery query;
    QStringList targets;
    std::vector<SqlType> targetTypes;
    bool setsRowCount = true; // SELECT @v = sets @@ROWCOUNT to the rows read; DECLARE does not
    std::vector<Instruction> body;
    QString deferredError; // an object missing at compile time: raised when reached
    const TableInfo *table = nullptr;
    bool insert = false;
    const Procedure *procedure = nullptr;
    const Statement *ddl = nullptr;
};

// A compiled batch. One compiled from a shape serves every batch of that
// shape whose literals listed in `fixed` are written the same (their values
// shaped it) and whose literals listed in `converting` convert to their type
// (a rewrite was kept because they do: see BatchCompiler::compiled).
struct CompiledBatch {
    std::vector<StatementPtr> statements; // of an admin batch, which its DDL instructions point into
    std::vector<Instruction> instructions;
    QHash<QString, SqlType> variables;             // lower-case name -> declared type
    std::vector<std::pair<int, QString>> fixed;    // literal number, as written
    std::vector<std::pair<int, SqlType>> converting; // literal number, the type it is read as

    // Whether it serves a batch of its shape with these literals.
    bool serves(const std::vector<QString> &written, const std::vector<Value> &literals) const;
};

} // namespace tsql
