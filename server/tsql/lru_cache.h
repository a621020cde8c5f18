#pragma once
#include <QHash>
#include <QString>
#include <functional>
#include <limits>
#include <list>

namespace tsql {

// A map of bounded size that forgets the least recently used entry first:
// it holds at most `capacity` entries, and at most `weightLimit` in all of
// what insert() weighs them at (the length of a text an entry keeps, say),
// so that a few large entries cannot keep as much as many small ones.
// `dispose` is called for every value it lets go of.
template <typename V>
class LruCache {
public:
    explicit LruCache(size_t capacity, std::function<void(V &)> dispose = {},
                      size_t weightLimit = std::numeric_limits<size_t>::max())
        : m_capacity(capacity), m_weightLimit(weightLimit), m_dispose(std::move(dispose))
    {
    }
    ~LruCache() { clear(); }
    LruCache(const LruCache &) = delete;
    LruCache &operator=(const LruCache &) = delete;

    V *find(const QString &key)
    {
        auto it = m_entries.find(key);
        if (it == m_entries.end())
            return nullptr;
        m_order.splice(m_order.end(), m_order, it->order);
        return &it->value;
    }

    // An entry heavier than the whole limit is kept alone, until the next.
    V &insert(const QString &key, V value, size_t weight = 0)
    {
        while (!m_entries.isEmpty() && (m_entries.size() >= qsizetype(m_capacity) || m_weight + weight > m_weightLimit))
            forgetOldest();
        m_order.push_back(key);
        m_weight += weight;
        return m_entries.insert(key, {std::move(value), std::prev(m_order.end()), weight})->value;
    }

    void clear()
    {
        if (m_dispose) {
            for (auto &entry : m_entries)
                m_dispose(entry.value);
        }
        m_entries.clear();
        m_order.clear();
        m_weight = 0;
    }

private:
    struct Entry {
        V value;
        std::list<QString>::iterator order;
        size_t weight;
    };

    void forgetOldest()
    {
        auto oldest = m_entries.find(m_order.front());
        if (m_dispose)
            m_dispose(oldest->value);
        m_weight -= oldest->weight;
        m_entries.erase(oldest);
        m_order.pop_front();
    }

    size_t m_capacity;
    size_t m_weightLimit;
    size_t m_weight = 0;
    std::function<void(V &)> m_dispose;
    std::list<QString> m_order;
    QHash<QString, Entry> m_entries;
};

} // namespace tsql
