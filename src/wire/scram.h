#pragma once
#include <QByteArray>
#include <QString>

// SCRAM-SHA-256 (RFC 5802 flow, RFC 7677 hash): the password never crosses
// the wire and the server keeps only salt, iterations, StoredKey, ServerKey.
namespace wire::scram {

constexpr quint32 kDefaultIterations = 4096;
// A client refuses fewer (a proof made with few iterations is cheap to attack
// offline) and more (a hostile server could stall it).
constexpr quint32 kMinIterations = 4096;
constexpr quint32 kMaxIterations = 1000000;

// What the server stores for one account.
struct StoredCredentials {
    QByteArray salt;
    quint32 iterations = 0;
    QByteArray storedKey;
    QByteArray serverKey;
};

QByteArray salted_password(const QString &password, const QByteArray &salt, quint32 iterations);
StoredCredentials derive_credentials(const QString &password, const QByteArray &salt, quint32 iterations);

// A fresh printable nonce (base64 of random bytes, no commas) and salt.
QByteArray make_nonce();
QByteArray make_salt();

// Nonces must be printable ASCII without commas, so the AuthMessage stays unambiguous.
bool is_valid_nonce(const QByteArray &nonce);

// client-first-message-bare "," server-first-message "," client-final-message-without-proof.
QByteArray auth_message(const QString &account, const QByteArray &clientNonce, const QByteArray &nonce,
                        const QByteArray &salt, quint32 iterations);

// Client side: the proof to send and the server signature to expect.
struct ClientProof {
    QByteArray proof;
    QByteArray expectedServerSignature;
};
ClientProof client_proof(const QByteArray &saltedPassword, const QByteArray &authMessage);

// Server side.
bool verify_client_proof(const StoredCredentials &credentials, const QByteArray &authMessage, const QByteArray &proof);
QByteArray server_signature(const QByteArray &serverKey, const QByteArray &authMessage);

// Compares without an early exit, so timing does not reveal how much matched.
bool equal_in_constant_time(const QByteArray &a, const QByteArray &b);

} // namespace wire::scram
