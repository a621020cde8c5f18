#pragma once
#include <QString>

// The code of a list or combo item that reads code, ":", name: the part
// before the first ":"; empty when the text holds no ":".
QString item_code(const QString &item);
