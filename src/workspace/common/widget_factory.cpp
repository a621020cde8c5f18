/*
 * Builds the widgets the workspace pages share: coloured buttons with blue captions, the five
 * record-editor buttons, blue labels and lists, button bars and grids of captioned fields. Widgets
 * are created with the parent passed in, so Qt's parent ownership deletes them. make_bar's layout
 * has no parent until the caller installs it.
 */
#include "workspace/common/widget_factory.h"
#include "widgets/color_button.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

TColorButton *make_button(const QString &name, const QString &caption, const QColor &color, QWidget *parent)
{
    auto *button = new TColorButton(caption, parent);
    button->setObjectName(name);
    button->SetColor(color);
    button->SetFontColor(Qt::blue);
    return button;
}

EditButtons make_edit_buttons(const QString &prefix, QWidget *parent)
{
    // Brace initialisation fills EditButtons in field order, so this list must stay in the order
    // add, upd, del, sure, cls.
    return {
        make_button(prefix + QStringLiteral("add"), QStringLiteral("新增&A"), face::yellow, parent),
        make_button(prefix + QStringLiteral("upd"), QStringLiteral("修改&U"), face::yellow, parent),
        make_button(prefix + QStringLiteral("del"), QStringLiteral("刪除&D"), face::yellow, parent),
        make_button(prefix + QStringLiteral("sure"), QStringLiteral("確定&S"), face::money_green, parent),
        make_button(prefix + QStringLiteral("cls"), QStringLiteral("取消&C"), face::money_green, parent),
    };
}

QLabel *make_label(const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    QPalette palette = label->palette();
    // WindowText is the role QLabel draws its text with.
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    return label;
}

QListWidget *make_group_list(const QString &name, QGroupBox *box)
{
    auto *list = make_field<QListWidget>(name, box);
    set_blue_text(list);
    // Giving the box as the layout's parent installs the layout on the box, so the list fills it.
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(list);
    return list;
}

void set_blue_text(QWidget *field)
{
    QPalette palette = field->palette();
    // Only the Text role changes; backgrounds and other roles keep the widget's palette.
    palette.setColor(QPalette::Text, Qt::blue);
    field->setPalette(palette);
}

QHBoxLayout *make_bar(const QList<QWidget *> &widgets)
{
    auto *bar = new QHBoxLayout;
    for (QWidget *widget : widgets)
        bar->addWidget(widget);
    bar->addStretch(1);
    return bar;
}

void place_fields(QGridLayout *grid, const QList<FieldPlace> &places, QWidget *parent)
{
    for (const FieldPlace &place : places) {
        // Example: a place with caption "Name" at row 0, col 1, span 2 puts the label at (0, 0)
        // and the field across columns 1 and 2.
        if (!place.field) {
            grid->addWidget(make_label(place.caption, parent), place.row, place.col, 1, place.span);
            continue;
        }
        if (!place.caption.isEmpty())
            grid->addWidget(make_label(place.caption, parent), place.row, place.col - 1, place.caption_alignment);
        grid->addWidget(place.field, place.row, place.col, 1, place.span);
    }
}
