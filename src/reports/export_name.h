#pragma once
#include <QString>

namespace report {

// The name an export proposes, without its suffix: the report's title, the
// rule year, the unit and, for a program's report, the program, joined by
// "_" (列印學程明細_114_數學系學士班_統計學程). Empty parts are left out, and so
// is every character a file name cannot hold (path separators, the
// characters Windows refuses, control characters); the name is cut to fit
// the length a file system allows, never inside a character.
QString export_file_stem(const QString &report_title, const QString &rule_year, const QString &unit,
                         const QString &program = {});

} // namespace report
