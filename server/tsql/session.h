#pragma once
#include "server/batch_executor.h"

#include <QString>

struct sqlite3;

namespace tsql {

// One connection to the three attached databases and the state kept between
// batches (catalog, prepared statements).
class Session {
public:
    explicit Session(const QString &dataDir);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    BatchResult runBatch(const QString &batch, bool open, bool admin);
    BatchResult runScript(const QString &script);

private:
    sqlite3 *m_db = nullptr;
};

} // namespace tsql
