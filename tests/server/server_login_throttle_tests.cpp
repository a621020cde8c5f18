// The log-in throttle's arithmetic, on a clock the test moves.
#include "server/login_throttle.h"

#include <gtest/gtest.h>

namespace {

LoginThrottleSettings small_settings()
{
    LoginThrottleSettings s;
    s.freeFailures = 2;
    s.pauseAfter = 5;
    s.addressFactor = 3;
    s.firstDelayMs = 100;
    s.maxDelayMs = 300;
    s.pauseMs = 10000;
    return s;
}

// One attempt at `now`: when its verdict may go out, or -1 when refused unchecked.
qint64 attempt(LoginThrottle &throttle, const QString &account, const QString &address, qint64 now, bool right)
{
    const LoginThrottle::Ruling ruling = throttle.rule(account, address, now);
    if (ruling.refuse)
        return -1;
    throttle.record(account, address, right, ruling.notBeforeMs);
    return ruling.notBeforeMs;
}

TEST(LoginThrottle, FailuresOfAnAccountDelayGrowingThenPauseAndTheRightPasswordWorksAfter)
{
    LoginThrottle throttle(small_settings());
    // Each wrong guess comes as soon as the one before was answered.
    qint64 now = 1000;
    std::vector<qint64> waits;
    for (int guess = 0; guess < 5; ++guess) {
        const qint64 verdictAt = attempt(throttle, "alice", "10.0.0.1", now, false);
        ASSERT_GE(verdictAt, now) << guess;
        waits.push_back(verdictAt - now);
        now = verdictAt;
    }
    EXPECT_EQ(waits, (std::vector<qint64>{0, 0, 100, 200, 300})); // two free, then doubling up to the cap
    // Paused: even the right password is refused, unchecked.
    EXPECT_EQ(attempt(throttle, "alice", "10.0.0.2", now + 9000, true), -1);
    // After the pause the right password is accepted, and clears the count.
    EXPECT_EQ(attempt(throttle, "alice", "10.0.0.2", now + 10001, true), now + 10001);
    EXPECT_EQ(attempt(throttle, "alice", "10.0.0.2", now + 10002, false), now + 10002);
    EXPECT_EQ(attempt(throttle, "alice", "10.0.0.2", now + 10003, false), now + 10003);
}

TEST(LoginThrottle, KnownAndUnknownAccountsAreTreatedAlikeAndOtherAccountsAreNotHeldUp)
{
    LoginThrottle throttle(small_settings());
    for (int guess = 0; guess < 4; ++guess) {
        const qint64 known = attempt(throttle, "alice", "10.0.0.1", 1000 * guess, false);
        const qint64 unknown = attempt(throttle, "nobody-here", "10.0.0.2", 1000 * guess, false);
        EXPECT_EQ(known - 1000 * guess, unknown - 1000 * guess) << guess;
    }
    EXPECT_EQ(attempt(throttle, "bob", "10.0.0.3", 5000, true), 5000);
}

TEST(LoginThrottle, AttemptsAtOnceAreSpacedAndTooManyWaitingAreRefused)
{
    LoginThrottle throttle(small_settings());
    attempt(throttle, "alice", "a", 0, false);
    attempt(throttle, "alice", "b", 0, false);
    // Parallel guesses on fresh connections queue behind each other.
    const LoginThrottle::Ruling first = throttle.rule("alice", "c", 0);
    const LoginThrottle::Ruling second = throttle.rule("alice", "d", 0);
    EXPECT_FALSE(first.refuse);
    EXPECT_FALSE(second.refuse);
    EXPECT_EQ(first.notBeforeMs, 100);
    EXPECT_EQ(second.notBeforeMs, 200);
    // One whose turn would come later than the longest delay is refused at once.
    throttle.rule("alice", "e", 0);
    EXPECT_TRUE(throttle.rule("alice", "f", 0).refuse);
}

TEST(LoginThrottle, AnAddressGetsMoreFailuresThanAnAccountBeforeItsDelays)
{
    LoginThrottle throttle(small_settings());
    // Six accounts guessed once each from one address: the address's free failures.
    for (int account = 0; account < 6; ++account)
        EXPECT_EQ(attempt(throttle, QStringLiteral("user%1").arg(account), "10.9.9.9", 0, false), 0) << account;
    EXPECT_EQ(attempt(throttle, "user6", "10.9.9.9", 0, false), 100);
    EXPECT_EQ(attempt(throttle, "user7", "10.8.8.8", 0, false), 0); // another address is not held up
}

} // namespace
