/*
 * Log-in tests against the in-process server: a correct SCRAM log-in and its welcome, refusal and
 * close for each wrong credential, application name or version, an unknown account's challenge
 * shaped like a real one, requests before an accepted log-in, and malformed frames that close only
 * their own connection. The final test drives the log-in throttle end to end with real timing.
 * Checks on executor().calls confirm that refused and broken peers never reach the executor.
 */
#include "server_fixture.h"
#include "wire/scram.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace wire;

class ServerLoginTest : public ::testing::Test {
protected:
    // Each test gets a fresh server with default limits and policy.
    InProcessServer server;
};

TEST_F(ServerLoginTest, AcceptsTheAccountThenWelcomesWithMessage5000)
{
    RawClient client(server.port());
    EXPECT_TRUE(client.logIn(InProcessServer::kAccount, InProcessServer::kPassword)); // signature checked inside
    const auto welcome = client.receiveMessage<CodedMessage>();
    EXPECT_EQ(welcome.id, 5000);
    EXPECT_FALSE(welcome.text.isEmpty());

    // An execute request gets only a completion frame carrying the request id, with no result
    // frame.
    client.sendMessage(ExecRequest{"update t set a = 1"}, 7);
    const std::optional<Frame> done = client.receive();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->kind, MessageKind::Done); // an execute request gets completion only
    EXPECT_EQ(done->requestId, 7u);
}

TEST_F(ServerLoginTest, RefusesAndClosesOnAnyWrongPart)
{
    struct Case {
        const char *name;
        QString account, password, application, version;
    };
    // Each case differs from a correct log-in in one field; the version is tested both one step
    // lower and empty.
    const QList<Case> cases = {
        {"wrong password", InProcessServer::kAccount, "S3cret", InProcessServer::kApplication, InProcessServer::kVersion},
        {"unknown account", "mallory", InProcessServer::kPassword, InProcessServer::kApplication, InProcessServer::kVersion},
        {"wrong application name", InProcessServer::kAccount, InProcessServer::kPassword, "pelmora_asta", InProcessServer::kVersion},
        {"older version", InProcessServer::kAccount, InProcessServer::kPassword, InProcessServer::kApplication, "1.0.6.14"},
        {"empty version", InProcessServer::kAccount, InProcessServer::kPassword, InProcessServer::kApplication, ""},
    };
    for (const Case &c : cases) {
        // A new connection per case, since each refusal closes the connection.
        RawClient client(server.port());
        EXPECT_FALSE(client.logIn(c.account, c.password, c.application, c.version)) << c.name;
        EXPECT_TRUE(client.closedByServer()) << c.name;
    }
    EXPECT_TRUE(server.executor().calls.isEmpty());
}

TEST_F(ServerLoginTest, AnUnknownAccountGetsAChallengeLikeARealOne)
{
    auto challenge_for = [&](const QString &account) {
        RawClient client(server.port());
        client.sendMessage(LoginStart{account, InProcessServer::kApplication, InProcessServer::kVersion, scram::make_nonce()});
        return client.receiveMessage<Challenge>();
    };
    const Challenge unknown = challenge_for("mallory");
    // The unknown account's salt has the real account's length and the default iteration count, so
    // the challenge does not give away that the account is missing.
    EXPECT_EQ(unknown.salt.size(), server.accounts().find(InProcessServer::kAccount)->salt.size());
    EXPECT_EQ(unknown.iterations, scram::kDefaultIterations);
    // A second connection gets the same salt, so repeated asking shows no difference either.
    EXPECT_EQ(challenge_for("mallory").salt, unknown.salt); // stable, so asking twice reveals nothing
}

TEST_F(ServerLoginTest, ARequestBeforeAnAcceptedLogInIsRefusedAndCloses)
{
    {
        RawClient client(server.port());
        client.sendMessage(OpenRequest{"select * from velmcc_db..user_data"}, 3);
        const auto error = client.receiveMessage<ErrorMessage>();
        EXPECT_FALSE(error.text.isEmpty());
        EXPECT_TRUE(client.closedByServer());
    }
    {
        // Between challenge and proof.
        RawClient client(server.port());
        client.sendMessage(LoginStart{InProcessServer::kAccount, InProcessServer::kApplication, InProcessServer::kVersion,
                                      scram::make_nonce()});
        client.receiveMessage<Challenge>();
        // Even after the challenge, a request before the proof is refused with an error and the
        // connection closes.
        client.sendMessage(ExecRequest{"delete from t"}, 4);
        EXPECT_EQ(client.receive()->kind, MessageKind::Error);
        EXPECT_TRUE(client.closedByServer());
    }
    EXPECT_TRUE(server.executor().calls.isEmpty());
}

TEST_F(ServerLoginTest, ABrokenConnectionIsClosedWhileOthersAreStillServed)
{
    server.executor().reply("select 1", result_of({"x"}, {{QString("1")}}));
    RawClient steady(server.port());
    ASSERT_TRUE(steady.logIn(InProcessServer::kAccount, InProcessServer::kPassword));
    steady.receiveMessage<CodedMessage>();

    PayloadWriter badText;
    // These bytes become the statement body of the undecodable-text case.
    badText.bytes(QByteArray::fromHex("a130"));
    const QByteArray oversized = QByteArray::fromHex("04000001") + QByteArray(16, 'x');
    QByteArray unknownKind = encode_frame(Frame{MessageKind::Open, 1, "x"});
    // Byte 4 of a frame is its kind; it is overwritten with a value the case treats as unknown.
    unknownKind[4] = char(77);
    QByteArray notZlib = encode_frame(Frame{MessageKind::Open, 1, "x"});
    // Everything after the 9-byte header is replaced with 'Z', so the body cannot be inflated.
    notZlib.replace(9, notZlib.size() - 9, QByteArray(notZlib.size() - 9, 'Z'));
    const QByteArray truncatedLogin = encode_frame(Frame{MessageKind::LoginStart, 0, QByteArray::fromHex("00000005616c")});
    const QByteArray badNonce = encode_message(LoginStart{"alice", "Pelmora_asta", "1.0.6.15", "a,b"}, 0);
    const QByteArray undecodableStatement = encode_frame(Frame{MessageKind::Open, 1, badText.data()});
    const QByteArray replyKindFromClient = encode_message(DoneMessage{1, false}, 1);

    struct Case {
        const char *name;
        QByteArray bytes;
        bool afterLogIn;
    };
    const QList<Case> cases = {
        {"oversized frame", oversized, false},
        {"unknown kind", unknownKind, false},
        {"body not zlib", notZlib, false},
        {"truncated log-in start", truncatedLogin, false},
        {"nonce with a comma", badNonce, false},
        {"undecodable statement text", undecodableStatement, true},
        {"oversized frame after log-in", oversized, true},
        {"reply kind sent by a client", replyKindFromClient, true},
    };
    for (const Case &c : cases) {
        RawClient broken(server.port());
        // These cases log in and take the welcome first, so the fault reaches an authenticated
        // session.
        if (c.afterLogIn) {
            ASSERT_TRUE(broken.logIn(InProcessServer::kAccount, InProcessServer::kPassword));
            broken.receiveMessage<CodedMessage>();
        }
        broken.send(c.bytes);
        EXPECT_TRUE(broken.closedByServer()) << c.name;

        // After each broken peer is closed, the steady client is still answered on its one
        // connection, a result followed by its completion.
        steady.sendMessage(OpenRequest{"select 1"}, 9);
        const auto result = steady.receiveMessage<ResultMessage>();
        EXPECT_EQ(result.rows.value(0).value(0), QString("1")) << c.name;
        EXPECT_EQ(steady.receive()->kind, MessageKind::Done) << c.name;
    }
    // One executor call per case, all from the steady client, so no broken peer's batch ran.
    EXPECT_EQ(server.executor().calls.size(), cases.size()); // only the steady client's batches ran
}

// The throttle as a peer meets it: wrong guesses slow down, then the account
// pauses, refusing even its right password, which works again after the pause.
TEST(ServerLoginThrottle, GuessesSlowDownThenPauseAndTheRightPasswordWorksAfter)
{
    // One free failure, then a fixed 300 ms delay; after 3 failures the account pauses for 1500
    // ms.
    LoginPolicy policy;
    policy.throttle.freeFailures = 1;
    policy.throttle.firstDelayMs = 300;
    policy.throttle.maxDelayMs = 300;
    policy.throttle.pauseAfter = 3;
    policy.throttle.pauseMs = 1500;
    InProcessServer server({}, policy);
    // Each attempt is timed from connecting to the verdict, so any delay the throttle adds is
    // measured.
    auto attempt = [&](const QString &password, qint64 *tookMs) {
        QElapsedTimer clock;
        clock.start();
        RawClient client(server.port());
        const bool accepted = client.logIn(InProcessServer::kAccount, password);
        *tookMs = clock.elapsed();
        return accepted;
    };
    qint64 took = 0;
    EXPECT_FALSE(attempt("wrong", &took));
    // 250 ms sits below the 300 ms delay, leaving margin for a loaded machine.
    EXPECT_LT(took, 250) << "the first failure is free";
    for (int guess = 2; guess <= 3; ++guess) {
        EXPECT_FALSE(attempt("wrong", &took));
        EXPECT_GE(took, 250) << "guess " << guess << " was not held back";
    }
    QElapsedTimer sincePause;
    sincePause.start();
    EXPECT_FALSE(attempt(InProcessServer::kPassword, &took)) << "the right password got in during the pause";
    // 1700 ms from before the fourth attempt is 200 ms past pauseMs, so the pause has surely
    // ended.
    wait_until([&] { return sincePause.elapsed() > 1700; }, 3000);
    EXPECT_TRUE(attempt(InProcessServer::kPassword, &took)) << "the right password was refused after the pause";
}
