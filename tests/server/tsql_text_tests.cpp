/*
 * Checks that text comparison in the engine ignores ASCII case and trailing spaces wherever values
 * meet. This covers equality, IN, ranges, ordering, min and max, union, distinct, grouping,
 * charindex and replace, and LIKE must follow the server's patterns. SetUp inserts four item rows
 * whose codes 'ab' and 'AB  ' collide under that rule. A null code and a Chinese name test the
 * edge cases. Expected rows are written with their columns joined by '|'.
 */
#include "tests/server/tsql_fixture.h"

namespace {

// Texts compare as the server's collation does: trailing spaces and ASCII
// case do not count, in every place a comparison happens.
class TsqlText : public TsqlTest {
protected:
    void SetUp() override
    {
        TsqlTest::SetUp();
        run("insert into velm_dbase..item (code, name, seq) values ('ab', 'Alpha', 1)");
        // 'AB  ' differs from row 1's 'ab' only by case and trailing spaces, so every comparison
        // below must treat seq 1 and seq 2 as one value.
        run("insert into velm_dbase..item (code, name, seq) values ('AB  ', 'beta', 2)");
        run("insert into velm_dbase..item (code, name, seq) values ('b', 'GAMMA', 3)");
        // A null code matches neither = nor <>, so seq 4 is absent from both results, and
        // count(distinct code) counts only 2.
        run("insert into velm_dbase..item (code, name, seq) values (NULL, '數學系', 4)");
    }
};

TEST_F(TsqlText, OneCollationForEveryComparison)
{
    // Where equal codes merge, as in union, distinct and group by, the expected spelling is 'ab',
    // the one row seq 1 stored. The group of 'ab' and 'AB  ' therefore counts 2. Ordering by name
    // ignores case too, so 'beta' sorts between 'Alpha' and 'GAMMA'.
    check({
        {"select seq from velm_dbase..item where code = 'AB'", {"1", "2"}},
        {"select seq from velm_dbase..item where code = 'ab   '", {"1", "2"}},
        {"select seq from velm_dbase..item where code <> 'aB'", {"3"}},
        {"select seq from velm_dbase..item where code in ('AB', 'x')", {"1", "2"}},
        {"select seq from velm_dbase..item where code not in ('AB')", {"3"}},
        {"select seq from velm_dbase..item where code in (select 'aB ')", {"1", "2"}},
        {"select seq from velm_dbase..item where name > 'alpha' and name < 'c'", {"2"}},
        {"select seq from velm_dbase..item where code between 'AA' and 'AZ'", {"1", "2"}},
        {"select name from velm_dbase..item where seq < 4 order by name", {"Alpha", "beta", "GAMMA"}},
        {"select name from velm_dbase..item where seq < 4 order by name desc", {"GAMMA", "beta", "Alpha"}},
        {"select min(name), max(name) from velm_dbase..item where seq < 4", {"Alpha|GAMMA"}},
        {"select code from velm_dbase..item where seq < 3 union select 'AB'", {"ab"}},
        {"select count(distinct code) from velm_dbase..item", {"2"}},
        {"select distinct code from velm_dbase..item where code is not null", {"ab", "b"}},
        {"select code, count(*) from velm_dbase..item where code is not null group by code", {"ab|2", "b|1"}},
        {"select case when 'x ' = 'X' then 'same' else 'different' end", {"same"}},
        {"select charindex('B', 'abab')", {"2"}},
        {"select replace('aAa', 'a', '-')", {"---"}},
        {"select name from velm_dbase..item where name = '數學系'", {"數學系"}},
    });
}

TEST_F(TsqlText, LikeFollowsTheServerPatterns)
{
    struct LikeCase {
        const char *value;
        const char *pattern;
        bool matches;
    };
    // Trailing spaces are dropped from the value but not from the pattern. 'abc   ' matches 'abc',
    // but 'abc' fails 'abc ' because the pattern's space still needs a character.
    const LikeCase cases[] = {
        {"abc", "a%", true},
        {"abc", "%c", true},
        {"abc", "%b%", true},
        {"abc", "a_c", true},
        {"abc", "a_", false},
        {"abc", "ABC", true},
        {"abc   ", "abc", true},
        {"abc   ", "%c", true},
        {"abc", "abc ", false},
        {"abc", "[a-b]bc", true},
        {"cbc", "[a-b]bc", false},
        {"cbc", "[^a-b]bc", true},
        {"a%c", "a[%]c", true},
        {"abc", "a[%]c", false},
        // An unbalanced '[' matches nothing, even the same text, and is no error.
        {"a[c", "a[c", false},
        {"a[b", "a[%", false},
        {"a[b]", "a[[]b]", true},
        {"數學系學士班", "%學士%", true},
        {"數學系", "_學_", true},
        {"", "%", true},
        {"", "_", false},
        {"2100114B0001", "2100%", true},
        {"ab@1", "%@%", true},
    };
    for (const LikeCase &c : cases) {
        // Value and pattern are pasted into quoted literals without escaping, so no case may
        // contain a single quote.
        const QString batch = QStringLiteral("select case when '%1' like '%2' then 1 else 0 end")
                                  .arg(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern));
        EXPECT_EQ(scalar(batch), c.matches ? "1" : "0") << c.value << " LIKE " << c.pattern;
    }
    // like NULL yields no rows rather than an error. With escape '!', the sequence '!_' is a
    // literal underscore, so 'axb' no longer matches.
    check({
        {"select seq from velm_dbase..item where name like '%a' order by seq", {"1", "2", "3"}},
        {"select seq from velm_dbase..item where name not like '_a%'", {"1", "2", "4"}},
        {"select seq from velm_dbase..item where code like NULL", {}},
        {"select case when 'a_b' like 'a!_b' escape '!' then 1 else 0 end", {"1"}},
        {"select case when 'axb' like 'a!_b' escape '!' then 1 else 0 end", {"0"}},
    });
}

} // namespace
