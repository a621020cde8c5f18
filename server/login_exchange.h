#pragma once
#include "server/account_store.h"
#include "server/login_throttle.h"
#include "wire/messages.h"

#include <QString>

// What the server accepts besides a valid account and password.
struct LoginPolicy {
    QString applicationName = QStringLiteral("Pelmora_asta");
    QString acceptedVersion = QStringLiteral("1.0.6.15");
    QString welcomeText = QStringLiteral("Welcome to the Kestrova server.");
    LoginThrottleSettings throttle;
};

// The coded message pushed after an accepted log-in.
constexpr qint32 kWelcomeMessageId = 5000;

// The server half of one SCRAM-SHA-256 log-in: challenge, then verdict.
// An unknown account gets a challenge that looks like a real one (a salt
// derived from the name), so a refusal does not reveal which accounts exist.
class LoginExchange {
public:
    LoginExchange(const AccountStore &accounts, const LoginPolicy &policy, const QByteArray &decoySecret);

    wire::Challenge challenge(const wire::LoginStart &start); // throws WireError on a malformed nonce
    wire::Verdict verdict(const wire::Proof &proof);
    // A refusal without looking at the proof (the throttle's).
    wire::Verdict refusal(const QString &why);

    // Whether the last verdict found the account and its password right
    // (a wrong application name or version refuses all the same).
    bool passwordRight() const { return m_passwordRight; }
    const QString &account() const { return m_start.account; }
    const QString &refusal() const { return m_refusal; } // why the last verdict refused (for the log)

private:
    const AccountStore &m_accounts;
    const LoginPolicy &m_policy;
    QByteArray m_decoySecret;
    wire::LoginStart m_start;
    std::optional<wire::scram::StoredCredentials> m_credentials;
    wire::Challenge m_challenge;
    QString m_refusal;
    bool m_passwordRight = false;
};
