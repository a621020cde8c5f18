/*
 * Collects statements, each paired with the data set it runs on, while the caller's compose
 * function runs, then executes them in the order they were added. compose clears any earlier batch
 * first. A ConversionError thrown partway empties the batch again, so a later send runs nothing.
 */
#include "workspace/common/whole_write.h"
#include "core/dialogs.h"
#include "text/number_text.h"
#include "core/statement.h"

#include <QThread>

bool WholeWrite::compose(const std::function<void(WholeWrite &)> &compose)
{
    m_statements.clear();
    try {
        compose(*this);
        return true;
    } catch (const ConversionError &) {
        m_statements.clear();
        Dialogs::instance().notice(msg_unreadable);
        return false;
    }
}

void WholeWrite::add(ClientDataSet &data_set, const QString &statement)
{
    m_statements.append({&data_set, statement});
}

void WholeWrite::send(std::chrono::milliseconds pause_after_each) const
{
    for (const Statement &statement : m_statements) {
        exec_statement(*statement.data_set, statement.text);
        // A zero or negative pause skips the sleep; QThread::msleep blocks the calling thread.
        if (pause_after_each.count() > 0)
            QThread::msleep(static_cast<unsigned long>(pause_after_each.count()));
    }
}
