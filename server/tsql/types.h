#pragma once
#include <QString>

namespace tsql {

// A T-SQL data type as far as the interpreter distinguishes them.
struct SqlType {
    enum Kind {
        Null,     // an untyped NULL literal
        Int,      // 32-bit integer
        Float,    // float, real, and numeric literals
        Text,     // char, varchar, text
        DateTime, // datetime, held as "yyyy-mm-dd hh:mm:ss.zzz"
        Bool      // a search condition
    };
    Kind kind = Null;
    int length = -1;    // text: bytes of code page 950, -1 for max/text
    bool fixed = false; // char(n): padded with spaces

    static SqlType null() { return {Null}; }
    static SqlType integer() { return {Int}; }
    static SqlType floating() { return {Float}; }
    static SqlType text(int length = -1, bool fixed = false) { return {Text, length, fixed}; }
    static SqlType dateTime() { return {DateTime}; }
    static SqlType boolean() { return {Bool}; }

    bool isNumeric() const { return kind == Int || kind == Float; }
    // SQL Server's name of the type, for error texts ("int", "varchar").
    QString name() const;
    // The type as written in a declaration, e.g. "varchar(12)"; what the catalog stores.
    QString declaration() const;
};

// Reads a declared type ("int", "varchar(10)", "char", "text", "datetime",
// "float"...). fromConvert: a length left out means 30, as in CONVERT and CAST;
// elsewhere it means 1. Throws BatchError for an unknown type.
SqlType parseType(const QString &name, int length, bool lengthIsMax, bool fromConvert);

// The type of higher precedence, the one both sides convert to.
SqlType dominantType(const SqlType &a, const SqlType &b);

} // namespace tsql
