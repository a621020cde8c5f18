/*
 * Tests of TDM that need no real server. The first two use a loopback listener that never answers
 * and a port nothing listens on; in both, connect_server returns false only after at least 2
 * seconds and leaves dcom1 inactive. The last two emit coded messages by hand and read the data
 * sets' design-time statements, names and defaults.
 */
#include "core/tdm.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A server that accepts the connection and never answers the log-in.
TEST(TdmConnectServer, ServerThatNeverAnswersGivesFalseAfterTheWaitAndClosesTheConnection)
{
    // The listener never reads or writes, so the TCP connection is accepted but the log-in gets no
    // reply.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    TDM dm;
    dm.set_server(QStringLiteral("127.0.0.1"), silent.serverPort());

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(dm.connect_server(QStringLiteral("curric01"), QStringLiteral("secret")));
    EXPECT_GE(clock.elapsed(), 2000);
    EXPECT_FALSE(dm.dcom1->Active());

    // The server saw the connection, and the client has closed it.
    QTcpSocket *peer = silent.nextPendingConnection();
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer->state() == QAbstractSocket::UnconnectedState; }, 2000));
}

TEST(TdmConnectServer, NothingListeningGivesFalseAfterTheWait)
{
    QTcpServer probe; // a free port, released again so nothing listens on it
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    TDM dm;
    dm.set_server(QStringLiteral("127.0.0.1"), port);

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(dm.connect_server(QStringLiteral("curric01"), QStringLiteral("secret")));
    EXPECT_GE(clock.elapsed(), 2000);
    EXPECT_FALSE(dm.dcom1->Active());
}

TEST(TdmCodedMessage, OnlyMessage5000IsKept)
{
    TDM dm;
    // The signal is emitted by hand to reach TDM's handler directly. Codes 4999 and 0 then leave
    // the kept text unchanged.
    emit dm.dcom1->OnCodedMessage(5000, QStringLiteral("系統將於今晚維護"));
    EXPECT_EQ(dm.server_msg_for_test(), "系統將於今晚維護");
    emit dm.dcom1->OnCodedMessage(4999, QStringLiteral("其他"));
    emit dm.dcom1->OnCodedMessage(0, QString());
    EXPECT_EQ(dm.server_msg_for_test(), "系統將於今晚維護");
}

TEST(TdmDataSets, DesignTimeStatementsAndDefaults)
{
    TDM dm;
    // A TDM that has never connected already reports login_ok as true.
    EXPECT_TRUE(dm.login_ok_for_test());
    EXPECT_EQ(dm.q_prt.SQL(), "select  ident,dep_id,depyr_code,prt_memo from velm_dbase..rule_prt_tmp");
    EXPECT_EQ(dm.q_prt_engmemo.SQL(), "select * from velm_dbase..rule_basic_definition ");
    EXPECT_EQ(dm.q_tmp.SQL(), "");
    EXPECT_EQ(dm.q_subj_use.Name(), "q_subj_use");
    EXPECT_FALSE(dm.dcom1->Active());
    EXPECT_EQ(dm.dcom1->ApplicationName(), "Pelmora_asta");
    EXPECT_EQ(dm.dcom1->ApplicationVersion(), "1.0.6.15");
}

} // namespace
