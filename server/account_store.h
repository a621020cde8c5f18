#pragma once
#include "wire/scram.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

class AccountError : public std::runtime_error {
public:
    explicit AccountError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The server's accounts in accounts.json of the data directory: per name the
// salted SCRAM keys, never a password. The file is read afresh at every
// log-in, so accounts added while the server runs count at once; it is
// written atomically and readable by its owner only.
class AccountStore {
public:
    explicit AccountStore(const QString &dataDir);
    QString filePath() const { return m_path; }

    std::optional<wire::scram::StoredCredentials> find(const QString &name) const; // throws AccountError
    QStringList names() const;                                                     // throws AccountError
    void add(const QString &name, const QString &password);                        // throws AccountError
    void remove(const QString &name);                                              // throws AccountError

private:
    using Accounts = QMap<QString, wire::scram::StoredCredentials>;
    Accounts load() const;
    void save(const Accounts &accounts) const;

    QString m_dataDir;
    QString m_path;
};
