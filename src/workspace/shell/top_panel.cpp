/*
 * Builds the top panel: a log-out button and an empty type label in one row, followed by a
 * stretch. The window connects the button, and the unit load fills the label.
 */
#include "workspace/shell/top_panel.h"
#include "widgets/color_button.h"

#include <QHBoxLayout>
#include <QLabel>

TopPanel::TopPanel(Tf_kestrova &owner, QWidget *parent) : QWidget(parent), f_kestrova(owner)
{
    setObjectName(QStringLiteral("top_panel"));

    ColorButton13 = new TColorButton(QStringLiteral("登出系統"), this);
    ColorButton13->setObjectName(QStringLiteral("ColorButton13"));

    lab_d_type = new QLabel(this);
    lab_d_type->setObjectName(QStringLiteral("lab_d_type"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(ColorButton13);
    row->addWidget(lab_d_type);
    row->addStretch(1);
}
