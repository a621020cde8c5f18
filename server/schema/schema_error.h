#pragma once
#include <QString>
#include <stdexcept>

// The data directory cannot be set up or seeded as asked; text() says why
// and what to do.
class SchemaError : public std::runtime_error {
public:
    explicit SchemaError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};
