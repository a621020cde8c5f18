#pragma once
#include <QString>
#include <stdexcept>

// Raised by a request the server answered with an error; what() is
// "[ASTA SERVER ERROR]" followed by the server's text (UTF-8).
class ServerError : public std::runtime_error {
public:
    explicit ServerError(const QString &serverText);
    const QString &serverText() const { return m_serverText; }
    QString message() const; // the whole message as shown to the user
private:
    QString m_serverText;
};

// Raised by a request that cannot be sent or answered: connection closed,
// dropped, or a text that code page 950 cannot hold.
class ConnectionError : public std::runtime_error {
public:
    explicit ConnectionError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Raised when a data set is used in a way it cannot serve: a field that the
// result does not have, or a value read as a number that is not one.
class DataSetError : public std::runtime_error {
public:
    explicit DataSetError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};
