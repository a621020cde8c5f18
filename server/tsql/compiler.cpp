#include "server/tsql/compiler.h"

#include "server/batch_executor.h"
#include "server/tsql/batch_shape.h"
#include "server/tsql/catalog.h"
#include "server/tsql/errors.h"
#include "server/tsql/parser.h"
#include "server/tsql/procedures.h"
#include "server/tsql/statement_compiler.h"

#include <QSet>
#include <functional>

namespace tsql {

namespace {

using compile::StatementCompiler;
using compile::UnknownObject;

class BatchCompiler {
public:
    BatchCompiler(const Catalog &catalog, bool admin, CompiledBatch &batch, const CompileOptions &options)
        : m_catalog(catalog), m_admin(admin), m_batch(batch), m_options(options)
    {
    }

    std::vector<Instruction> compileList(const std::vector<StatementPtr> &statements)
    {
        std::vector<Instruction> list;
        for (const StatementPtr &s : statements)
            list.push_back(compile(*s));
        return list;
    }

    const QSet<int> &fixedSlots() const { return m_fixedSlots; }

private:
    const Catalog &m_catalog;
    bool m_admin;
    CompiledBatch &m_batch;
    CompileOptions m_options;

    QSet<int> m_fixedSlots; // slots whose literal values the compiled batch depends on

    // One statement, compiled with the rewrites of its queries, or as written
    // where anything in it is fallible: a rewrite evaluates what it moves on
    // rows the statement as written may never reach, and skips rows it does
    // reach, so a conversion could fail where the statement gives rows, or
    // the reverse.
    CompiledQuery compiled(const std::function<CompiledQuery(StatementCompiler &)> &compile)
    {
        StatementCompiler rewriting(m_catalog, m_batch.variables, m_admin, m_fixedSlots, m_options);
        CompiledQuery query = compile(rewriting);
        if (!rewriting.rewrote())
            return query;
        if (!rewriting.fallible()) {
            rewriting.fixConvertedLiterals();
            return query;
        }
        StatementCompiler asWritten(m_catalog, m_batch.variables, m_admin, m_fixedSlots, CompileOptions::withoutRewrites());
        return compile(asWritten);
    }

    const SqlType &variableType(const QString &name)
    {
        const auto it = m_batch.variables.constFind(name.toLower());
        if (it == m_batch.variables.constEnd())
            throw BatchError(undeclaredVariable(name));
        return it.value();
    }

    Instruction compile(const Statement &s)
    {
        Instruction in;
        try {
            compileInto(s, in);
        } catch (const UnknownObject &e) {
            in.deferredError = e.text();
        }
        return in;
    }

    void compileInto(const Statement &s, Instruction &in)
    {
        switch (s.kind) {
        case Statement::Query: {
            bool assigns = false;
            bool retrieves = false;
            for (const SelectCore &core : s.select->cores) {
                for (const SelectItem &item : core.items)
                    (item.variable.isEmpty() ? retrieves : assigns) = true;
            }
            if (assigns && retrieves)
                throw BatchError(assignmentMixed());
            in.kind = assigns ? Instruction::Assign : Instruction::Query;
            if (assigns) {
                for (const SelectItem &item : s.select->cores[0].items) {
                    in.targets << item.variable.toLower();
                    in.targetTypes.push_back(variableType(item.variable));
                }
            }
            in.query = compiled([&](StatementCompiler &c) { return c.query(*s.select); });
            return;
        }
        case Statement::Insert:
        case Statement::Update:
        case Statement::Delete: {
            in.kind = Instruction::Dml;
            in.insert = s.kind == Statement::Insert;
            const TableInfo *t = m_catalog.find(s.table);
            if (!t)
                throw UnknownObject(invalidObject(s.table.written));
            in.table = t;
            in.query = compiled([&](StatementCompiler &c) {
                return s.kind == Statement::Insert ? c.insert(s, *t) : s.kind == Statement::Update ? c.update(s, *t) : c.remove(s, *t);
            });
            return;
        }
        case Statement::Declare: {
            // DECLARE a, b = x: one instruction per variable, in order.
            in.kind = Instruction::Block;
            for (const Statement::VariableDeclaration &v : s.variables) {
                const QString name = v.name.toLower();
                if (m_batch.variables.contains(name))
                    throw BatchError(variableRedeclared(v.name));
                Instruction declare;
                declare.kind = Instruction::Declare;
                declare.targets << name;
                declare.targetTypes.push_back(v.type);
                declare.setsRowCount = false;
                in.body.push_back(std::move(declare));
                if (v.initial) {
                    Instruction assign;
                    assign.kind = Instruction::Assign;
                    assign.query = compiled([&](StatementCompiler &c) { return c.scalars({v.initial.get()}); });
                    m_batch.variables.insert(name, v.type);
                    assign.targets << name;
                    assign.targetTypes.push_back(v.type);
                    assign.setsRowCount = false;
                    in.body.push_back(std::move(assign));
                }
                m_batch.variables.insert(name, v.type);
            }
            return;
        }
        case Statement::SetVariable:
            in.kind = Instruction::Assign;
            in.targets << s.variable.toLower();
            in.targetTypes.push_back(variableType(s.variable));
            in.query = compiled([&](StatementCompiler &c) { return c.scalars({s.value.get()}); });
            return;
        case Statement::SetOption:
            in.kind = Instruction::Nothing;
            return;
        case Statement::If:
            in.kind = Instruction::If;
            in.query = compiled([&](StatementCompiler &c) { return c.conditionQuery(*s.condition); });
            in.body = compileList(s.body);
            return;
        case Statement::Block:
            in.kind = Instruction::Block;
            in.body = compileList(s.body);
            return;
        case Statement::BeginTran:
            in.kind = Instruction::BeginTran;
            return;
        case Statement::CommitTran:
            in.kind = Instruction::CommitTran;
            return;
        case Statement::RollbackTran:
            in.kind = Instruction::RollbackTran;
            return;
        case Statement::Return:
            in.kind = Instruction::Return;
            return;
        case Statement::Exec:
            compileExec(s, in);
            return;
        case Statement::CreateTable:
        case Statement::CreateIndex: {
            const bool table = s.kind == Statement::CreateTable;
            if (!m_admin) {
                const QString db = Catalog::databaseNamed(s.table.database);
                throw BatchError(ddlRefused(table ? QStringLiteral("CREATE TABLE") : QStringLiteral("CREATE INDEX"),
                                            db.isEmpty() ? QStringLiteral("velm_dbase") : db));
            }
            in.kind = table ? Instruction::CreateTable : Instruction::CreateIndex;
            in.ddl = &s;
            return;
        }
        }
    }

    void compileExec(const Statement &s, Instruction &in)
    {
        const Procedure *p = findProcedure(s.procedure);
        if (!p)
            throw BatchError(unknownProcedure(s.procedure.written));
        in.kind = Instruction::Exec;
        in.procedure = p;
        const size_t count = p->parameters.size();
        std::vector<const Expr *> values(count, nullptr);
        in.targets = QStringList(qsizetype(count), QString());
        in.targetTypes.resize(count);
        size_t position = 0;
        for (const Statement::Argument &a : s.arguments) {
            size_t index = position++;
            if (!a.parameter.isEmpty()) {
                index = count;
                for (size_t i = 0; i < count; ++i) {
                    if (p->parameters[i].name.compare(a.parameter, Qt::CaseInsensitive) == 0)
                        index = i;
                }
                if (index == count)
                    throw BatchError(QStringLiteral("%1 is not a parameter for procedure %2.").arg(a.parameter, p->name));
            }
            if (index >= count)
                throw BatchError(tooManyArguments(p->name));
            values[index] = a.value.get();
            if (p->parameters[index].output) {
                if (!a.output || a.value->kind != Expr::Variable)
                    throw BatchError(notOutputParameter(p->name, p->parameters[index].name));
                in.targets[qsizetype(index)] = a.value->text.toLower();
                in.targetTypes[index] = variableType(a.value->text);
            }
        }
        for (size_t i = 0; i < count; ++i) {
            if (!values[i])
                throw BatchError(missingArgument(p->name, p->parameters[i].name));
        }
        in.query = compiled([&](StatementCompiler &c) { return c.scalars(values); });
    }
};

} // namespace

std::shared_ptr<CompiledBatch> compileBatch(const QString &batch, const Catalog &catalog, bool admin,
                                            const CompileOptions &options)
{
    auto compiled = std::make_shared<CompiledBatch>();
    compiled->statements = parseBatch(batch);
    BatchCompiler compiler(catalog, admin, *compiled, options);
    compiled->instructions = compiler.compileList(compiled->statements);
    return compiled;
}

std::shared_ptr<CompiledBatch> compileShape(const QString &batch, const QList<Token> &tokens, const BatchShape &shape,
                                            const Catalog &catalog, const CompileOptions &options)
{
    auto compiled = std::make_shared<CompiledBatch>();
    std::vector<bool> slotted;
    compiled->statements = parseBatch(batch, tokens, &shape, &slotted);
    BatchCompiler compiler(catalog, false, *compiled, options);
    compiled->instructions = compiler.compileList(compiled->statements);
    for (size_t i = 0; i < shape.literals.size(); ++i) {
        if (!slotted[i] || compiler.fixedSlots().contains(shape.firstEqual[i]))
            compiled->fixed.emplace_back(int(i), shape.written[i]);
    }
    return compiled;
}

} // namespace tsql
