#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A command line that does not fit the command; main prints it with the usage.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// The words after the command name: positional words and options written
// "--name value" or "--name=value".
struct AdminArguments {
    QStringList positional;
    QMap<QString, QString> options;

    static AdminArguments parse(const QStringList &words); // throws UsageError
    QString required(const QString &option) const;         // throws UsageError
    QString optional(const QString &option, const QString &fallback = {}) const;
    QString dataDir() const { return required(QStringLiteral("data")); }
    // Refuses options the command does not know, so a typo is not ignored.
    void allowOnly(const QStringList &known) const; // throws UsageError
};
