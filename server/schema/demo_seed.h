#pragma once

class TsqlEngine;

// Loads the demo seed (units, staff and roles, configuration, curriculum rows
// and key counters) in one transaction, so either every row is there or none.
// Only databases without any row are seeded: a missing table or a table that
// already holds rows stops it with SchemaError before anything is written.
// Errors of the engine arrive as BatchError.
void load_demo_seed(TsqlEngine &engine);
