#pragma once
#include <QColor>
#include <QString>

class QGroupBox;
class QLabel;
class QListWidget;
class QWidget;
class TColorButton;

// The colours and small widgets every workspace page is built from.
namespace face {
inline const QColor yellow(255, 255, 0);         // edit and reorder buttons
inline const QColor money_green(192, 220, 192);  // 確定 and 取消
inline const QColor green(0, 128, 0);     // grid heading rows, the log-in buttons
} // namespace face

// A coloured button with a blue caption.
TColorButton *make_button(const QString &name, const QString &caption, const QColor &color, QWidget *parent);

// A caption in blue.
QLabel *make_label(const QString &caption, QWidget *parent);

// A widget with the object name the handlers and tests find it by.
template <typename Widget>
Widget *make_field(const QString &name, QWidget *parent)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(name);
    return widget;
}

// A list in blue filling a titled group box.
QListWidget *make_group_list(const QString &name, QGroupBox *box);

// Shows the field's text in blue.
void set_blue_text(QWidget *field);
