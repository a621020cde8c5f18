#pragma once
#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

// N or M of a rule as typed: a whole number, spaces around it allowed; a text
// that is none raises the conversion error. A negative count is refused with
// a notice naming the field ("選M") and gives nothing.
std::optional<int> rule_count(const QString &typed, const QString &caption);

// A short blue field for N, M or credits.
QLineEdit *make_count_field(const QString &name, QWidget *parent);

// A program rule as its users read it: 三選二, 十選三, 零選零.
QString chinese_n_choose_m(int n, int m);
