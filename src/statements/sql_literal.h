#pragma once
#include <QString>
#include <QtGlobal>

// The one way a value enters a statement text.

// A quoted T-SQL text literal; every single quote is doubled, nothing else
// changes ("O'Neil" becomes 'O''Neil').
QString sql_text(const QString &text);

// A whole number in decimal.
QString sql_int(qint64 value);

// A rule year as an unquoted whole number; a text that is no whole number
// raises the conversion error before anything is sent.
QString sql_rule_year(const QString &rule_year);

// A number in the shortest text that reads back the same ("20", "2.5");
// an exponent only for magnitudes below 1e-6 or from 1e21 on. NaN and the
// infinities cannot be written and throw std::invalid_argument.
QString sql_number(double value);

// The program's own form for some memo and name texts: every ":" becomes the
// full-width "：". Quotes are left to sql_text, so an apostrophe is doubled
// once in the statement and stored once.
QString escape_sql_text(const QString &text);
