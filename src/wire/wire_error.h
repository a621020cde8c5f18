#pragma once
#include <QString>
#include <stdexcept>

namespace wire {

// A frame or message that breaks the protocol: the connection that sent it
// is closed.
class WireError : public std::runtime_error {
public:
    explicit WireError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// A text that code page 950 cannot carry (either direction); nothing is sent.
class TextEncodingError : public WireError {
public:
    using WireError::WireError;
};

// A message larger than a frame may be; nothing is sent.
class MessageTooLarge : public WireError {
public:
    using WireError::WireError;
};

} // namespace wire
