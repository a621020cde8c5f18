/*
 * Checks ClientDataSet against an in-process server. Each test first scripts the server's executor
 * with a reply, a failure or a handler for an exact statement text, then sets that text on the
 * data set and calls Open or ExecSQL. The executor records each call, so a test can check the text
 * sent and whether it went as an open request. It can also check the rows, the scroll count, the
 * cursor and the errors the data set shows. SetUp connects the shared ClientSocket before any
 * request, and every data set here uses that one socket.
 */
#include "middleware/client_dataset.h"
#include "middleware/client_errors.h"
#include "middleware/client_socket.h"
#include "server_fixture.h"
#include "wire/frame.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

class ClientDataSetTest : public ::testing::Test {
protected:
    // The login uses the server's own constants so that it is accepted. The test waits until the
    // socket reports Active before any request, and a failed wait stops the test.
    void SetUp() override
    {
        socket.SetAddress("127.0.0.1");
        socket.SetPort(server.port());
        socket.SetUserName(InProcessServer::kAccount);
        socket.SetPassword(InProcessServer::kPassword);
        socket.SetApplicationName(InProcessServer::kApplication);
        socket.SetApplicationVersion(InProcessServer::kVersion);
        socket.SetActive(true);
        ASSERT_TRUE(wait_until([&] { return socket.Active(); }));
    }

    // Scripts the reply for the fixed text q and opens it. A later call replaces the reply for q
    // and reopens the same data set, as the loops of AsIntegerTakesWholeNumbersOnly rely on.
    void openWith(const BatchResult &result)
    {
        server.executor().reply("q", result);
        data.SetSQL("q");
        data.Open();
    }

    InProcessServer server;
    ClientSocket socket;
    // Its name q_tmp prefixes field errors, as in "q_tmp: Field 'missing' not found".
    ClientDataSet data{&socket, "q_tmp"};
};

TEST_F(ClientDataSetTest, OpenHoldsTheRowsInOrderAndWalksThem)
{
    const QString statement = QString::fromUtf8("select subject_id, subject_name from velm_dbase..rule_subject where a = '學程'");
    server.executor().reply(statement, result_of({"subject_id", "subject_name"},
                                                 {{QString("1"), QString::fromUtf8("微積分")},
                                                  {QString("2"), QString::fromUtf8("物理")},
                                                  {QString("3"), std::nullopt}}));
    // AfterScroll counts moves onto a row. Open lands on row 1 (1), and two Next calls reach rows
    // 2 and 3 (3). The Next past the last row sets Eof without a move, First goes back (4), and
    // First on the first row adds nothing.
    int scrolls = 0;
    data.AfterScroll = [&] { ++scrolls; };
    data.SetSQL(statement);
    data.Open();

    ASSERT_EQ(server.executor().calls.size(), 1);
    EXPECT_EQ(server.executor().calls[0].batch, statement); // exactly the text, as one batch
    EXPECT_TRUE(server.executor().calls[0].open);
    EXPECT_EQ(scrolls, 1);
    EXPECT_TRUE(data.Active());
    EXPECT_EQ(data.RecordCount(), 3);
    QStringList names;
    while (!data.Eof()) {
        // Upper case still finds subject_name; the third row's null name reads as an empty string.
        names << data.FieldByName("SUBJECT_NAME").AsString();
        data.Next();
    }
    EXPECT_EQ(names, QStringList({QString::fromUtf8("微積分"), QString::fromUtf8("物理"), ""}));
    EXPECT_EQ(scrolls, 3);                                // moves to rows 2 and 3; the last Next stays
    // At Eof, the current row is still the last one, so its id reads as 3.
    EXPECT_EQ(data.FieldByName("subject_id").AsInteger(), 3);
    data.First();
    EXPECT_FALSE(data.Eof());
    EXPECT_EQ(scrolls, 4);
    EXPECT_EQ(data.FieldByName("subject_id").AsString(), "1");
    data.First(); // already there
    EXPECT_EQ(scrolls, 4);

    // Close drops the rows, so a field read afterwards throws rather than returning a value.
    data.Close();
    EXPECT_EQ(data.RecordCount(), 0);
    EXPECT_TRUE(data.Eof());
    EXPECT_THROW(data.FieldByName("subject_id"), DataSetError);
}

TEST_F(ClientDataSetTest, FieldsByNameIgnoreCaseAndTakeTheFirstOfDuplicates)
{
    // Name and NAME differ only in case, so either spelling finds the first. The empty column
    // holds an empty string, which must not read as null.
    openWith(result_of({"ident", "Name", "NAME", "empty"}, {{QString("7"), QString("first"), QString("second"), QString("")}}));
    EXPECT_EQ(data.FieldByName("name").AsString(), "first");
    EXPECT_EQ(data.FieldByName("NAME").AsString(), "first"); // spelled as the second, still the first
    EXPECT_EQ(data.FieldByName("IDENT").AsInteger(), 7);
    EXPECT_FALSE(data.FieldByName("empty").IsNull());
    EXPECT_EQ(data.FieldByName("empty").AsString(), "");
    try {
        data.FieldByName("missing");
        FAIL() << "no error";
    } catch (const DataSetError &e) {
        EXPECT_EQ(e.message(), "q_tmp: Field 'missing' not found");
    }
}

// Columns read by position reach duplicates and columns past the names.
TEST_F(ClientDataSetTest, FieldsByPositionReachEveryColumn)
{
    // Only position reaches the third column, since its name matches the second; valid positions
    // are 0 to 2.
    openWith(result_of({"ident", "Name", "NAME"}, {{QString("7"), QString("first"), std::nullopt}}));
    EXPECT_EQ(data.Fields(0).AsInteger(), 7);
    EXPECT_EQ(data.Fields(1).AsString(), "first");
    EXPECT_TRUE(data.Fields(2).IsNull());
    for (int outside : {-1, 3})
        EXPECT_THROW(data.Fields(outside), DataSetError) << outside;
}

TEST_F(ClientDataSetTest, NullReadsAsEmptyAndZero)
{
    // A null keeps IsNull true while reading as "" and 0, so callers must test IsNull to tell it
    // from a real empty or zero.
    openWith(result_of({"a"}, {{std::nullopt}}));
    EXPECT_TRUE(data.FieldByName("a").IsNull());
    EXPECT_EQ(data.FieldByName("a").AsString(), "");
    EXPECT_EQ(data.FieldByName("a").AsInteger(), 0);
}

TEST_F(ClientDataSetTest, AsIntegerTakesWholeNumbersOnly)
{
    // A leading sign or leading spaces are accepted, as is the full 32-bit range; the minimum is
    // written as -2147483647 - 1 to stay an int literal.
    const QList<std::pair<const char *, int>> numbers = {{"42", 42}, {"-3", -3}, {"+5", 5}, {"  96", 96},
                                                         {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}};
    for (const auto &[text, value] : numbers) {
        openWith(result_of({"n"}, {{QString(text)}}));
        EXPECT_EQ(data.FieldByName("n").AsInteger(), value) << text;
    }
    // Each of these is refused: a trailing space, a decimal, an empty text, a lone sign,
    // 2147483648 (one past the maximum) and full-width digits. The message quotes the text
    // unchanged.
    for (const char *text : {"abc", "", "2.5", "12a", "96 ", "-", "2147483648", "１２"}) {
        openWith(result_of({"n"}, {{QString::fromUtf8(text)}}));
        try {
            data.FieldByName("n").AsInteger();
            ADD_FAILURE() << "no error for " << text;
        } catch (const DataSetError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("'%1' is not a valid integer value").arg(QString::fromUtf8(text)));
        }
    }
}

TEST_F(ClientDataSetTest, ABatchWithoutRowsOpensEmpty)
{
    int scrolls = 0;
    data.AfterScroll = [&] { ++scrolls; };
    // A column with no rows still resolves by name and reads as null. Next and First find no row,
    // so AfterScroll never fires.
    openWith(result_of({"pkey"}, {}));
    EXPECT_EQ(data.RecordCount(), 0);
    EXPECT_TRUE(data.Eof());
    EXPECT_TRUE(data.FieldByName("pkey").IsNull());
    data.Next();
    data.First();
    EXPECT_TRUE(data.Eof());
    EXPECT_EQ(scrolls, 0); // no row to move to: handlers reading the current row do not run

    // A batch that returns no result set at all still leaves the data set active, with RolledBack
    // reporting the rollback.
    BatchResult noResultSet; // e.g. ROLLBACK then RETURN
    noResultSet.rolledBack = true;
    openWith(noResultSet);
    EXPECT_TRUE(data.Active());
    EXPECT_EQ(data.RecordCount(), 0);
    EXPECT_TRUE(data.RolledBack());
}

TEST_F(ClientDataSetTest, ExecSQLReportsRowsAffectedAndRollBack)
{
    BatchResult done;
    done.rowsAffected = 3;
    server.executor().reply("update x", done);
    BatchResult rolledBack;
    rolledBack.rolledBack = true;
    server.executor().reply("begin tran ... rollback", rolledBack);
    openWith(result_of({"a"}, {{QString("1")}}));

    // ExecSQL goes out as a non-open request, takes RowsAffected from the reply and leaves no
    // rows.
    data.Close();
    data.SetSQL("update x");
    data.ExecSQL();
    EXPECT_EQ(server.executor().calls.last().batch, "update x");
    EXPECT_FALSE(server.executor().calls.last().open);
    EXPECT_EQ(data.RowsAffected(), 3);
    EXPECT_FALSE(data.RolledBack());
    EXPECT_EQ(data.RecordCount(), 0);

    // Each ExecSQL replaces the previous counts: this reply carries no row count, so RowsAffected
    // falls back to 0.
    data.SetSQL("begin tran ... rollback");
    data.ExecSQL();
    EXPECT_EQ(data.RowsAffected(), 0);
    EXPECT_TRUE(data.RolledBack());
}

TEST_F(ClientDataSetTest, AServerErrorRaisesTheServerText)
{
    // A scripted failure and a handler that throws std::runtime_error both reach the client as
    // ServerError.
    server.executor().fail("select * from nowhere", "Invalid object name 'nowhere'.");
    server.executor().handle("boom", [](const QString &, bool) -> BatchResult { throw std::runtime_error("disk on fire"); });
    data.SetSQL("select * from nowhere");
    try {
        data.Open();
        FAIL() << "no error";
    } catch (const ServerError &e) {
        // what and message add a fixed prefix to the server's text, while serverText keeps it
        // bare.
        EXPECT_STREQ(e.what(), "[ASTA SERVER ERROR]Invalid object name 'nowhere'.");
        EXPECT_EQ(e.message(), "[ASTA SERVER ERROR]Invalid object name 'nowhere'.");
        EXPECT_EQ(e.serverText(), "Invalid object name 'nowhere'.");
    }
    EXPECT_FALSE(data.Active());
    data.SetSQL("boom");
    EXPECT_THROW(data.ExecSQL(), ServerError);
    // After both errors, a new request on the same socket still gets its rows.
    EXPECT_TRUE(socket.Active()); // errors leave the connection usable
    openWith(result_of({"a"}, {{QString("1")}}));
    EXPECT_EQ(data.RecordCount(), 1);
}

TEST_F(ClientDataSetTest, ATextTheCodePageCannotHoldArrivesAsAServerError)
{
    // The same character arrives once in row data and once in failure text; either way it surfaces
    // as a ServerError naming its code point.
    server.executor().reply("q", result_of({"a"}, {{QString::fromUtf8("😀")}}));
    server.executor().fail("e", QString::fromUtf8("Invalid object name '😀'."));
    for (const char *statement : {"q", "e"}) {
        data.SetSQL(statement);
        try {
            data.Open();
            ADD_FAILURE() << "opened " << statement;
        } catch (const ServerError &e) {
            EXPECT_TRUE(e.serverText().contains("U+1F600")) << e.what(); // named, not dropped
        }
        EXPECT_TRUE(socket.Active());
    }
}

TEST_F(ClientDataSetTest, AStatementTheCodePageCannotHoldIsNotSent)
{
    // The refusal happens before sending: the executor records no call, and the connection stays
    // open.
    data.SetSQL(QString::fromUtf8("insert into t values ('👍')"));
    try {
        data.ExecSQL();
        FAIL() << "no error";
    } catch (const ConnectionError &e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("'👍' (U+1F44D)"))) << e.what();
        EXPECT_TRUE(e.message().endsWith(QString::fromUtf8("資料未送出!!"))) << e.what(); // the user learns nothing was written
    }
    EXPECT_TRUE(server.executor().calls.isEmpty());
    EXPECT_TRUE(socket.Active());
}

TEST_F(ClientDataSetTest, AStatementOverTheSizeLimitIsNotSentAndSaysSoInChinese)
{
    // The quoted payload alone fills wire::kMaxFrameBytes with single-byte characters, so the
    // whole statement is over the limit by the length of its wrapper.
    data.SetSQL(QStringLiteral("select '%1'").arg(QString(wire::kMaxFrameBytes, QLatin1Char('x'))));
    try {
        data.Open();
        FAIL() << "no error";
    } catch (const ConnectionError &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("敘述超過一次可傳送的 64 MB 上限，資料未送出!!"));
    }
    EXPECT_TRUE(server.executor().calls.isEmpty());
    EXPECT_TRUE(socket.Active());
}

TEST_F(ClientDataSetTest, RequestsWithoutAConnectionRaise)
{
    // An inactive socket refuses both kinds of request before anything reaches the executor.
    socket.SetActive(false);
    data.SetSQL("select 1");
    EXPECT_THROW(data.Open(), ConnectionError);
    EXPECT_THROW(data.ExecSQL(), ConnectionError);
    EXPECT_TRUE(server.executor().calls.isEmpty());

    // A data set built without a socket raises the same ConnectionError.
    ClientDataSet detached(nullptr, "q1");
    EXPECT_THROW(detached.Open(), ConnectionError);
}

TEST_F(ClientDataSetTest, AfterTheServerWentAwayRequestsRaise)
{
    // Waits for the socket to notice the shutdown, then expects Open to raise a ConnectionError
    // instead of hanging.
    server.shutDown();
    wait_until([&] { return !socket.Active(); }, 2000);
    data.SetSQL("select 1");
    EXPECT_THROW(data.Open(), ConnectionError);
}

TEST_F(ClientDataSetTest, ADropDuringTheWaitEndsItWithAConnectionError)
{
    // The handler drops the connection while the client waits, so no answer ever arrives. The wait
    // ends with a ConnectionError, and later requests also raise instead of reconnecting.
    server.executor().handle("slow", [&](const QString &, bool) {
        server.dropConnections();
        return BatchResult{};
    });
    data.SetSQL("slow");
    EXPECT_THROW(data.Open(), ConnectionError);
    EXPECT_FALSE(socket.Active());
    EXPECT_THROW(data.Open(), ConnectionError);
}

TEST_F(ClientDataSetTest, TheWaitShowsTheHourglassUntilTheAnswer)
{
    std::optional<Qt::CursorShape> whileWaiting;
    // The handler runs while the client waits, so it sees the cursor the client set for the wait.
    // After the answer, the override cursor is removed.
    server.executor().handle("q", [&](const QString &, bool) {
        if (const QCursor *cursor = QGuiApplication::overrideCursor())
            whileWaiting = cursor->shape();
        return result_of({"a"}, {});
    });
    data.SetSQL("q");
    data.Open();
    EXPECT_EQ(whileWaiting, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ClientDataSetTest, DataSetsShareOneConnection)
{
    // Two data sets on one socket keep their own results: reading one does not disturb the other.
    server.executor().reply("a", result_of({"x"}, {{QString("1")}}));
    server.executor().reply("b", result_of({"x"}, {{QString("2")}, {QString("3")}}));
    ClientDataSet other(&socket, "q1");
    data.SetSQL("a");
    other.SetSQL("b");
    data.Open();
    other.Open();
    EXPECT_EQ(data.FieldByName("x").AsString(), "1");
    EXPECT_EQ(other.RecordCount(), 2);
}

TEST_F(ClientDataSetTest, ALargeResultArrivesWhole)
{
    // With 20000 rows, 19999 Next calls from row 1 land on the last row, so its text shows whether
    // the whole result arrived in order.
    QList<QList<std::optional<QString>>> rows;
    for (int i = 0; i < 20000; ++i)
        rows.append({QString::number(i), QString::fromUtf8("第%1列").arg(i)});
    openWith(result_of({"n", "text"}, rows));
    ASSERT_EQ(data.RecordCount(), 20000);
    for (int i = 0; i < 19999; ++i)
        data.Next();
    EXPECT_EQ(data.FieldByName("text").AsString(), QString::fromUtf8("第19999列"));
}
