#pragma once
// Padded statements against a running kestrova-server: sessions that each
// send several 60 MiB statements at once (a comment padded out, about
// 270 KiB on the wire), while another client sends a small statement after
// another. The pressure tests check its memory figure, the request-memory
// benchmark reports its figures.
#include <QString>
#include <QStringList>

struct PaddedStatementsRun {
    qint64 growthKib = 0;    // the server's resident peak over what it held idle
    double smallMostMs = 0;  // the small statement's longest round trip meanwhile
    double smallMedianMs = 0;
    int answered = 0;        // padded statements answered, in order
    double allMs = 0;        // from the first padded statement sent to the last answered
    QStringList failures;    // what went wrong in a padded session
};

// `sessions` log in as account / password and send `each` padded statements
// at once, then read their replies; meanwhile the small statement runs (as
// an open request) on a connection logged in before.
PaddedStatementsRun run_padded_statements(quint16 port, qint64 serverPid, const QString &account, const QString &password,
                                          int sessions, int each, const QString &smallStatement);
