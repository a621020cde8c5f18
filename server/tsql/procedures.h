#pragma once
#include "server/tsql/ast.h"
#include "server/tsql/types.h"
#include "server/tsql/value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tsql {

class StoreConnection;

struct ProcedureParameter {
    QString name;
    SqlType type;
    bool output = false;
};

// A stored procedure the server provides natively.
struct Procedure {
    enum Id { UniqueKey, RoleQuery };
    Id id;
    QString database;
    QString name;
    std::vector<ProcedureParameter> parameters;
};

struct ProcedureOutcome {
    bool hasResultSet = false;
    QStringList columns;
    QList<QList<std::optional<QString>>> rows;
    std::vector<Value> outputs; // one per parameter (NULL for inputs)
};

// ACADEMIC..pGetUniqueKey and VELMCC_DB..velm_role_query; nullptr otherwise.
const Procedure *findProcedure(const ObjectName &name);

// Runs a procedure with its arguments converted to the parameter types.
ProcedureOutcome callProcedure(StoreConnection &store, const Procedure &procedure, const std::vector<Value> &arguments);

} // namespace tsql
