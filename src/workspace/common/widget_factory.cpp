#include "workspace/common/widget_factory.h"
#include "widgets/color_button.h"

#include <QLabel>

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

void set_blue_text(QWidget *field)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, Qt::blue);
    field->setPalette(palette);
}
