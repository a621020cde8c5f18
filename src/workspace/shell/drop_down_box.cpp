/*
 * Emits DropDown before QComboBox opens the list, so directly connected slots run first.
 */
#include "workspace/shell/drop_down_box.h"

void DropDownBox::showPopup()
{
    emit DropDown();
    QComboBox::showPopup();
}
