#pragma once
#include <QLoggingCategory>

// Connection events of the server (one line each, to stderr); never a
// password or a proof.
Q_DECLARE_LOGGING_CATEGORY(lcServer)
