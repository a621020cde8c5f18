#pragma once
#include "server/tsql/types.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

struct sqlite3_stmt;
struct sqlite3_value;

namespace tsql {

// A value as SQLite holds it: NULL, integer, real or text (UTF-8). Dates are
// texts "yyyy-mm-dd hh:mm:ss.zzz", which sort as dates.
struct Value {
    enum Kind { Null, Int, Float, Text };
    Kind kind = Null;
    qint64 i = 0;
    double f = 0;
    QByteArray text;

    static Value null() { return {}; }
    static Value integer(qint64 v) { Value x; x.kind = Int; x.i = v; return x; }
    static Value floating(double v) { Value x; x.kind = Float; x.f = v; return x; }
    static Value fromText(const QString &v) { Value x; x.kind = Text; x.text = v.toUtf8(); return x; }
    static Value fromUtf8(QByteArray v) { Value x; x.kind = Text; x.text = std::move(v); return x; }
    static Value fromSqlite(sqlite3_value *v);
    static Value fromColumn(sqlite3_stmt *statement, int column);

    bool isNull() const { return kind == Null; }
    void bind(sqlite3_stmt *statement, int index) const;
    // The value as it travels: integers in decimal, floats in their shortest
    // form, texts as they are; nullopt for NULL.
    std::optional<QString> display() const;
};

// A result column's value as it travels (see Value::display), read directly.
std::optional<QString> columnDisplay(sqlite3_stmt *statement, int column);

// Conversions with SQL Server's rules and error texts (BatchError).
namespace convert {

Value toInt(const Value &v);
Value toFloat(const Value &v);
Value toText(const Value &v);
Value toDateTime(const Value &v);
// Fits a text into n bytes of code page 950 without splitting a character;
// char(n) pads with spaces. strict: refuse to cut anything but spaces
// ("String or binary data would be truncated.") as a column does.
Value fitText(const Value &v, int length, bool fixed, bool strict);
// Any value to a declared type: what assigning to a variable (strict false)
// or a column (strict true) does.
Value toType(const Value &v, const SqlType &type, bool strict);
// Whether a value converts to a type as a variable takes it, without an error.
bool converts(const Value &v, const SqlType &type);
// 32-bit range check of an integer result.
Value checkInt(const Value &v);

// A date as CONVERT writes it with a style (0, 1, 11, 12, 20, 21, 23, 101,
// 108, 111, 112, 120, 121, ...). Throws for an unknown style.
QString dateTimeText(const QString &normalized, int style);
QString normalizedDateTime(const QDateTime &value);
// datetime + days (a fraction moves the time of day): SQL Server's overflow
// error when the result leaves 1753-01-01 ... 9999-12-31.
QString addDays(const QString &dateTime, double days);

// Bytes a text takes in code page 950: one per ASCII character, two otherwise.
int cp950Length(const QString &text);

} // namespace convert

} // namespace tsql
