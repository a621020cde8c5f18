#pragma once
#include <QString>

class Tf_kestrova;

// The current unit (rule year, unit code, class code) as a condition on the
// columns of one table alias ("a." or empty).
QString unit_condition(const Tf_kestrova &window, const QString &alias = {});
