/*
 * Both tests end in a line break, so the next statement can follow them directly.
 */
#include "statements/batch_checks.h"

const QString batch_row_check =
    QStringLiteral("IF (@@ERROR<>0) OR (@@ROWCOUNT<>1)\nBEGIN\nROLLBACK TRANSACTION\nRETURN\nEND\n");
const QString batch_error_check = QStringLiteral("IF (@@ERROR<>0)\nBEGIN\nROLLBACK TRANSACTION\nRETURN\nEND\n");
