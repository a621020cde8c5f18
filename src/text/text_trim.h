#pragma once
#include <QString>

// Trimming of the space character only (U+0020). Tabs, line breaks and the
// full-width space "　" are kept: a typed value may rely on them.
QString RTrim(const QString &text);   // without trailing spaces
QString LTrim(const QString &text);   // without leading spaces
QString AllTrim(const QString &text); // both ends
