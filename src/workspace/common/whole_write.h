#pragma once
#include <QList>
#include <QString>

#include <chrono>
#include <functional>

class ClientDataSet;

// A write that takes several requests composes every statement before it
// sends the first, so that a value that cannot be read (a program id or a
// key that is no number) stops the whole write and nothing is half applied.
class WholeWrite {
public:
    // Runs compose, which adds the statements. A value it cannot read ends
    // it with msg_unreadable and leaves the write empty; false then.
    bool compose(const std::function<void(WholeWrite &)> &compose);

    void add(ClientDataSet &data_set, const QString &statement);
    bool empty() const { return m_statements.isEmpty(); }

    // Executes the statements in the order they were added, with the pause
    // after each; the first error ends it, with the statements before it done.
    void send(std::chrono::milliseconds pause_after_each = std::chrono::milliseconds(0)) const;

private:
    struct Statement {
        ClientDataSet *data_set;
        QString text;
    };
    QList<Statement> m_statements;
};

inline const QString msg_unreadable = QStringLiteral("資料有誤無法辨識，未寫入任何資料，請重新點選後再操作!!");
