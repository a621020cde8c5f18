#include "server/request_turns.h"
#include "server/session.h"

#include <QTimer>
#include <algorithm>

void RequestTurns::ask(Session *session)
{
    if (std::find(m_waiting.begin(), m_waiting.end(), session) == m_waiting.end())
        m_waiting.push_back(session);
    if (!m_scheduled) {
        m_scheduled = true;
        QTimer::singleShot(0, this, &RequestTurns::runNext);
    }
}

void RequestTurns::forget(Session *session)
{
    m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), session), m_waiting.end());
}

void RequestTurns::runNext()
{
    m_scheduled = false;
    if (m_waiting.empty())
        return;
    Session *session = m_waiting.front();
    m_waiting.pop_front();
    if (session->runOneRequest())
        m_waiting.push_back(session);
    if (!m_waiting.empty() && !m_scheduled) {
        m_scheduled = true;
        QTimer::singleShot(0, this, &RequestTurns::runNext);
    }
}
