/*
 * Turns T-SQL batch text into the instructions of a CompiledBatch. A private BatchCompiler pulls
 * statements from a StatementReader and maps each one to an Instruction. It records declared
 * variables in the CompiledBatch it fills and leaves query SQL to StatementCompiler. compileBatch
 * compiles a whole batch; compileShape compiles a batch whose literals are slots and then lists
 * the literals the result depends on; checkBatch only reports errors; StatementByStatement
 * compiles one statement per call. A BatchError stops compilation, while an unknown object is kept
 * on its instruction and raised when that instruction is reached.
 */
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
#include <optional>

namespace tsql {

namespace {

using compile::StatementCompiler;
using compile::UnknownObject;

// Keeps references to the text, the catalog and the batch being filled, which must outlive it. Its
// slot sets accumulate across every statement it compiles.
class BatchCompiler {
public:
    BatchCompiler(const QString &text, const Catalog &catalog, bool admin, CompiledBatch &batch, const CompileOptions &options)
        : m_text(text), m_catalog(catalog), m_admin(admin), m_batch(batch), m_options(options)
    {
    }

    // Every statement as the reader parses it, each let go once compiled (an
    // admin batch keeps them: its DDL instructions point into them); `keep`
    // takes each instruction. After a statement that does not compile the
    // rest is still read: a syntax error anywhere in the batch is what SQL
    // Server reports.
    void compileAll(StatementReader &reader, const std::function<void(Instruction)> &keep)
    {
        // Only the first error is kept; later statements are still read, so a syntax error further
        // on wins, but they are not compiled.
        std::optional<BatchError> failed;
        while (StatementPtr s = reader.next()) {
            if (!failed) {
                try {
                    keep(compile(*s));
                } catch (const BatchError &e) {
                    failed = e;
                }
            }
            // Only the pointer is moved, so the Statement keeps its address and the ddl pointers
            // of admin instructions stay valid.
            if (m_admin)
                m_batch.statements.push_back(std::move(s));
        }
        if (failed)
            throw *failed;
    }

    // The next statement's instruction; false after the last.
    bool compileNext(StatementReader &reader, Instruction &in)
    {
        // Unlike compileAll, an error propagates at once, and the statement is released on return.
        // StatementByStatement compiles non-admin, where DDL is refused, so no instruction keeps a
        // pointer to it.
        const StatementPtr s = reader.next();
        if (!s)
            return false;
        in = compile(*s);
        return true;
    }

    // Nested bodies: an unknown object inside a nested statement is caught by that statement's own
    // compile, so only the inner instruction carries the deferred error.
    std::vector<Instruction> compileList(const std::vector<StatementPtr> &statements)
    {
        std::vector<Instruction> list;
        for (const StatementPtr &s : statements)
            list.push_back(compile(*s));
        return list;
    }

    const QSet<int> &fixedSlots() const { return m_fixedSlots; }
    const QHash<int, SqlType> &convertingSlots() const { return m_convertingSlots; }

private:
    const QString &m_text;
    const Catalog &m_catalog;
    bool m_admin;
    CompiledBatch &m_batch;
    CompileOptions m_options;

    QSet<int> m_fixedSlots; // slots whose literal values the compiled batch depends on
    QHash<int, SqlType> m_convertingSlots; // slots whose literals it relies on converting to the type

    // One statement, compiled with the rewrites of its queries, or as written
    // where anything in it is fallible: a rewrite evaluates what it moves on
    // rows the statement as written may never reach, and skips rows it does
    // reach, so a conversion could fail where the statement gives rows, or
    // the reverse.
    CompiledQuery compiled(const std::function<CompiledQuery(StatementCompiler &)> &compile)
    {
        // The first attempt uses the batch's options, so its rewrites are on unless turned off.
        StatementCompiler rewriting(m_text, m_catalog, m_batch.variables, m_admin, m_fixedSlots, m_options);
        CompiledQuery query = compile(rewriting);
        if (!rewriting.rewrote())
            return query;
        // An infallible rewrite is kept. The slots it relies on converting are recorded, and
        // serves later accepts only literals that still convert.
        if (!rewriting.fallible()) {
            for (const auto &[slot, type] : rewriting.convertedSlots())
                m_convertingSlots.insert(slot, type);
            return query;
        }
        // A fallible rewrite is dropped: the statement is compiled again with every rewrite off,
        // and that result's conversions are not recorded.
        StatementCompiler asWritten(m_text, m_catalog, m_batch.variables, m_admin, m_fixedSlots,
                                    CompileOptions::withoutRewrites());
        return compile(asWritten);
    }

    const SqlType &variableType(const QString &name)
    {
        // Variables are keyed lower-case; one that was never declared throws undeclaredVariable.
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
            // Items of every core (each part of a UNION) are checked, so SELECT @a = 1, 2 throws
            // assignmentMixed.
            for (const SelectCore &core : s.select->cores) {
                for (const SelectItem &item : core.items)
                    (item.assigns() ? assigns : retrieves) = true;
            }
            if (assigns && retrieves)
                throw BatchError(assignmentMixed());
            in.kind = assigns ? Instruction::Assign : Instruction::Query;
            if (assigns) {
                // Targets come from the first core, in column order and lower-cased, each with its
                // declared type.
                for (const SelectItem &item : s.select->cores[0].items) {
                    const QString variable = tokenText(item.variable, m_text);
                    in.targets << variable.toLower();
                    in.targetTypes.push_back(variableType(variable));
                }
            }
            in.query = compiled([&](StatementCompiler &c) { return c.query(*s.select); });
            return;
        }
        case Statement::Insert:
        case Statement::Update:
        case Statement::Delete: {
            // The kind is set before the lookup, so an unknown table gives a Dml instruction with
            // a deferred error and no table.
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
                // Also catches a name repeated within the same DECLARE, since each one is inserted
                // before the next is checked.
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
                    // The initial value is compiled before the name joins the declared variables,
                    // so in DECLARE @a int = @a the right-hand @a is not yet among them.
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
            // The variable must already be declared; the value is compiled as a one-column scalar
            // query.
            in.targets << s.variable.toLower();
            in.targetTypes.push_back(variableType(s.variable));
            in.query = compiled([&](StatementCompiler &c) { return c.scalars({s.value.get()}); });
            return;
        case Statement::SetOption:
            // SET options compile to no work at all.
            in.kind = Instruction::Nothing;
            return;
        case Statement::If:
            in.kind = Instruction::If;
            // The condition is compiled as a query; the body is compiled as a list, with then
            // first and else second.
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
                // The message names the database in its listed spelling, or velm_dbase when the
                // name is empty or unknown: Academic gives academic.
                const QString db = Catalog::databaseNamed(s.table.database);
                throw BatchError(ddlRefused(table ? QStringLiteral("CREATE TABLE") : QStringLiteral("CREATE INDEX"),
                                            db.isEmpty() ? QStringLiteral("velm_dbase") : db));
            }
            in.kind = table ? Instruction::CreateTable : Instruction::CreateIndex;
            // Points into the statement, which an admin batch keeps in m_batch.statements.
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
        // Indexed by parameter; null means not yet given.
        std::vector<const Expr *> values(count, nullptr);
        in.targets = QStringList(qsizetype(count), QString());
        in.targetTypes.resize(count);
        size_t position = 0;
        for (const Statement::Argument &a : s.arguments) {
            // The position advances for every argument, named or not. With parameters (a, b), EXEC
            // p 1, @b = 2 fills a from position 0 and b by name.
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
            // A positional argument beyond the parameter count gives tooManyArguments.
            if (index >= count)
                throw BatchError(tooManyArguments(p->name));
            values[index] = &a.value;
            // An output parameter needs OUTPUT and a variable, whose lower-cased name and declared
            // type become the target at that parameter's index. Other parameters keep an empty
            // target.
            if (p->parameters[index].output) {
                if (!a.output || a.value.kind != Expr::Variable)
                    throw BatchError(notOutputParameter(p->name, p->parameters[index].name));
                const QString variable = valueText(a.value, m_text);
                in.targets[qsizetype(index)] = variable.toLower();
                in.targetTypes[index] = variableType(variable);
            }
        }
        // Every parameter must be given; no default fills a gap.
        for (size_t i = 0; i < count; ++i) {
            if (!values[i])
                throw BatchError(missingArgument(p->name, p->parameters[i].name));
        }
        // One query yields the argument values in parameter order.
        in.query = compiled([&](StatementCompiler &c) { return c.scalars(values); });
    }
};

} // namespace

std::shared_ptr<CompiledBatch> compileBatch(const QString &batch, const Catalog &catalog, bool admin,
                                            const CompileOptions &options)
{
    // Compiled with the caller's admin flag, so only an admin batch may contain DDL; the first
    // error is thrown after the whole batch has been read.
    auto compiled = std::make_shared<CompiledBatch>();
    StatementReader reader(batch);
    BatchCompiler compiler(batch, catalog, admin, *compiled, options);
    compiler.compileAll(reader, [&](Instruction in) { compiled->instructions.push_back(std::move(in)); });
    return compiled;
}

std::shared_ptr<CompiledBatch> compileShape(const QString &batch, const QList<Token> &tokens, const BatchShape &shape,
                                            const Catalog &catalog, const CompileOptions &options)
{
    auto compiled = std::make_shared<CompiledBatch>();
    std::vector<bool> slotted;
    // The reader puts slots in place of literals and sets slotted[i] to whether literal i became
    // one.
    StatementReader reader(batch, tokens, shape, slotted);
    BatchCompiler compiler(batch, catalog, false, *compiled, options);
    compiler.compileAll(reader, [&](Instruction in) { compiled->instructions.push_back(std::move(in)); });
    // Equal literals share the slot of the first, so lookups use firstEqual. For literals 5, 'x',
    // 5, firstEqual is {0, 1, 0}, and if slot 0 is fixed, literals 0 and 2 both enter fixed as
    // "5". A literal left unslotted is fixed as well.
    for (size_t i = 0; i < shape.literals.size(); ++i) {
        if (!slotted[i] || compiler.fixedSlots().contains(shape.firstEqual[i]))
            compiled->fixed.emplace_back(int(i), shape.written[i]);
        else if (const auto converting = compiler.convertingSlots().constFind(shape.firstEqual[i]);
                 converting != compiler.convertingSlots().constEnd())
            compiled->converting.emplace_back(int(i), *converting);
    }
    return compiled;
}

bool CompiledBatch::serves(const std::vector<QString> &written, const std::vector<Value> &literals) const
{
    // Both vectors are indexed by literal number, so they must come from a batch of this shape.
    // Every fixed literal must be written identically, and every converting literal must convert
    // to its recorded type.
    return std::all_of(fixed.begin(), fixed.end(), [&](const auto &f) { return written[size_t(f.first)] == f.second; })
        && std::all_of(converting.begin(), converting.end(),
                       [&](const auto &c) { return convert::converts(literals[size_t(c.first)], c.second); });
}

void checkBatch(const QString &batch, const Catalog &catalog, const CompileOptions &options)
{
    // Holds the variables, so later statements see earlier declarations; the instructions are
    // discarded.
    CompiledBatch declared; // the variables, as compiling declares them
    StatementReader reader(batch);
    BatchCompiler compiler(batch, catalog, false, declared, options);
    compiler.compileAll(reader, [](const Instruction &) {});
}

struct StatementByStatement::Compiling {
    // The members are built in declaration order, so declared exists before the compiler binds to
    // it. The compiler keeps references to batch and catalog, which must outlive this object.
    Compiling(const QString &batch, const Catalog &catalog, const CompileOptions &options)
        : reader(batch), compiler(batch, catalog, false, declared, options)
    {
    }
    CompiledBatch declared;
    StatementReader reader;
    BatchCompiler compiler;
    Instruction current;
};

StatementByStatement::StatementByStatement(const QString &batch, const Catalog &catalog, const CompileOptions &options)
    : m_compiling(std::make_unique<Compiling>(batch, catalog, options))
{
}

StatementByStatement::~StatementByStatement() = default;

const Instruction *StatementByStatement::next()
{
    // The returned pointer refers to current, which the next call overwrites. A compile error
    // throws at once, and nullptr follows the last statement.
    return m_compiling->compiler.compileNext(m_compiling->reader, m_compiling->current) ? &m_compiling->current : nullptr;
}

} // namespace tsql
