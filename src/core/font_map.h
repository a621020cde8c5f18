#pragma once
#include <QFont>
#include <QString>

// The windows ask for Windows fonts (標楷體, 細明體, 新細明體, Arial Black)
// that Linux does not have. This is the one table that maps a requested family
// to an installed one of the same look (Noto CJK TC, a heavy sans).
// Unknown families are passed through as they are.
QFont mapped_font(const QString &requested_family, int point_size = -1);
