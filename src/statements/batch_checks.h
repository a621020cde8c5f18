#pragma once
#include <QString>

// The tests after a statement of a batch that carries its own transaction:
// each rolls the batch back and ends it, the first when the statement failed
// or touched other than one row, the second only when it failed. A batch
// that ends so returns no error to the client.
extern const QString batch_row_check;
extern const QString batch_error_check;
