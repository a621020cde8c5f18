#pragma once
#include <QString>

class QWidget;

// Shown by every caller whose screen finds a forbidden token; the caller then
// stops without sending anything.
inline const QString sql_alert_msg = QStringLiteral("中斷執行!輸入資料有安全疑慮!!");

// True when the text, with its spaces removed and A-Z lowered, holds one of the
// forbidden SQL words or symbols. The screen comes on top of the quoted
// literals every statement uses; it is no replacement for them.
bool check_sql_word(const QString &text);

// True when any edit field of the panel (line edits, masked edits, memos and
// rich edits, also inside nested containers, shown or hidden, read-only or not)
// holds a forbidden token. Combo boxes, spin boxes, lists and grids are not
// edit fields of the panel, although some carry a line edit inside.
bool check_input_panel(const QWidget *panel);
