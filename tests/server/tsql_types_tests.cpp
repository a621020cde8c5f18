/*
 * Checks the engine's value rules: quoted numbers converting to the numeric side they meet, 32-bit
 * int overflow, and plus acting as addition or concatenation. It also covers built-in functions,
 * datetime rounding and range, declared column types and widths, and CASE, IN and IS NULL under
 * three-valued logic. Most cases go through check, where an empty row list followed by a message
 * means that error text is expected.
 */
#include "tests/server/tsql_fixture.h"

#include <QDate>

namespace {

using TsqlTypes = TsqlTest;

TEST_F(TsqlTypes, QuotedNumbersConvertToTheNumberTheyMeet)
{
    // A blank string converts to 0 for both int and float, and surrounding spaces are ignored.
    // '2.5' is refused for int, yet the numeric literal 2.9 assigned to int truncates to 2. In a
    // comparison between int and text the text becomes int, so '0114' equals 114 while 'x' fails.
    check({
        {"declare @i int set @i = '' select @i", {"0"}},
        {"declare @i int set @i = ' 3' select @i", {"3"}},
        {"declare @i int set @i = '-12 ' select @i", {"-12"}},
        {"declare @i int set @i = 'abc'", {}, "Conversion failed when converting the varchar value 'abc' to data type int."},
        {"declare @i int set @i = '2.5'", {}, "Conversion failed when converting the varchar value '2.5' to data type int."},
        {"declare @f float set @f = '2.5' select @f", {"2.5"}},
        {"declare @f float set @f = '' select @f", {"0"}},
        {"declare @f float set @f = 'x'", {}, "Error converting data type varchar to float."},
        {"declare @i int set @i = 2.9 select @i", {"2"}},
        {"select 1 where 114 = '114'", {"1"}},
        {"select 1 where '0114' = 114", {"1"}},
        {"select 1 where 114 = 'x'", {}, "Conversion failed when converting the varchar value 'x' to data type int."},
        {"select convert(int, ' 7 ') + 1", {"8"}},
        {"select cast('20' as float) / 8", {"2.5"}},
        // The target type of a cast reaches the expression around it.
        {"select cast(1 as float) / 4, convert(float, 1) / 4, 1 / convert(float, 4)", {"0.25|0.25|0.25"}},
        {"declare @i int set @i = 3 select cast(@i as float) / 2", {"1.5"}},
        {"declare @f float set @f = 1 select @f / 4", {"0.25"}},
        {"select cast(1 as float) / 4 from velm_dbase..item where 1 = 0", {}},
    });
}

TEST_F(TsqlTypes, IntIsThirtyTwoBitsInArithmeticAndAssignment)
{
    // The bounds are those of a signed 32-bit int. 214 * 10000000 + 7483647 reaches exactly
    // 2147483647 and passes, but 215 * 10000000 = 2150000000 overflows. -2147483647 - 2 =
    // -2147483649 falls below the minimum. Integer division truncates toward zero, so -7 / 2 is
    // -3. sum over no rows is NULL.
    check({
        {"select 2147483647", {"2147483647"}},
        {"declare @a int set @a = 2147483647 select @a + 1", {}, "Arithmetic overflow error converting expression to data type int."},
        {"declare @a int set @a = 214 select @a * 10000000 + 7483647", {"2147483647"}},
        {"declare @a int set @a = 215 select @a * 10000000", {}, "Arithmetic overflow error converting expression to data type int."},
        {"declare @a int set @a = -2147483647 select @a - 2", {}, "Arithmetic overflow error converting expression to data type int."},
        {"declare @a int set @a = 3000000000", {}, "Arithmetic overflow error converting expression to data type int."},
        {"declare @a int set @a = '3000000000'", {}, "The conversion of the varchar value '3000000000' overflowed an int column."},
        {"select 7 / 2, 7 % 2, -7 / 2, 7 / 2.0", {"3|1|-3|3.5"}},
        {"select 1 / 0", {}, "Divide by zero error encountered."},
        {"insert into velm_dbase..item (seq) values (2147483648)", {}, "Arithmetic overflow error converting expression to data type int."},
        {"select sum(seq) from velm_dbase..item", {"NULL"}},
    });
}

TEST_F(TsqlTypes, PlusJoinsTextsAndAddsWhenANumberIsThere)
{
    // Plus adds as soon as either side is a number and concatenates only when both sides are text.
    // The text takes the number's type, so '1' + 1 is 2 and '2.5' + 1.5 is 4. A NULL on either
    // side gives NULL, and so does an unset variable.
    check({
        {"select 'ab' + 'cd'", {"abcd"}},
        {"select 1 + 2", {"3"}},
        {"select '1' + 1, 1 + '1', ' 2' + 3", {"2|2|5"}},
        {"select '2.5' + 1.5", {"4"}},
        {"select 'a' + 1", {}, "Conversion failed when converting the varchar value 'a' to data type int."},
        {"select 2.5 + 'x'", {}, "Error converting data type varchar to float."},
        {"select 'n' + convert(varchar(5), 5)", {"n5"}},
        {"declare @s varchar(10) set @s = '7' select @s + 1", {"8"}},
        {"select 1 + 1.5", {"2.5"}},
        {"select 'a' + NULL", {"NULL"}},
        {"select NULL + 1", {"NULL"}},
        {"select -NULL", {"NULL"}},
        {"declare @s varchar(10) select @s + 'x'", {"NULL"}},
    });
}

TEST_F(TsqlTypes, BuiltInFunctions)
{
    // varchar widths count bytes, so varchar(3) keeps only the first of three Chinese characters
    // and varchar(4) keeps two, while char pads to its width. Datetimes round to the nearest 1/300
    // s: .998 becomes .997, .002 becomes .003, and 23:59:59.999 rolls over into the next year.
    check({
        {"select isnull(NULL, 'x'), isnull('y', 'x'), isnull(NULL, 0) + 10", {"x|y|10"}},
        {"select left('abcdef', 2), right('abcdef', 2), left(12345, 3)", {"ab|ef|123"}},
        {"select len('abc  '), len(''), len(NULL), len(1234)", {"3|0|NULL|4"}},
        {"select ltrim('  a b  ') + '|', rtrim('  a b  ') + '|'", {"a b  ||  a b|"}},
        {"select substring('abcdef', 2, 3), substring('abcdef', 0, 3), substring('abc', 5, 1)", {"bcd|ab|"}},
        {"select charindex('c', 'abcabc'), charindex('c', 'abcabc', 4), charindex('z', 'abc')", {"3|6|0"}},
        {"select upper('abc數'), lower('ABC')", {"ABC數|abc"}},
        {"select 'a' + char(13) + char(10) + 'b'", {"a\r\nb"}},
        {"select coalesce(NULL, NULL, 3)", {"3"}},
        {"select convert(varchar(5), 123456789)", {"12345"}},
        {"select convert(varchar(3), '數學系')", {"數"}},
        {"select convert(varchar(4), '數學系')", {"數學"}},
        {"select convert(char(6), 'ab') + '|'", {"ab    |"}},
        {"select convert(varchar, 20.0), convert(varchar(10), 2.5)", {"20|2.5"}},
        {"select convert(char(10), convert(datetime, '2024-03-09 13:14:15'), 11)", {"24/03/09  "}},
        {"select convert(varchar(10), convert(datetime, '2024-03-09'), 111)", {"2024/03/09"}},
        {"select convert(varchar(19), convert(datetime, '20240309 13:14'), 120)", {"2024-03-09 13:14:00"}},
        {"select convert(datetime, '2024/3/9')", {"2024-03-09 00:00:00.000"}},
        {"select convert(datetime, '')", {"1900-01-01 00:00:00.000"}},
        {"select convert(datetime, 'soon')", {}, "Conversion failed when converting date and/or time from character string."},
        // A datetime keeps time in steps of 1/300 s.
        {"select convert(datetime, '2024-03-09 10:00:00.998'), convert(datetime, '2024-03-09 10:00:00.994')",
         {"2024-03-09 10:00:00.997|2024-03-09 10:00:00.993"}},
        {"select convert(datetime, '2024-03-09 10:00:00.002'), convert(datetime, '2024-03-09 10:00:00.995')",
         {"2024-03-09 10:00:00.003|2024-03-09 10:00:00.997"}},
        {"select convert(datetime, '2024-12-31 23:59:59.999')", {"2025-01-01 00:00:00.000"}},
        {"select 1 where convert(datetime, '2024-03-09 10:00:00.998') = '2024-03-09 10:00:00.996'", {"1"}},
        {"select left('abc', -1)", {}, "Invalid length parameter passed to the left function."},
        {"select len()", {}, "The len function requires 1 argument(s)."},
    });
}

TEST_F(TsqlTypes, GetdateIsTheServerClockAsDatetime)
{
    // Style 11 prints yy/MM/dd, which is why the expected date uses the same pattern on the local
    // date.
    const QString today = QDate::currentDate().toString(QStringLiteral("yy/MM/dd"));
    // As SQL Server, char(10) keeps its width: two spaces after the eight characters.
    EXPECT_EQ(scalar("select convert(char(10),getdate(),11) as prt_date"), today + QStringLiteral("  "));
    const BatchResult r = run("select getdate() as now");
    ASSERT_EQ(r.columns, QStringList{"now"});
    // The cell is dereferenced because getdate() never yields NULL. Its text must parse in the
    // default datetime form with milliseconds.
    EXPECT_TRUE(QDateTime::fromString(*r.rows[0][0], QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).isValid()) << r.rows[0][0]->toStdString();
}

// A datetime holds 1753-01-01 to 9999-12-31: arithmetic that leaves the
// range, by any number, is SQL Server's overflow error.
TEST_F(TsqlTypes, DatetimeArithmeticStaysInItsRange)
{
    const char *overflow = "Arithmetic overflow error converting expression to data type datetime.";
    const char *outOfRange = "The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.";
    // The first case pair shows -53690 and 2958463 as the first and last day numbers the range
    // allows; one day beyond either overflows. A number with a fraction moves by that part of a
    // day: minus 1.5 lands at noon two days back, and plus '0.25' lands at 06:00. Text outside the
    // range gets the separate outOfRange message.
    check({
        {"select convert(datetime, '2024-03-09') + 1, 2 + convert(datetime, '2024-03-09')",
         {"2024-03-10 00:00:00.000|2024-03-11 00:00:00.000"}},
        {"select convert(datetime, '2024-03-09') - 1.5, convert(datetime, '2024-03-09') + '0.25'",
         {"2024-03-07 12:00:00.000|2024-03-09 06:00:00.000"}},
        {"select convert(datetime, '9999-12-30 23:59:59.997') + 1, convert(datetime, '1753-01-02') - 1",
         {"9999-12-31 23:59:59.997|1753-01-01 00:00:00.000"}},
        {"select convert(datetime, -53690), convert(datetime, 2958463)", {"1753-01-01 00:00:00.000|9999-12-31 00:00:00.000"}},
        {"select getdate() + NULL", {"NULL"}},
        {"select convert(datetime, '9999-12-31') + 1", {}, overflow},
        {"select convert(datetime, '1753-01-01') - 1", {}, overflow},
        {"select convert(datetime, '1753-01-01') - 0.001", {}, overflow},
        {"select getdate() + 3000000", {}, overflow},
        {"select getdate() - 800000", {}, overflow},
        {"select getdate() + 2147483647", {}, overflow},
        {"select getdate() - 2147483647", {}, overflow},
        {"select getdate() + 1e300", {}, overflow},
        {"select getdate() - 1e308 - 1e308", {}, overflow},
        {"select getdate() + 99999999999999999999", {}, overflow},
        {"declare @n int set @n = 2147483647 select getdate() + @n", {}, overflow},
        {"select cast(1e300 as datetime)", {}, overflow},
        {"select convert(datetime, -53691)", {}, overflow},
        {"select convert(datetime, 2958464)", {}, overflow},
        {"select convert(datetime, '9999-12-31 23:59:59.999')", {}, outOfRange},
        {"select convert(datetime, '1752-12-31')", {}, outOfRange},
        {"insert into velm_dbase..item (code, made) values ('late', getdate() + 3000000)", {}, overflow},
    });
}

TEST_F(TsqlTypes, ColumnsKeepTheirDeclaredTypes)
{
    // The text values '2.5', '30' and '2024-01-02' are stored converted to their column types, so
    // the reads print them as numbers and a datetime. kind pads 'ab' with two spaces to its char
    // width.
    run("insert into velm_dbase..item (code, credit, seq, kind, made) values ('c1', '2.5', '30', 'ab', '2024-01-02')");
    // credit 20 reads back as 20. Comparisons with the quoted '30' and '20' convert the text to
    // the column's type.
    run("insert into velm_dbase..item (code, credit, seq) values ('c2', 20, 7)");
    check({
        {"select credit, seq, kind + '|', made from velm_dbase..item where code = 'c1'", {"2.5|30|ab  ||2024-01-02 00:00:00.000"}},
        {"select credit from velm_dbase..item where code = 'c2'", {"20"}},
        {"select code from velm_dbase..item where seq = '30'", {"c1"}},
        {"select code from velm_dbase..item where credit = '20'", {"c2"}},
        {"insert into velm_dbase..item (code) values ('thirteen chars')", {}, "String or binary data would be truncated."},
        {"insert into velm_dbase..item (seq) values ('x')", {}, "Conversion failed when converting the varchar value 'x' to data type int."},
        {"insert into velm_dbase..item (made) values ('not a date')", {}, "Conversion failed when converting date and/or time from character string."},
    });
    // Trailing spaces beyond the width are dropped, not refused; code page 950
    // counts two bytes per Chinese character.
    run("insert into velm_dbase..item (code, name) values ('c3          ', '數學系數學系數學系數學系數學系數學系數學')");
    // Trailing spaces past the column width are trimmed away, so 'c3' is stored and len gives 2.
    EXPECT_EQ(scalar("select len(code) from velm_dbase..item where name like '數學系%'"), "2");
    // Seven Chinese characters are more bytes than code allows, and they are refused rather than
    // cut.
    EXPECT_EQ(error("insert into velm_dbase..item (code) values ('數學系數學系數')"), "String or binary data would be truncated.");
}

TEST_F(TsqlTypes, SearchedCaseInAndIsNull)
{
    // NULL = NULL is not true, so its else branch runs. 1 not in (2, NULL) includes the unknown 1
    // <> NULL and so yields 0. A case with no else and no match gives NULL.
    check({
        {"select case when 1 = 2 then 'a' when 2 = 2 then 'b' else 'c' end", {"b"}},
        {"select case when 1 = 2 then 'a' end", {"NULL"}},
        {"select case 3 when 1 then 'one' when 3 then 'three' end", {"three"}},
        {"select case when NULL = NULL then 1 else 0 end", {"0"}},
        {"select case when NULL is null then 1 else 0 end, case when 1 is not null then 1 else 0 end", {"1|1"}},
        {"select case when 2 in (1, 2, 3) then 1 else 0 end, case when 5 not in (1, 2) then 1 else 0 end", {"1|1"}},
        {"select case when 3 in ('1', '3') then 1 else 0 end", {"1"}},
        {"select case when 1 not in (2, NULL) then 1 else 0 end", {"0"}},
    });
}

} // namespace
