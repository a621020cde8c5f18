// Texts equal under the server's collation (trailing spaces, ASCII case) join
// whatever plan SQLite picks: through a table's index, an automatic index of
// a derived table, or a scan.
#include "server/schema/demo_seed.h"
#include "server/schema/schema_install.h"
#include "server/tsql/tsql_engine.h"
#include "statements/lookup_statements.h"
#include "tests/server/tsql_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST_F(TsqlTest, KeysEqualUnderTheCollationJoinADerivedTable)
{
    run("insert into velm_dbase..item (code, name) values ('A1', 'one')\n"
        "insert into velm_dbase..item (code, name) values ('B2', 'two')\n"
        "insert into velm_dbase..item (code, name) values ('c3', 'three')\n"
        "insert into velm_dbase..tag (item_code, label) values ('A1 ', 'x')\n"
        "insert into velm_dbase..tag (item_code, label) values ('b2  ', 'y')\n"
        "insert into velm_dbase..tag (item_code, label) values ('C3   ', 'z')");
    // The grouped tags are made first; SQLite searches them through an index
    // of its own made for the statement. No tag key has the length of an item
    // key: SQLite's Bloom filter hashes a text by its length.
    EXPECT_EQ(query("select i.code, t.item_code, t.n from velm_dbase..item i left join (select item_code, count(*) as n "
                    "from velm_dbase..tag group by item_code) t on i.code = t.item_code order by i.ident"),
              (QStringList{"A1|A1 |1", "B2|b2  |1", "c3|C3   |1"}));
    EXPECT_EQ(query("select i.code, u.code from velm_dbase..item i inner join (select item_code as code from velm_dbase..tag "
                    "union select code from velm_dbase..item where code = 'none') u on u.code = i.code order by i.ident"),
              (QStringList{"A1|A1 ", "B2|b2  ", "c3|C3   "}));
}

// The subject page's prerequisite list of a class that uses the college's
// program, with the class's key stored with trailing spaces in the use row.
TEST(CollationPlans, PrerequisitesOfAClassWhoseUseRowHasTrailingSpaces)
{
    QTemporaryDir dir;
    TsqlEngine engine(dir.path());
    install_schema(engine);
    load_demo_seed(engine);
    engine.runAdmin(QStringLiteral("update velm_dbase..rule_college_use set class_id = 'PH__  ' where class_id = 'PH__'"));
    const QString statement = pre_subjects_statement(QStringLiteral("114"), QStringLiteral("PH__"), QStringLiteral("2200114B0001"),
                                                     QStringLiteral("1140000001"), QStringLiteral("1140000103"));
    EXPECT_EQ(result_rows(engine.run(statement, true)),
              (QStringList{"1140000001|NULL|1140000103|線性代數|物理系|3|*|1140000101|微積分(一)"}));
}

} // namespace
