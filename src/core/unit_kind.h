#pragma once
#include <QString>

// The kinds of the current unit, as the log-in state keeps them.
namespace unit_kind {
inline const QString college = QStringLiteral("院");
inline const QString department = QStringLiteral("系");
} // namespace unit_kind
