#pragma once
#include <QHash>
#include <QString>

// How failed log-ins slow down further attempts.
struct LoginThrottleSettings {
    int freeFailures = 3;      // failures of one account before its attempts are delayed
    int pauseAfter = 10;       // failures of one account that pause it
    int addressFactor = 5;     // a peer address gets this many times the account's numbers
    int firstDelayMs = 500;    // the first delay; each further failure doubles it
    int maxDelayMs = 8000;     // and no delay grows past this
    int pauseMs = 300000;      // how long a pause refuses every attempt
};

// Failed log-ins per account (as typed, known or not, so nothing tells which
// accounts exist) and per peer address. Past the free failures every verdict
// waits a growing delay after the one before it, whatever connection it
// comes on; past the pause count every attempt is refused, unchecked, for
// the pause. An accepted log-in clears its account and address.
class LoginThrottle {
public:
    explicit LoginThrottle(const LoginThrottleSettings &settings = {}) : m_settings(settings) {}

    struct Ruling {
        bool refuse = false;   // paused, or more attempts waiting than a delay allows: refuse unchecked
        qint64 notBeforeMs = 0; // the verdict goes out no earlier than this
    };
    // An attempt whose proof has come in; reserves its place among the
    // attempts of its account and address.
    Ruling rule(const QString &account, const QString &address, qint64 nowMs);
    // The attempt's outcome, as its verdict goes out at `verdictMs`:
    // `passwordRight` false for a wrong password or an unknown account. An
    // attempt that was refused unchecked is not recorded.
    void record(const QString &account, const QString &address, bool passwordRight, qint64 verdictMs);

private:
    struct Track {
        int failures = 0;
        qint64 lastFailureMs = 0;
        qint64 pausedUntilMs = 0;
        qint64 nextVerdictMs = 0;
    };
    struct Limits {
        int freeFailures;
        int pauseAfter;
    };
    Limits limitsFor(bool address) const;
    qint64 delayAfter(int failures, const Limits &limits) const;
    Track &track(const QString &key);
    void forgetOldTracks(qint64 nowMs);

    LoginThrottleSettings m_settings;
    QHash<QString, Track> m_tracks; // "a:" account or "p:" peer address
};
