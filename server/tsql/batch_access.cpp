/*
 * Classifies a batch as reading or writing. Statements are pulled from a StatementReader one at a
 * time, and a recursive check is applied to each.
 */
#include "server/tsql/batch_access.h"

#include "server/tsql/parser.h"
#include "server/tsql/procedures.h"

namespace tsql {

namespace {

bool writes(const Statement &s)
{
    switch (s.kind) {
    case Statement::Query:
    case Statement::Declare:
    case Statement::SetVariable:
    case Statement::SetOption:
    case Statement::Return:
        return false;
    case Statement::If:
    case Statement::Block:
        // IF and block statements write when any nested statement writes. Null entries in the body
        // are skipped.
        for (const StatementPtr &inner : s.body) {
            if (inner && writes(*inner))
                return true;
        }
        return false;
    case Statement::Exec: {
        const Procedure *procedure = findProcedure(s.procedure);
        // An EXEC reads only when its name resolves to a known procedure whose id is RoleQuery.
        return !procedure || procedure->id != Procedure::RoleQuery;
    }
    case Statement::Insert:
    case Statement::Update:
    case Statement::Delete:
    case Statement::BeginTran:
    case Statement::CommitTran:
    case Statement::RollbackTran:
    case Statement::CreateTable:
    case Statement::CreateIndex:
        return true;
    }
    // A kind outside the listed cases counts as writing.
    return true;
}

} // namespace

BatchAccess accessOf(const QString &batch)
{
    try {
        StatementReader reader(batch);
        while (const StatementPtr s = reader.next()) {
            if (writes(*s))
                return BatchAccess::Writes;
        }
        return BatchAccess::Reads;
    } catch (const BatchError &) {
        return BatchAccess::Writes;
    }
}

} // namespace tsql
