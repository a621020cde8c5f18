// A statement of millions of small tokens from a logged-in client, against
// the real server: refused with the server's own text (or, for a batch of
// many small statements, answered), while the server grows by less than the
// request memory it runs with. The server before these bounds grew by
// 1.6 GB for a 4 MiB select list, and by 1.3 GB to answer a 4 MiB IN list.
#include "tests/support/blocking_wire_client.h"
#include "tests/support/process_memory.h"
#include "tests/support/server_process.h"
#include "tests/support/small_token_statements.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRequestMemoryMiB = 32;
constexpr qsizetype kStatementBytes = 4 * 1024 * 1024;

struct SmallTokens {
    SmallTokenShape shape;
    const char *answer; // the error text, or "answered"
};

void PrintTo(const SmallTokens &c, std::ostream *os)
{
    *os << shape_name(c.shape);
}

class StatementOfSmallTokens : public ::testing::TestWithParam<SmallTokens> {};

// A server of its own for each shape: what an earlier statement left free
// in the process would hide part of the growth.
TEST_P(StatementOfSmallTokens, KeepsTheServerWithinItsRequestMemory)
{
    ServerProcess server;
    server.init();
    server.addAccount(QStringLiteral("alice"), QStringLiteral("pw"));
    server.start({QStringLiteral("--request-memory"), QString::number(kRequestMemoryMiB)});
    BlockingWireClient client(server.port());
    ASSERT_TRUE(client.logIn(QStringLiteral("alice"), QStringLiteral("pw")));
    // Both paths warm: a small request, and a large one that is only a comment.
    client.roundTrip(wire::encode_message(wire::OpenRequest{QStringLiteral("select 1 as n")}, 1));
    client.roundTrip(wire::encode_message(wire::OpenRequest{QStringLiteral("select 1 as n -- ") + QString(1 << 20, u'x')}, 1));
    const qint64 pid = server.serverPid();
    const qint64 idle = resident_kib(pid);
    reset_resident_peak(pid);

    const QString statement = small_token_statement(GetParam().shape, kStatementBytes);
    std::string answer = "answered";
    try {
        client.roundTrip(wire::encode_message(wire::OpenRequest{statement}, 1));
    } catch (const std::runtime_error &e) {
        answer = e.what();
    }
    const qint64 growth = std::max(resident_peak_kib(pid), resident_kib(pid)) - idle;
    RecordProperty("growth_kib", int(growth));
    EXPECT_EQ(answer, GetParam().answer);
    EXPECT_LT(growth, kRequestMemoryMiB * 1024) << "resident KiB grew from " << idle << " by " << growth;
}

const char *const kTooDeep = "Some part of your SQL statement is nested too deeply. Rewrite the query or break it up into smaller queries.";

INSTANTIATE_TEST_SUITE_P(
    FourMiB, StatementOfSmallTokens,
    ::testing::Values(
        SmallTokens{SmallTokenShape::SelectList,
                    "The number of elements in the select list exceeds the maximum allowed number of 1024 elements."},
        SmallTokens{SmallTokenShape::InList, "The number of elements in the IN list exceeds the maximum allowed number of 10000 elements."},
        SmallTokens{SmallTokenShape::AndChain, kTooDeep}, SmallTokens{SmallTokenShape::NestedParentheses, kTooDeep},
        SmallTokens{SmallTokenShape::ManyStatements, "answered"}),
    [](const auto &info) {
        QString name = QString::fromLatin1(shape_name(info.param.shape));
        name.replace(u' ', u'_');
        return name.toStdString();
    });

} // namespace
