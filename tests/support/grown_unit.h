#pragma once
#include <QString>

// The demo database's class 數學系學士班 grown `factor` times, in programs
// and in the subjects of a program: its own programs and those it uses
// through rule_college_use, its program subjects with their subjects,
// prerequisites, its subject rules, its groups with their assignments and
// the required uses of its subjects are copied `factor` - 1 times, each copy
// moving its program, subject, rule and group numbers past the previous
// copy's; and each copied subject also joins the demo's program it was
// copied from, with its prerequisites, groups and uses, so every program of
// the demo holds `factor` times its subjects. The unit's one program rule
// lists the copies of the programs it lists as well, so it grows with them.
// Identities are the new rows' own. Other units keep their rows.
namespace grown_unit {

inline constexpr int rule_year = 114;
inline const QString dep_id = QStringLiteral("MA__");
inline const QString depyr_code = QStringLiteral("2100114B0001");
inline constexpr int program_step = 100000; // how far each copy moves a number

// Grows the unit in the data directory of an initialised, demo-seeded store,
// through a connection of its own (an engine may have the files open).
// Throws std::runtime_error with SQLite's text.
void grow(const QString &dataDir, int factor);

} // namespace grown_unit
