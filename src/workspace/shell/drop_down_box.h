#pragma once
#include <QComboBox>

// A combo box that reports the opening of its list, which QComboBox has no
// signal for.
class DropDownBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override;

signals:
    void DropDown();
};
