#pragma once
#include <QWidget>

class QLabel;
class TColorButton;
class Tf_kestrova;

// The top panel p_get, shown after the log-in: the log-out button and the
// type letter of the chosen class. The main window connects the log-out.
class TopPanel : public QWidget {
    Q_OBJECT
public:
    TopPanel(Tf_kestrova &owner, QWidget *parent);

    Tf_kestrova &f_kestrova;

    TColorButton *ColorButton13; // "登出系統"
    QLabel *lab_d_type;          // the class type letter ("B", "G", ...)
};
