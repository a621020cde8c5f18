#pragma once
#include <QDialog>

class TDM;
class Tf_kestrova;

// The subject picker: one instance from start-up to exit, hidden until the
// subject editor shows it as a modal dialog.
class TForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm1(Tf_kestrova &owner);

    Tf_kestrova &f_kestrova;
    TDM &DM;
};
