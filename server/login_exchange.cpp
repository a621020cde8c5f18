/*
 * Runs one log-in in two steps that must come in order. challenge keeps the client's start, looks
 * the account up and answers with a nonce, salt and iteration count; verdict then checks the proof
 * against that kept state. Each path records why it refused, for the log.
 */
#include "server/login_exchange.h"

#include <QMessageAuthenticationCode>

namespace scram = wire::scram;

LoginExchange::LoginExchange(const AccountStore &accounts, const LoginPolicy &policy, const QByteArray &decoySecret)
    : m_accounts(accounts), m_policy(policy), m_decoySecret(decoySecret)
{
}

wire::Challenge LoginExchange::challenge(const wire::LoginStart &start)
{
    if (!scram::is_valid_nonce(start.clientNonce))
        throw wire::WireError(QStringLiteral("the log-in nonce is not printable"));
    m_start = start;
    // A lookup that throws is handled like an unknown account: a decoy challenge still goes out,
    // and the store's message becomes the refusal.
    try {
        m_credentials = m_accounts.find(start.account);
        if (!m_credentials)
            m_refusal = QStringLiteral("unknown account");
    } catch (const AccountError &e) {
        m_credentials.reset();
        m_refusal = e.message();
    }

    // The server's nonce extends the client's, so the proof must echo both.
    m_challenge.nonce = start.clientNonce + scram::make_nonce();
    if (m_credentials) {
        m_challenge.salt = m_credentials->salt;
        m_challenge.iterations = m_credentials->iterations;
    } else {
        // An HMAC of the name under the decoy secret gives the same 16-byte salt for that name on
        // every attempt, as a stored salt would.
        m_challenge.salt = QMessageAuthenticationCode::hash(start.account.toUtf8(), m_decoySecret, QCryptographicHash::Sha256).left(16);
        m_challenge.iterations = scram::kDefaultIterations;
    }
    return m_challenge;
}

wire::Verdict LoginExchange::verdict(const wire::Proof &proof)
{
    wire::Verdict verdict;
    if (!m_credentials)
        return verdict; // m_refusal already says why
    const QByteArray authMessage = scram::auth_message(m_start.account, m_start.clientNonce, m_challenge.nonce,
                                                       m_challenge.salt, m_challenge.iterations);
    // The proof must carry this challenge's nonce and match the auth message rebuilt from the same
    // start and challenge.
    m_passwordRight = proof.nonce == m_challenge.nonce && scram::verify_client_proof(*m_credentials, authMessage, proof.clientProof);
    if (!m_passwordRight)
        m_refusal = QStringLiteral("wrong password");
    else if (m_start.applicationName != m_policy.applicationName)
        m_refusal = QStringLiteral("application name '%1' is not accepted").arg(m_start.applicationName);
    else if (m_start.applicationVersion != m_policy.acceptedVersion)
        m_refusal = QStringLiteral("application version '%1' is not accepted").arg(m_start.applicationVersion);
    else {
        verdict.accepted = true;
        verdict.serverSignature = scram::server_signature(m_credentials->serverKey, authMessage);
    }
    return verdict;
}

wire::Verdict LoginExchange::refusal(const QString &why)
{
    m_passwordRight = false;
    m_refusal = why;
    return wire::Verdict{};
}
