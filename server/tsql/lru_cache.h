#pragma once
#include <QHash>
#include <QString>
#include <functional>
#include <list>

namespace tsql {

// A map of bounded size that forgets the least recently used entry first;
// `dispose` is called for every value it lets go of.
template <typename V>
class LruCache {
public:
    LruCache(size_t capacity, std::function<void(V &)> dispose = {}) : m_capacity(capacity), m_dispose(std::move(dispose)) {}
    ~LruCache() { clear(); }
    LruCache(const LruCache &) = delete;
    LruCache &operator=(const LruCache &) = delete;

    V *find(const QString &key)
    {
        auto it = m_entries.find(key);
        if (it == m_entries.end())
            return nullptr;
        m_order.splice(m_order.end(), m_order, it->second);
        return &it->first;
    }

    V &insert(const QString &key, V value)
    {
        if (m_entries.size() >= qsizetype(m_capacity)) {
            auto oldest = m_entries.find(m_order.front());
            if (m_dispose)
                m_dispose(oldest->first);
            m_entries.erase(oldest);
            m_order.pop_front();
        }
        m_order.push_back(key);
        auto it = m_entries.insert(key, {std::move(value), std::prev(m_order.end())});
        return it->first;
    }

    void clear()
    {
        if (m_dispose) {
            for (auto &entry : m_entries)
                m_dispose(entry.first);
        }
        m_entries.clear();
        m_order.clear();
    }

private:
    size_t m_capacity;
    std::function<void(V &)> m_dispose;
    std::list<QString> m_order;
    QHash<QString, std::pair<V, std::list<QString>::iterator>> m_entries;
};

} // namespace tsql
