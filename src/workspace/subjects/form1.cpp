/*
 * Builds the subject picker as a frameless, modal dialog of fixed size 619 by 453, owned by the
 * main window.
 */
#include "workspace/subjects/form1.h"
#include "workspace/shell/f_kestrova.h"

TForm1::TForm1(Tf_kestrova &owner)
    : QDialog(&owner, Qt::Dialog | Qt::FramelessWindowHint), f_kestrova(owner), DM(owner.DM)
{
    setObjectName(QStringLiteral("Form1"));
    setModal(true);
    setFixedSize(619, 453);
}
