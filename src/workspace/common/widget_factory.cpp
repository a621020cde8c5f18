#include "workspace/common/widget_factory.h"
#include "widgets/color_button.h"

#include <QGroupBox>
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

QLabel *make_label(const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    return label;
}

QListWidget *make_group_list(const QString &name, QGroupBox *box)
{
    auto *list = make_field<QListWidget>(name, box);
    set_blue_text(list);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(list);
    return list;
}

void set_blue_text(QWidget *field)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, Qt::blue);
    field->setPalette(palette);
}
