#pragma once
#include <QString>
#include <optional>
#include <stdexcept>

// A typed text that should have been a number; the message is the one users
// know from the conversion routines ("'abc' is not a valid integer value").
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The full-width digits "０" to "９" become "0" to "9"; every other character
// (the full-width point and minus sign too) stays.
QString half_width_digits(const QString &text);

// A 32-bit whole number in decimal with an optional sign; spaces around it are
// allowed. Throws ConversionError otherwise, also when out of range.
int str_to_int(const QString &text);

// A decimal number with "." as point and an optional exponent; spaces around
// it are allowed. Throws ConversionError for anything else, NaN and infinities.
double str_to_float(const QString &text);

// Credits as typed: full-width digits allowed, then digits with at most one
// point (spaces around them allowed; no sign or exponent). Empty when not so.
std::optional<double> credit_value(const QString &typed);
