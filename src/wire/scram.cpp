/*
 * Computes the SCRAM-SHA-256 values for both sides of a login, using Qt's HMAC, SHA-256 and
 * PBKDF2. The server keeps what derive_credentials returns and checks a proof with
 * verify_client_proof and server_signature. The client salts the password with salted_password and
 * turns it into a proof and an expected server signature with client_proof. Both sides must build
 * the same auth_message from the same account, nonces, salt and iteration count, or neither the
 * proof nor the signature will match.
 */
#include "wire/scram.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace wire::scram {
namespace {

constexpr auto kHash = QCryptographicHash::Sha256;

QByteArray hmac(const QByteArray &key, const QByteArray &message)
{
    return QMessageAuthenticationCode::hash(message, key, kHash);
}

QByteArray exclusive_or(const QByteArray &a, const QByteArray &b)
{
    // b is read at every index of a. Callers pass two SHA-256 outputs, or a proof whose length
    // verify_client_proof has already checked.
    QByteArray out(a.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < a.size(); ++i)
        out[i] = char(a.at(i) ^ b.at(i));
    return out;
}

QByteArray random_bytes(qsizetype count)
{
    QByteArray out(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        out[i] = char(QRandomGenerator::system()->bounded(256));
    return out;
}

// saslname: "=" and "," are escaped.
QByteArray sasl_name(const QString &account)
{
    QByteArray name = account.toUtf8();
    // '=' must be replaced first; doing ',' first would turn its "=2C" into "=3D2C".
    name.replace("=", "=3D");
    name.replace(",", "=2C");
    return name;
}

} // namespace

QByteArray salted_password(const QString &password, const QByteArray &salt, quint32 iterations)
{
    // Normalised like SASLprep's mapping step, so the same password typed in
    // another normalisation form still matches.
    const QByteArray bytes = password.normalized(QString::NormalizationForm_KC).toUtf8();
    // 32 bytes is the SHA-256 output length. The iteration count is cast to int, and
    // kMaxIterations fits.
    return QPasswordDigestor::deriveKeyPbkdf2(kHash, bytes, salt, int(iterations), 32);
}

StoredCredentials derive_credentials(const QString &password, const QByteArray &salt, quint32 iterations)
{
    const QByteArray salted = salted_password(password, salt, iterations);
    StoredCredentials credentials;
    credentials.salt = salt;
    credentials.iterations = iterations;
    // StoredKey is the hash of HMAC(salted, "Client Key"), so the stored record does not contain
    // the client key itself; ServerKey lets the server sign its reply.
    credentials.storedKey = QCryptographicHash::hash(hmac(salted, "Client Key"), kHash);
    credentials.serverKey = hmac(salted, "Server Key");
    return credentials;
}

QByteArray make_nonce()
{
    // 18 random bytes encode to exactly 24 base64 characters with no '=' padding, all inside the
    // range is_valid_nonce accepts.
    return random_bytes(18).toBase64();
}

QByteArray make_salt()
{
    return random_bytes(16);
}

bool is_valid_nonce(const QByteArray &nonce)
{
    // Bytes above 0x7f are negative as char, so the first comparison refuses them too. The comma
    // is refused because it separates the message attributes.
    if (nonce.isEmpty() || nonce.size() > 256)
        return false;
    for (char c : nonce) {
        if (c < 0x21 || c > 0x7e || c == ',')
            return false;
    }
    return true;
}

QByteArray auth_message(const QString &account, const QByteArray &clientNonce, const QByteArray &nonce,
                        const QByteArray &salt, quint32 iterations)
{
    const QByteArray clientFirstBare = "n=" + sasl_name(account) + ",r=" + clientNonce;
    // The salt travels base64-encoded and the iteration count in decimal, e.g. "i=4096".
    const QByteArray serverFirst = "r=" + nonce + ",s=" + salt.toBase64() + ",i=" + QByteArray::number(iterations);
    // "biws" is the base64 of "n,,", the header for no channel binding.
    const QByteArray clientFinalWithoutProof = "c=biws,r=" + nonce;
    return clientFirstBare + ',' + serverFirst + ',' + clientFinalWithoutProof;
}

ClientProof client_proof(const QByteArray &saltedPassword, const QByteArray &authMessage)
{
    const QByteArray clientKey = hmac(saltedPassword, "Client Key");
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, kHash);
    const QByteArray clientSignature = hmac(storedKey, authMessage);
    // Proof = ClientKey XOR HMAC(StoredKey, AuthMessage); the server recovers ClientKey by XOR
    // with the same signature.
    return ClientProof{exclusive_or(clientKey, clientSignature),
                       server_signature(hmac(saltedPassword, "Server Key"), authMessage)};
}

bool verify_client_proof(const StoredCredentials &credentials, const QByteArray &authMessage, const QByteArray &proof)
{
    // A wrong length is refused before exclusive_or, which reads the proof and the signature at
    // every index.
    if (proof.size() != credentials.storedKey.size())
        return false;
    const QByteArray clientSignature = hmac(credentials.storedKey, authMessage);
    const QByteArray clientKey = exclusive_or(proof, clientSignature);
    // Hashing the recovered key and matching StoredKey shows that the client knew ClientKey
    // without the server ever holding it.
    return equal_in_constant_time(QCryptographicHash::hash(clientKey, kHash), credentials.storedKey);
}

QByteArray server_signature(const QByteArray &serverKey, const QByteArray &authMessage)
{
    return hmac(serverKey, authMessage);
}

bool equal_in_constant_time(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Every byte difference is ORed in, so for inputs of equal length the loop always runs to the
    // end; only the length check exits early.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= uchar(a.at(i) ^ b.at(i));
    return difference == 0;
}

} // namespace wire::scram
