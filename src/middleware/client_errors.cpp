/*
 * Builds the three exceptions: ServerError puts a fixed bracketed prefix before the server's text
 * in both what() and message(), while the other two carry their message unchanged.
 */
#include "middleware/client_errors.h"

namespace {
const QString kServerErrorPrefix = QStringLiteral("[ASTA SERVER ERROR]");
}

ServerError::ServerError(const QString &serverText)
    : std::runtime_error((kServerErrorPrefix + serverText).toStdString()), m_serverText(serverText)
{
}

QString ServerError::message() const
{
    return kServerErrorPrefix + m_serverText;
}

ConnectionError::ConnectionError(const QString &message) : std::runtime_error(message.toStdString())
{
}

DataSetError::DataSetError(const QString &message) : std::runtime_error(message.toStdString())
{
}
