#pragma once
#include <QColor>
#include <QList>
#include <QString>

#include <tuple>

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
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

// The five buttons of a record editor, named prefix + "add", "upd", "del",
// "sure" and "cls": 新增&A, 修改&U and 刪除&D in yellow, 確定&S and 取消&C in
// money green.
struct EditButtons {
    TColorButton *add;
    TColorButton *upd;
    TColorButton *del;
    TColorButton *sure;
    TColorButton *cls;
    // The five to take apart into a page's own members:
    // std::tie(add, upd, del, sure, cls) = make_edit_buttons(...).tied().
    std::tuple<TColorButton *, TColorButton *, TColorButton *, TColorButton *, TColorButton *> tied() const
    {
        return {add, upd, del, sure, cls};
    }
};
EditButtons make_edit_buttons(const QString &prefix, QWidget *parent);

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

// Widgets side by side from the left, the room after them left empty.
QHBoxLayout *make_bar(const QList<QWidget *> &widgets);

// One place of an editor's grid of fields: the field from (row, col) over
// span columns, its caption (none when empty) in the column before it. A
// place without a field is its caption alone from (row, col) over span
// columns.
struct FieldPlace {
    QString caption;
    QWidget *field;
    int row;
    int col;
    int span = 1;
    Qt::Alignment caption_alignment = {};
};
// The captions are blue labels made for the parent.
void place_fields(QGridLayout *grid, const QList<FieldPlace> &places, QWidget *parent);
