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

// A server of its own for each case, logged in and warm: what an earlier
// statement left free in the process would hide part of the growth.
class MeasuredServer {
public:
    MeasuredServer()
    {
        m_server.init();
        m_server.addAccount(QStringLiteral("alice"), QStringLiteral("pw"));
        m_server.start({QStringLiteral("--request-memory"), QString::number(kRequestMemoryMiB)});
        m_client = std::make_unique<BlockingWireClient>(m_server.port());
        if (!m_client->logIn(QStringLiteral("alice"), QStringLiteral("pw")))
            throw std::runtime_error("log-in refused");
        // Both paths warm: a small request, and a large one that is only a comment.
        m_client->roundTrip(wire::encode_message(wire::OpenRequest{QStringLiteral("select 1 as n")}, 1));
        m_client->roundTrip(wire::encode_message(wire::OpenRequest{QStringLiteral("select 1 as n -- ") + QString(1 << 20, u'x')}, 1));
    }

    struct Answer {
        std::string text; // the error text, or "answered"
        qint64 growthKib = 0;
    };

    // The statement as an open request: how it was answered, and how far
    // the server's resident memory grew over what it held idle meanwhile.
    Answer open(const QString &statement)
    {
        const qint64 pid = m_server.serverPid();
        const qint64 idle = resident_kib(pid);
        reset_resident_peak(pid);
        Answer answer{"answered"};
        try {
            m_client->roundTrip(wire::encode_message(wire::OpenRequest{statement}, 1));
        } catch (const std::runtime_error &e) {
            answer.text = e.what();
        }
        answer.growthKib = std::max(resident_peak_kib(pid), resident_kib(pid)) - idle;
        return answer;
    }

private:
    ServerProcess m_server;
    std::unique_ptr<BlockingWireClient> m_client;
};

struct SmallTokens {
    SmallTokenShape shape;
    const char *answer; // the error text, or "answered"
};

void PrintTo(const SmallTokens &c, std::ostream *os)
{
    *os << shape_name(c.shape);
}

class StatementOfSmallTokens : public ::testing::TestWithParam<SmallTokens> {};

TEST_P(StatementOfSmallTokens, KeepsTheServerWithinItsRequestMemory)
{
    MeasuredServer server;
    const MeasuredServer::Answer answer = server.open(small_token_statement(GetParam().shape, kStatementBytes));
    RecordProperty("growth_kib", int(answer.growthKib));
    EXPECT_EQ(answer.text, GetParam().answer);
    EXPECT_LT(answer.growthKib, kRequestMemoryMiB * 1024) << "resident KiB grew by " << answer.growthKib;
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

// A statement of 30000 distinct values in three IN lists, compiled whole
// before the batch fails on the statement after it, so that SQLite never
// prepares it: the server grows by its text and by what the parser and the
// compiler make of it, a few hundred bytes a value in all (about 7 MiB for
// the numbers, 8.5 MiB for the texts). The server that kept a node in 152
// bytes and its literal's text apart, and a parameter in 88, grew by 14 MiB
// for the numbers and 16 MiB for the texts.
struct DistinctValues {
    const char *what;
    const char *column;
    QString (*value)(int); // the i-th value as written
};

void PrintTo(const DistinctValues &c, std::ostream *os)
{
    *os << c.what;
}

class StatementOfDistinctValues : public ::testing::TestWithParam<DistinctValues> {};

TEST_P(StatementOfDistinctValues, CompilesInAFewHundredBytesAValue)
{
    constexpr int kValues = 30000;
    constexpr int kLists = 3;
    constexpr qint64 kBytesAValue = 350;
    const DistinctValues &c = GetParam();
    QStringList lists;
    for (int list = 0; list < kLists; ++list) {
        QStringList values;
        for (int i = list * kValues / kLists; i < (list + 1) * kValues / kLists; ++i)
            values << c.value(i);
        lists << QStringLiteral("%1 in (%2)").arg(QLatin1String(c.column), values.join(u','));
    }
    const QString batch = QStringLiteral("select count(*) as n from velm_dbase..rule_subject where %1\nselect @undeclared")
                              .arg(lists.join(QStringLiteral(" or ")));

    MeasuredServer server;
    const MeasuredServer::Answer answer = server.open(batch);
    RecordProperty("growth_kib", int(answer.growthKib));
    EXPECT_EQ(answer.text, "Must declare the scalar variable \"@undeclared\".");
    EXPECT_LT(answer.growthKib, kValues * kBytesAValue / 1024) << "resident KiB grew by " << answer.growthKib;
}

INSTANTIATE_TEST_SUITE_P(
    ThirtyThousand, StatementOfDistinctValues,
    ::testing::Values(DistinctValues{"numbers", "subject_sysno", [](int i) { return QString::number(i); }},
                      DistinctValues{"texts", "subject_id", [](int i) { return QStringLiteral("'s%1'").arg(i); }}),
    [](const auto &info) { return std::string(info.param.what); });

} // namespace
