// Readers keep their snapshot between batches while nothing commits: what
// that must never cost is a stale read or a checkpoint held back.
#include "server/tsql/store_connection.h"
#include "tsql_fixture.h"

#include <sqlite3.h>

class TsqlSnapshot : public TsqlTest {};

TEST_F(TsqlSnapshot, AReadSeesEveryCommitThatCameBeforeIt)
{
    // Another connection (another process, such as an admin command, alike)
    // commits without the engine hearing of it.
    tsql::StoreConnection elsewhere(dir.path());
    struct Case {
        const char *table;
        const char *insert;
    };
    const std::vector<Case> cases = {
        {"velm_dbase..keyed", "insert into velm_dbase..keyed (id, name) values (%1, 'x')"},
        {"velmcc_db..prog_role", "insert into velmcc_db..prog_role (ident, role_name) values (%1, 'x')"},
        {"ACADEMIC..tbZT_DEPYEAR", "insert into ACADEMIC..tbZT_DEPYEAR (depyr_id, year) values (%1, 114)"},
    };
    int id = 0;
    for (const Case &c : cases) {
        const QString count = QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(c.table));
        const QString insert = QString::fromLatin1(c.insert);
        EXPECT_EQ(scalar(count), "0") << c.table;
        EXPECT_EQ(scalar(count), "0") << c.table; // the second read runs in the kept snapshot
        elsewhere.runBatch(insert.arg(++id), false, false);
        EXPECT_EQ(scalar(count), "1") << c.table << ": a commit elsewhere";
        run(insert.arg(++id)); // through the engine's own writer
        EXPECT_EQ(scalar(count), "2") << c.table << ": a commit of the engine";
    }
}

TEST_F(TsqlSnapshot, ReleasedSnapshotsLetACheckpointFinish)
{
    tsql::StoreConnection elsewhere(dir.path());
    for (int id = 1; id <= 3; ++id) {
        elsewhere.runBatch(QStringLiteral("insert into velm_dbase..keyed (id, name) values (%1, 'x')").arg(id), false, false);
        EXPECT_EQ(scalar("select count(*) from velm_dbase..keyed"), QString::number(id));
    }
    engine->releaseSnapshots();
    int log = -1;
    int checkpointed = -1;
    EXPECT_EQ(sqlite3_wal_checkpoint_v2(elsewhere.connection(), "velm_dbase", SQLITE_CHECKPOINT_TRUNCATE, &log, &checkpointed),
              SQLITE_OK);
    EXPECT_EQ(log, 0); // the log was emptied: no reader held a frame of it
}

// The watch reads the headers through a connection's own mapping: it must be
// usable there (else no snapshot is ever kept) and tell a commit of any
// connection, in any of the databases, from a read.
TEST_F(TsqlSnapshot, TheWatchTellsEveryCommitAndNothingElse)
{
    tsql::StoreConnection watched(dir.path());
    const tsql::CommitWatch watch(watched.connection(), tsql::Catalog::databases());
    ASSERT_TRUE(watch.usable());
    const std::vector<const char *> inserts = {
        "insert into velm_dbase..keyed (id, name) values (%1, 'x')",
        "insert into velmcc_db..prog_role (ident, role_name) values (%1, 'x')",
        "insert into ACADEMIC..tbZT_DEPYEAR (depyr_id, year) values (%1, 114)",
    };
    int id = 0;
    for (const char *insert : inserts) {
        const tsql::CommitWatch::Mark mark = watch.mark();
        scalar("select count(*) from velm_dbase..keyed");
        watched.runBatch(QStringLiteral("select count(*) from velm_dbase..keyed"), true, false);
        EXPECT_TRUE(watch.unchangedSince(mark)) << insert << ": reads commit nothing";
        run(QString::fromLatin1(insert).arg(++id)); // the engine's writer, another connection
        EXPECT_FALSE(watch.unchangedSince(mark)) << insert;
    }
}
