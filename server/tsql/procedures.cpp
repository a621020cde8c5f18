/*
 * Describes the procedures the server runs natively in a fixed table, finds one from a parsed
 * object name, and runs it against a StoreConnection. findProcedure returns a pointer into the
 * static table, so the pointer stays usable for the rest of the program. callProcedure then
 * switches on the procedure's id and fills a ProcedureOutcome, either with output values or with a
 * result set read by a nested query.
 */
#include "server/tsql/procedures.h"

#include "server/batch_executor.h"
#include "server/tsql/catalog.h"
#include "server/tsql/store_connection.h"

namespace tsql {

namespace {

// Built once on first call. Each parameter list fixes the slot order that
// ProcedureOutcome::outputs follows.
const std::vector<Procedure> &procedures()
{
    static const std::vector<Procedure> list = {
        {Procedure::UniqueKey,
         QStringLiteral("academic"),
         QStringLiteral("pGetUniqueKey"),
         {{QStringLiteral("@system"), SqlType::integer(), false},
          {QStringLiteral("@series"), SqlType::integer(), false},
          {QStringLiteral("@count"), SqlType::integer(), false},
          {QStringLiteral("@key"), SqlType::integer(), true}}},
        {Procedure::RoleQuery,
         QStringLiteral("velmcc_db"),
         QStringLiteral("velm_role_query"),
         {{QStringLiteral("@ver_ident"), SqlType::integer(), false},
          {QStringLiteral("@user_ident"), SqlType::integer(), false}}},
    };
    return list;
}

QString integerLiteral(const Value &v)
{
    // Example: a null argument gives NULL and 42 gives 42, so the query text only ever receives
    // digits, a minus sign or the word NULL.
    return v.isNull() ? QStringLiteral("NULL") : QString::number(v.i);
}

} // namespace

const Procedure *findProcedure(const ObjectName &name)
{
    // A schema other than dbo, in any case, rules the name out; an empty schema is accepted.
    if (!name.schema.isEmpty() && name.schema.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
        return nullptr;
    // With no database written, velm_dbase is assumed. The result of Catalog::databaseNamed is
    // compared exactly with the table's database, while the procedure name is matched ignoring
    // case.
    const QString database = Catalog::databaseNamed(name.database.isEmpty() ? QStringLiteral("velm_dbase") : name.database);
    for (const Procedure &p : procedures()) {
        if (p.database == database && p.name.compare(name.name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

ProcedureOutcome callProcedure(StoreConnection &store, const Procedure &procedure, const std::vector<Value> &arguments)
{
    ProcedureOutcome outcome;
    // There is one output slot per parameter, so index 3 below is the @key slot of pGetUniqueKey.
    outcome.outputs.resize(procedure.parameters.size());
    switch (procedure.id) {
    case Procedure::UniqueKey: {
        for (size_t i = 0; i < 3; ++i) {
            // Example: a count of 0, or a null system or series, throws before any key is drawn.
            if (arguments[i].isNull() || (i == 2 && arguments[i].i < 1))
                throw BatchError(QStringLiteral("Procedure pGetUniqueKey needs a system, a series and a count of at least 1."));
        }
        // drawKey takes the system, series and count and yields a key, which goes back through the
        // output parameter.
        const qint64 first = store.drawKey(arguments[0].i, arguments[1].i, arguments[2].i);
        outcome.outputs[3] = convert::checkInt(Value::integer(first));
        break;
    }
    case Procedure::RoleQuery: {
        // The arguments are ints already: written back as numbers they cannot change the query.
        const BatchResult roles = store.runNested(
            QStringLiteral("select r.role_name from velmcc_db..prog_role r "
                           "join velmcc_db..prog_role_member m on m.role_ident = r.ident "
                           "where r.ver_ident = %1 and m.user_ident = %2 order by m.ident")
                .arg(integerLiteral(arguments[0]), integerLiteral(arguments[1])));
        outcome.hasResultSet = true;
        outcome.columns = roles.columns;
        outcome.rows = roles.rows;
        break;
    }
    }
    return outcome;
}

} // namespace tsql
