#pragma once
#include <QStringList>

class TsqlEngine;

struct SchemaInstallReport {
    QStringList created;        // tables made by this run
    QStringList existing;       // tables found in place, rows untouched
    QStringList indexesCreated; // indexes made by this run, on new or existing tables
    QStringList heldBack;       // unique indexes not made, each with the rows that share a key
};

// Creates every table and index of the three databases that is missing and
// keeps the ones in place with their rows, so it can run on a new or an
// existing data directory any number of times. An existing table that lacks
// columns of the current layout stops it with SchemaError naming them
// (nothing is dropped, no index is added). A unique index whose key an
// existing table already holds twice is not made (heldBack says which rows);
// the rows stay, and a later run makes it once they are put right.
// Errors of the engine arrive as BatchError.
SchemaInstallReport install_schema(TsqlEngine &engine);
