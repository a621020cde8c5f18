#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class TColorButton;
class TDM;
class TSGMCaptcha;
class Tf_kestrova;

// The content of the log-in tab Tab_login: account, password, picture code,
// and the confirm button that runs the whole log-in.
class LoginPage : public QWidget {
    Q_OBJECT
public:
    LoginPage(Tf_kestrova &owner, QWidget *parent);

    Tf_kestrova &f_kestrova;
    TDM &DM;

    QLineEdit *e_account;         // the e-mail account
    QLabel *lab_mail_domain;      // the organisation's e-mail domain, after the account
    QLineEdit *e_pwd;             // the e-mail password, shown as "*"
    QLineEdit *edVerifyCode;      // the code read from the picture
    TSGMCaptcha *Captchar;
    TColorButton *ColorButton9;   // "確定&S": runs the log-in
    TColorButton *ColorButton10;  // "取消&C": ends the program
    QPushButton *tbNewCaptchar;   // "重新產生"

    void ColorButton9Click();
    void tbNewCaptcharClick();

    // The next log-in starts from an empty password and code and a new picture.
    void start_afresh();

private:
    void build_fields();
    void lay_out();
    void connect_handlers();
    // The steps after the connect; false when one of them stopped the log-in.
    bool admit_person();
    bool client_version_current();
    void read_planning_year();
    bool read_person();
    void read_office_flag();
    void read_planning_control();
    void show_workspace();

    void open_config_item(const QString &item_name);
};
