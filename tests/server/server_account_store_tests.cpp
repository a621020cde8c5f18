/*
 * Checks AccountStore, which keeps accounts in a file under a directory as a salt, an iteration
 * count and a key derived through wire::scram rather than the password. Two stores on one
 * directory see each other's changes. Bad names, bad passwords and removals of unknown names throw
 * AccountError. A file that cannot be read is reported instead of being taken as empty.
 */
#include "server/account_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace scram = wire::scram;

class AccountStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after dir, since members are built in declaration order and the store needs that
    // path.
    AccountStore store{dir.path()};
};

TEST_F(AccountStoreTest, KeepsSaltedKeysThatCheckThePasswordAndNothingElse)
{
    store.add("bob", "correct horse");
    store.add("alice", "pencil");
    // names() comes back sorted, even though bob was added first.
    EXPECT_EQ(store.names(), QStringList({"alice", "bob"}));

    const auto alice = store.find("alice");
    ASSERT_TRUE(alice);
    EXPECT_EQ(alice->iterations, scram::kDefaultIterations);
    // Deriving from the same password, salt and iterations gives the stored key, while a password
    // differing only in case does not.
    EXPECT_EQ(scram::derive_credentials("pencil", alice->salt, alice->iterations).storedKey, alice->storedKey);
    EXPECT_NE(scram::derive_credentials("Pencil", alice->salt, alice->iterations).storedKey, alice->storedKey);
    // Each account gets its own salt.
    EXPECT_NE(store.find("bob")->salt, alice->salt);
    EXPECT_FALSE(store.find("Alice")); // names are exact

    QFile file(store.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_FALSE(content.contains("pencil"));
    EXPECT_FALSE(content.contains("correct horse"));
    // Neither password appears in the file, and neither group nor others may read or write it.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST_F(AccountStoreTest, ChangesAreSeenByAnotherStoreOnTheSameDirectory)
{
    AccountStore server(dir.path());
    EXPECT_FALSE(server.find("carol"));
    store.add("carol", "pw");
    // The second store finds the account without being reopened, so what one store writes the
    // other sees on its next lookup.
    EXPECT_TRUE(server.find("carol"));
    store.remove("carol");
    EXPECT_FALSE(server.find("carol"));
}

TEST_F(AccountStoreTest, RefusesBadRequests)
{
    store.add("alice", "pencil");
    const QList<std::pair<QString, QString>> badAdds = {
        {"alice", "again"},                  // exists
        {"", "pw"},                          // no name
        {"two words", "pw"},                 // blank in the name
        {QString::fromUtf8("a😀"), "pw"},    // the log-in could not carry it
        {"dave", ""},                        // no password
    };
    for (const auto &[name, password] : badAdds)
        EXPECT_THROW(store.add(name, password), AccountError) << name.toStdString();
    EXPECT_THROW(store.remove("nobody"), AccountError);
    // Every refused request left the store as it was, holding only alice.
    EXPECT_EQ(store.names(), QStringList({"alice"}));
}

TEST_F(AccountStoreTest, ADamagedFileIsReportedNotTakenAsEmpty)
{
    store.add("alice", "pencil");
    QFile file(store.filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A JSON text cut off partway, so the file can no longer be read.
    file.write("{\"accounts\": [ {\"name\": \"alice\"");
    file.close();
    EXPECT_THROW(store.find("alice"), AccountError);
    // add refuses as well, rather than writing a new file over the damaged one.
    EXPECT_THROW(store.add("bob", "pw"), AccountError); // does not overwrite what it cannot read
}
