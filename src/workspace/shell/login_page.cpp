/*
 * Builds the log-in tab's fields and buttons and runs the log-in. A confirm click, or Enter in the
 * code field, checks the picture code and the typed texts, sets up the client connection, connects
 * with the account and password, and then runs the admission steps in order: client version,
 * planning year, person, office flag and planning control. Each step writes its part of the
 * window's session through set_session. Only when every step passes does the window open its
 * workspace; any refusal or thrown error closes the connection again and draws a new picture.
 */
#include "workspace/shell/login_page.h"
#include "core/dialogs.h"
#include "core/input_screen.h"
#include "text/number_text.h"
#include "core/settings.h"
#include "statements/shell_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "text/text_trim.h"
#include "widgets/color_button.h"
#include "widgets/sgm_captcha.h"
#include "workspace/common/widget_factory.h"
#include "workspace/shell/f_kestrova.h"

#include <QGridLayout>
#include <QScopeGuard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {


// Role names compared with role_name in read_office_flag: the first two set is_office to "true",
// the third sets it to "false".
const QString office_role = QStringLiteral("課務組");
const QString programmer_role = QStringLiteral("程式設計員");
const QString staff_role = QStringLiteral("課務系統使用人員");

TColorButton *login_button(const QString &objectName, const QString &caption, QWidget *parent)
{
    auto *button = new TColorButton(caption, parent);
    button->setObjectName(objectName);
    button->SetColor(face::green);
    button->SetFontColor(face::yellow);
    return button;
}

QLineEdit *login_field(const QString &objectName, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    return field;
}

void show_message(const QString &text)
{
    Dialogs::instance().notice(text);
}

} // namespace

// Widgets are built first, then laid out, then connected: lay_out and connect_handlers both need
// the widgets that build_fields creates.
LoginPage::LoginPage(Tf_kestrova &owner, QWidget *parent) : QWidget(parent), f_kestrova(owner), DM(owner.DM)
{
    setObjectName(QStringLiteral("login_page"));
    build_fields();
    lay_out();
    connect_handlers();
}

void LoginPage::build_fields()
{
    e_account = login_field(QStringLiteral("e_account"), this);
    // settings::mail_domain is shown once, beside the account field, and never read again.
    lab_mail_domain = new QLabel(QString::fromUtf8(settings::mail_domain), this);
    lab_mail_domain->setObjectName(QStringLiteral("lab_mail_domain"));
    e_pwd = login_field(QStringLiteral("e_pwd"), this);
    e_pwd->setEchoMode(QLineEdit::Password);
    // A "*" for every character rather than the style's own bullet.
    e_pwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    edVerifyCode = login_field(QStringLiteral("edVerifyCode"), this);

    Captchar = new TSGMCaptcha(this);
    Captchar->setObjectName(QStringLiteral("Captchar"));
    Captchar->setFixedSize(140, 50);

    ColorButton9 = login_button(QStringLiteral("ColorButton9"), QStringLiteral("確定&S"), this);
    ColorButton10 = login_button(QStringLiteral("ColorButton10"), QStringLiteral("取消&C"), this);
    tbNewCaptchar = new QPushButton(QStringLiteral("重新產生"), this);
    tbNewCaptchar->setObjectName(QStringLiteral("tbNewCaptchar"));
}

void LoginPage::lay_out()
{
    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Email帳號"), this), 0, 0);
    form->addWidget(e_account, 0, 1);
    form->addWidget(lab_mail_domain, 0, 2);
    form->addWidget(new QLabel(QStringLiteral("Email密碼"), this), 1, 0);
    form->addWidget(e_pwd, 1, 1);
    form->addWidget(Captchar, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("驗證碼"), this), 3, 0);
    form->addWidget(edVerifyCode, 3, 1);
    form->addWidget(tbNewCaptchar, 3, 2);
    form->setColumnMinimumWidth(1, 200);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ColorButton9);
    buttons->addWidget(ColorButton10);
    buttons->addStretch(1);

    auto *box = new QVBoxLayout;
    box->addLayout(form);
    box->addSpacing(12);
    box->addLayout(buttons);

    // The form sits in the middle cell of a 3×3 grid. Row stretches 1 and 2 put a third of the
    // spare height above it and two thirds below, and equal column stretches centre it across.
    auto *centred = new QGridLayout(this);
    centred->addLayout(box, 1, 1);
    centred->setRowStretch(0, 1);
    centred->setRowStretch(2, 2);
    centred->setColumnStretch(0, 1);
    centred->setColumnStretch(2, 1);

    // Tab goes account, password, code, confirm, cancel, new picture; the picture itself stays out
    // of the chain.
    QWidget::setTabOrder(e_account, e_pwd);
    QWidget::setTabOrder(e_pwd, edVerifyCode);
    QWidget::setTabOrder(edVerifyCode, ColorButton9);
    QWidget::setTabOrder(ColorButton9, ColorButton10);
    QWidget::setTabOrder(ColorButton10, tbNewCaptchar);
}

void LoginPage::connect_handlers()
{
    connect_guarded(ColorButton9, &QAbstractButton::clicked, this, &LoginPage::ColorButton9Click);
    // Enter after typing the picture code logs in, as 確定 does.
    connect_guarded(edVerifyCode, &QLineEdit::returnPressed, this, &LoginPage::ColorButton9Click);
    // Cancel runs the window's own handler, not one of this page.
    connect_guarded(ColorButton10, &QAbstractButton::clicked, &f_kestrova, &Tf_kestrova::ColorButton10Click);
    connect_guarded(tbNewCaptchar, &QAbstractButton::clicked, this, &LoginPage::tbNewCaptcharClick);
}

void LoginPage::tbNewCaptcharClick()
{
    // Only a new picture: the typed code stays, unlike a refused log-in, which also empties it.
    Captchar->Generate();
}

void LoginPage::ColorButton9Click()
{
    // Every refused attempt, a failing query included, draws a new picture,
    // so one code never serves repeated password guesses.
    bool admitted = false;
    // The guard runs on every exit from this method, returns and exceptions alike, and does
    // nothing once admitted is true. So a wrong code, an empty field, a failed connect or a
    // refused person all empty the code field and draw a new picture.
    const auto renew_unless_admitted = qScopeGuard([&] {
        if (!admitted) {
            edVerifyCode->clear();
            Captchar->Generate();
        }
    });
    // The code is checked before anything else, so no other test or server call runs with a wrong
    // code.
    if (!Captchar->Check(edVerifyCode->text())) {
        show_message(QStringLiteral("驗證碼有誤"));
        edVerifyCode->setFocus();
        return;
    }
    // When check_sql_word is true for either text, the log-in stops with sql_alert_msg before the
    // connection is set up.
    if (DM.check_sql_word(e_account->text()) || DM.check_sql_word(e_pwd->text())) {
        show_message(sql_alert_msg);
        return;
    }

    // The client connection is given its version, address, port and name before connect_server
    // uses it.
    DM.dcom1->SetApplicationVersion(QString::fromUtf8(app_version));
    DM.dcom1->SetAddress(DM.server_address());
    DM.dcom1->SetPort(DM.server_port());
    DM.dcom1->SetApplicationName(QString::fromUtf8(application_name));
    f_kestrova.setWindowTitle(QStringLiteral("[正式版]Pelmora_asta"));

    // Not trimmed: a text of spaces is not empty.
    if (e_account->text().isEmpty()) {
        show_message(QStringLiteral("請填寫『帳號』"));
        return;
    }
    if (e_pwd->text().isEmpty()) {
        show_message(QStringLiteral("請填寫『密碼』"));
        return;
    }

    // From here on a connection may be open; every refusal below closes it again.
    if (!DM.connect_server(e_account->text(), e_pwd->text())) {
        show_message(QStringLiteral("帳號、密碼錯誤或網路斷線!!"));
        return;
    }

    // A person the log-in does not admit keeps no open session, also when a
    // query fails on the way.
    try {
        admitted = admit_person();
    } catch (...) {
        // The connection is closed before rethrowing, and the guard above still renews the picture
        // because admitted stays false.
        DM.dcom1->SetActive(false);
        throw;
    }
    if (!admitted) {
        DM.dcom1->SetActive(false);
        return;
    }
    // Reached only with admitted true, so the guard leaves the code and the picture as they are.
    show_workspace();
}

bool LoginPage::admit_person()
{
    // The order matters: read_office_flag queries by the user_ident that read_person stores. A
    // false step ends the chain at once, so an outdated client, for example, reads no person.
    if (!client_version_current())
        return false;
    read_planning_year();
    if (!read_person())
        return false;
    read_office_flag();
    read_planning_control();
    return true;
}

void LoginPage::open_config_item(const QString &item_name)
{
    // Every configuration item is read into DM.q_tmp, which the next query overwrites, so each
    // caller reads its value straight after opening.
    open_query(DM.q_tmp, config_item_statement(item_name));
}

// A missing item reads as the empty text, and so as an outdated client.
bool LoginPage::client_version_current()
{
    open_config_item(QStringLiteral("一般學程課規程式版本"));
    const QString required = field_text(DM.q_tmp, "ITEM_VALUE");
    // Both sides are trimmed before comparing, so a stored version with trailing spaces still
    // matches.
    if (AllTrim(required) == AllTrim(QString::fromUtf8(app_version)))
        return true;
    show_message(QStringLiteral("版本更新為『") + required + QStringLiteral("』，請重新下載新版本!!"));
    return false;
}

void LoginPage::read_planning_year()
{
    open_config_item(QStringLiteral("學程課規規劃學年"));
    WorkContext::Session session = f_kestrova.context().session();
    // The value is read as an integer and stored in the session before the year selector is filled
    // from it. It stays in the session even when read_person then refuses the person.
    session.plan_year = DM.q_tmp.FieldByName(QStringLiteral("ITEM_VALUE")).AsInteger();
    f_kestrova.set_session(session);
    f_kestrova.fill_rule_years(session.plan_year);
}

bool LoginPage::read_person()
{
    open_query(DM.q_tmp, person_statement(e_account->text()));
    // No row for the account means refusal. A row with p_status "0" is refused too; any other
    // status passes.
    if (DM.q_tmp.RecordCount() == 0) {
        show_message(QStringLiteral("人事資料無此帳號，請確認!!"));
        return false;
    }
    if (field_text(DM.q_tmp, "p_status") == QLatin1String("0")) {
        show_message(QStringLiteral("已離職，未授權使用!!"));
        return false;
    }
    WorkContext::Session session = f_kestrova.context().session();
    session.user_ident = field_text(DM.q_tmp, "ident");
    session.user_cname = field_text(DM.q_tmp, "p_cname");
    // login_account is taken from the field as typed, not from the query.
    session.login_account = e_account->text();
    f_kestrova.set_session(session);
    return true;
}

// The roles come in the order they apply: the last one decides.
void LoginPage::read_office_flag()
{
    WorkContext::Session session = f_kestrova.context().session();
    // The flag is first emptied in the window, so a person with no role rows keeps no flag from an
    // earlier log-in.
    session.is_office.clear();
    f_kestrova.set_session(session);
    open_query(DM.q_tmp, roles_statement(session.user_ident));
    // Each row overwrites the flag, so only the last row counts. Rows office then staff end with
    // "false"; staff then an unknown role end with an empty flag.
    for (int row = 0; row < DM.q_tmp.RecordCount(); ++row) {
        const QString role = field_text(DM.q_tmp, "role_name");
        if (role == office_role || role == programmer_role)
            session.is_office = QStringLiteral("true");
        else if (role == staff_role)
            session.is_office = QStringLiteral("false");
        else
            session.is_office.clear();
        DM.q_tmp.Next();
    }
    f_kestrova.set_session(session);
}

void LoginPage::read_planning_control()
{
    open_config_item(QStringLiteral("學程課規規劃控制"));
    WorkContext::Session session = f_kestrova.context().session();
    // The value is trimmed, so a stored " OFF " still equals the "OFF" that decide_rights tests
    // for.
    session.plan_control = AllTrim(field_text(DM.q_tmp, "ITEM_VALUE"));
    f_kestrova.set_session(session);
}

// The work tabs stay hidden: the tree is empty until a year is queried
// (unless the window returns to work a lost connection interrupted).
void LoginPage::show_workspace()
{
    f_kestrova.open_workspace();
}

void LoginPage::start_afresh()
{
    // The account stays for the next attempt; only the password and the code are emptied before a
    // new picture is drawn.
    e_pwd->clear();
    edVerifyCode->clear();
    tbNewCaptcharClick();
}
