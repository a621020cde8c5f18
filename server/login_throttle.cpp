/*
 * Keeps one failure track per account and one per peer address in a single hash. rule runs when a
 * proof arrives: it decides when the verdict may go out and reserves the next slot on both tracks.
 * record runs as the verdict goes out and raises or clears the counts.
 */
#include "server/login_throttle.h"

#include <algorithm>

namespace {
constexpr qsizetype kMaxTracks = 20000; // memory stays bounded whatever names and addresses peers use
} // namespace

LoginThrottle::Limits LoginThrottle::limitsFor(bool address) const
{
    const int factor = address ? m_settings.addressFactor : 1;
    return {m_settings.freeFailures * factor, m_settings.pauseAfter * factor};
}

qint64 LoginThrottle::delayAfter(int failures, const Limits &limits) const
{
    if (failures < limits.freeFailures)
        return 0;
    // The doubling is capped at 20 steps so the shift stays bounded. With the defaults (3 free,
    // 500 ms first, 8000 ms most), failures 3 to 7 give 500, 1000, 2000, 4000 and 8000 ms.
    const int doublings = std::min(failures - limits.freeFailures, 20);
    return std::min<qint64>(m_settings.maxDelayMs, qint64(m_settings.firstDelayMs) << doublings);
}

LoginThrottle::Track &LoginThrottle::track(const QString &key)
{
    return m_tracks[key];
}

LoginThrottle::Ruling LoginThrottle::rule(const QString &account, const QString &address, qint64 nowMs)
{
    forgetOldTracks(nowMs);
    Track &byAccount = track(QStringLiteral("a:") + account);
    Track &byAddress = track(QStringLiteral("p:") + address);
    Ruling ruling;
    // The verdict waits for the later of both tracks' reserved slots. If that is more than
    // maxDelayMs away, too many attempts are already queued, so this one is refused at once.
    ruling.notBeforeMs = std::max({nowMs, byAccount.nextVerdictMs, byAddress.nextVerdictMs});
    if (byAccount.pausedUntilMs > nowMs || byAddress.pausedUntilMs > nowMs || ruling.notBeforeMs - nowMs > m_settings.maxDelayMs) {
        ruling.refuse = true;
        ruling.notBeforeMs = nowMs;
        return ruling;
    }
    // Each attempt moves its tracks' next slot on by their current delay, so attempts on other
    // connections line up behind it.
    byAccount.nextVerdictMs = ruling.notBeforeMs + delayAfter(byAccount.failures, limitsFor(false));
    byAddress.nextVerdictMs = ruling.notBeforeMs + delayAfter(byAddress.failures, limitsFor(true));
    return ruling;
}

void LoginThrottle::record(const QString &account, const QString &address, bool passwordRight, qint64 verdictMs)
{
    const QString accountKey = QStringLiteral("a:") + account;
    const QString addressKey = QStringLiteral("p:") + address;
    if (passwordRight) {
        m_tracks.remove(accountKey);
        m_tracks.remove(addressKey);
        return;
    }
    for (const bool isAddress : {false, true}) {
        Track &t = track(isAddress ? addressKey : accountKey);
        const Limits limits = limitsFor(isAddress);
        ++t.failures;
        t.lastFailureMs = verdictMs;
        t.nextVerdictMs = std::max(t.nextVerdictMs, verdictMs + delayAfter(t.failures, limits));
        // With the defaults an account pauses at its 10th failure and an address at its 50th, each
        // for 300,000 ms.
        if (t.failures >= limits.pauseAfter) {
            // After the pause the count starts again, the delays with it.
            t.pausedUntilMs = verdictMs + m_settings.pauseMs;
            t.failures = 0;
            t.nextVerdictMs = t.pausedUntilMs;
        }
    }
}

void LoginThrottle::forgetOldTracks(qint64 nowMs)
{
    if (m_tracks.size() < kMaxTracks)
        return;
    // A track whose last failure and pause are long past no longer slows anything.
    const qint64 horizon = nowMs - m_settings.maxDelayMs;
    for (auto it = m_tracks.begin(); it != m_tracks.end();) {
        if (it->pausedUntilMs < nowMs && it->nextVerdictMs < nowMs && it->lastFailureMs < horizon)
            it = m_tracks.erase(it);
        else
            ++it;
    }
    // Still full of fresh tracks: the oldest failures go first.
    while (m_tracks.size() >= kMaxTracks) {
        auto oldest = std::min_element(m_tracks.begin(), m_tracks.end(),
                                       [](const Track &a, const Track &b) { return a.lastFailureMs < b.lastFailureMs; });
        m_tracks.erase(oldest);
    }
}
