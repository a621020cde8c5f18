/*
 * Tests the SCRAM helpers against the RFC 7677 test vector and some of their properties. On the
 * client side, salted_password feeds client_proof over auth_message, which also yields the server
 * signature to expect. On the server side, derive_credentials keeps only storedKey and serverKey;
 * verify_client_proof checks a proof with them and server_signature produces the signature the
 * client expects.
 */
#include "wire/scram.h"

#include <gtest/gtest.h>

namespace scram = wire::scram;

namespace {

// RFC 7677, section 3.
const QByteArray kClientNonce = "rOprNGfwEbeRWgbNEkqO";
// The combined nonce is the client nonce followed by the server's part.
const QByteArray kNonce = "rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0";
const QByteArray kSalt = QByteArray::fromBase64("W22ZaJ0SNY7soEsUEjb6gQ==");

QByteArray rfc_auth_message()
{
    return scram::auth_message("user", kClientNonce, kNonce, kSalt, 4096);
}

} // namespace

TEST(Scram, MatchesTheRfc7677TestVector)
{
    // The auth message is the client's first message, the server's first message and the client's
    // final message without its proof, joined by commas.
    EXPECT_EQ(rfc_auth_message(),
              "n=user,r=rOprNGfwEbeRWgbNEkqO,"
              "r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,s=W22ZaJ0SNY7soEsUEjb6gQ==,i=4096,"
              "c=biws,r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0");
    const scram::ClientProof proof = scram::client_proof(scram::salted_password("pencil", kSalt, 4096), rfc_auth_message());
    EXPECT_EQ(proof.proof.toBase64(), "dHzbZapWIk4jUhN+Ute9ytag9zjfMHgsqmmiz7AndVQ=");
    EXPECT_EQ(proof.expectedServerSignature.toBase64(), "6rriTRBi23WpRR/wtup+mMhUZUn/dB5nLTJRsjl95G4=");

    const scram::StoredCredentials stored = scram::derive_credentials("pencil", kSalt, 4096);
    EXPECT_TRUE(scram::verify_client_proof(stored, rfc_auth_message(), proof.proof));
    // The server reaches the same signature from its stored serverKey alone.
    EXPECT_EQ(scram::server_signature(stored.serverKey, rfc_auth_message()), proof.expectedServerSignature);
}

TEST(Scram, RefusesWrongProofs)
{
    const scram::StoredCredentials stored = scram::derive_credentials("pencil", kSalt, 4096);
    const QByteArray good = scram::client_proof(scram::salted_password("pencil", kSalt, 4096), rfc_auth_message()).proof;
    QByteArray flipped = good;
    // The proof is 32 bytes, and its last byte gets one bit flipped.
    flipped[31] = char(flipped.at(31) ^ 1);
    const QByteArray otherMessage = scram::auth_message("user", kClientNonce, kNonce + "x", kSalt, 4096);
    EXPECT_FALSE(scram::verify_client_proof(stored, rfc_auth_message(), flipped));
    EXPECT_FALSE(scram::verify_client_proof(stored, rfc_auth_message(), good.left(31)));
    EXPECT_FALSE(scram::verify_client_proof(stored, rfc_auth_message(), QByteArray()));
    EXPECT_FALSE(scram::verify_client_proof(stored, otherMessage, good)); // a replay on another nonce
    // A password differing only in case gives a proof that must fail.
    EXPECT_FALSE(scram::verify_client_proof(
        stored, rfc_auth_message(),
        scram::client_proof(scram::salted_password("Pencil", kSalt, 4096), rfc_auth_message()).proof));
}

TEST(Scram, StoredKeysDoNotContainThePassword)
{
    const scram::StoredCredentials stored = scram::derive_credentials("pencil", kSalt, 4096);
    EXPECT_EQ(stored.storedKey.size(), 32);
    EXPECT_EQ(stored.serverKey.size(), 32);
    EXPECT_FALSE(stored.storedKey.contains("pencil"));
    // A fresh salt with the same password must give a different storedKey.
    EXPECT_NE(scram::derive_credentials("pencil", scram::make_salt(), 4096).storedKey, stored.storedKey);
}

TEST(Scram, EscapesAccountNamesAndChecksNonces)
{
    // In the account name ',' becomes =2C and '=' becomes =3D, so the fields of the auth message
    // stay apart.
    EXPECT_TRUE(scram::auth_message("a,b=c", "n", "nn", "s", 1).startsWith("n=a=2Cb=3Dc,r=n,"));
    const QByteArray nonce = scram::make_nonce();
    EXPECT_TRUE(scram::is_valid_nonce(nonce));
    EXPECT_NE(nonce, scram::make_nonce());
    // Refused are empty, a comma, a space, a control byte, non-ASCII UTF-8, and 257 plain letters,
    // which fail on length alone.
    for (const QByteArray &bad : {QByteArray(), QByteArray("a,b"), QByteArray("a b"), QByteArray("\x01"),
                                  QByteArray("\xe5\xad\xb8"), QByteArray(257, 'a')})
        EXPECT_FALSE(scram::is_valid_nonce(bad)) << bad.toHex().constData();
}
