// What one statement may hold: each list takes its most and refuses one
// more with the server's own text, before the store is asked (its own
// limits are higher, so a refusal in SQLite's wording would show through).
#include "tests/server/tsql_fixture.h"

namespace {

// `count` copies of `item` joined by `separator`.
QString repeated(const QString &item, int count, const QString &separator = QStringLiteral(","))
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << item;
    return items.join(separator);
}

// The numbers from..to-1, joined by commas.
QString numbers(int from, int to)
{
    QStringList items;
    for (int i = from; i < to; ++i)
        items << QString::number(i);
    return items.join(u',');
}

class TsqlLimits : public TsqlTest {};

struct Limit {
    const char *what;
    std::function<QString(int)> statement; // holding n of what the limit counts
    int most;
    QString refusal;
};

TEST_F(TsqlLimits, EachListTakesItsMostAndRefusesOneMore)
{
    run("insert into velm_dbase..item (code, seq) values ('A', 1)");
    const std::vector<Limit> limits = {
        {"select list", [](int n) { return "select " + repeated("1", n); }, 1024,
         "The number of elements in the select list exceeds the maximum allowed number of 1024 elements."},
        {"select list with its *", [](int n) { return "select *, " + repeated("1", n - 8) + " from velm_dbase..item"; }, 1024,
         "The number of elements in the select list exceeds the maximum allowed number of 1024 elements."},
        {"GROUP BY", [](int n) { return "select count(*) from velm_dbase..item group by " + repeated("seq", n); }, 1024,
         "The number of elements in the GROUP BY list exceeds the maximum allowed number of 1024 elements."},
        {"ORDER BY", [](int n) { return "select code from velm_dbase..item order by " + repeated("seq", n); }, 1024,
         "The number of elements in the ORDER BY list exceeds the maximum allowed number of 1024 elements."},
        {"IN list", [](int n) { return "select count(*) from velm_dbase..item where seq in (" + numbers(1, n + 1) + ")"; }, 10000,
         "The number of elements in the IN list exceeds the maximum allowed number of 10000 elements."},
        {"CASE", [](int n) { return "select case seq " + repeated("when 1 then 'x'", n, " ") + " end from velm_dbase..item"; }, 10000,
         "The number of elements in the CASE expression exceeds the maximum allowed number of 10000 elements."},
        {"VALUES", [](int n) { return "insert into velm_dbase..keyed (id) values (" + numbers(1, n + 1).replace(",", "),(") + ")"; }, 1000,
         "The number of row value expressions in the INSERT statement exceeds the maximum allowed number of 1000 row values."},
        {"UNION", [](int n) { return repeated("select seq from velm_dbase..item", n, " union all "); }, 500,
         "The number of elements in the UNION exceeds the maximum allowed number of 500 elements."},
        {"COALESCE", [](int n) { return "select coalesce(" + repeated("seq", n) + ") from velm_dbase..item"; }, 127,
         "The coalesce function requires 2 to 127 arguments."},
        // Four IN lists of distinct values, each of which becomes a parameter
        // of its own; 14 terms besides their items.
        {"terms of a statement",
         [](int n) {
             const int items = n - 14;
             const int quarter = items / 4;
             return "select count(*) from velm_dbase..item where seq in (" + numbers(0, quarter) + ") or seq in ("
                 + numbers(quarter, 2 * quarter) + ") or seq in (" + numbers(2 * quarter, 3 * quarter) + ") or seq in ("
                 + numbers(3 * quarter, items) + ")";
         },
         32000,
         "Internal error: An expression services limit has been reached. Please look for potentially complex expressions "
         "in your query, and try to simplify them."},
    };
    for (const Limit &limit : limits) {
        EXPECT_EQ(error(limit.statement(limit.most)), QStringLiteral("(no error)")) << limit.what << " at its most";
        EXPECT_EQ(error(limit.statement(limit.most + 1)), limit.refusal) << limit.what << " over its most";
    }
    EXPECT_EQ(scalar("select count(*) from velm_dbase..keyed"), "1000");
}

// What the parser refuses early does not hide what SQL Server reports first:
// an unterminated string or comment anywhere, then the first thing the
// parser refuses (a syntax error, a limit), then the first statement that
// does not compile.
TEST_F(TsqlLimits, TheBatchsFirstErrorAsSqlServerReportsIt)
{
    check({
        {"select nothing from velm_dbase..item select from", {}, "Incorrect syntax near 'from'."},
        {"select nothing from velm_dbase..item select 1", {}, "Invalid column name 'nothing'."},
        {"select 1 select nothing from velm_dbase..item select @none", {}, "Invalid column name 'nothing'."},
    });
    // Long enough to be read as it is parsed, not tokenized first.
    EXPECT_EQ(error("select " + repeated("1", 40000) + " select 'open"), "Unclosed quotation mark after the character string 'open'.");
    EXPECT_EQ(error("select " + QString(40000, u'(') + "1" + QString(40000, u')') + " /* open"), "Missing end comment mark '*/'.");
    EXPECT_EQ(error("select " + repeated("1", 40000) + " select from"),
              "The number of elements in the select list exceeds the maximum allowed number of 1024 elements.");
}

} // namespace
