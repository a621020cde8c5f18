/*
 * Builds the head of a SQL batch that draws a new key from a server counter and combines it with
 * the rule year into @pkey, which the rest of the batch must use.
 */
#include "statements/key_batch.h"
#include "statements/sql_literal.h"

namespace {

struct Counter {
    int system;
    int series;
};

Counter counter_of(KeySeries series)
{
    switch (series) {
    case KeySeries::subject:
        return {700, 0};
    case KeySeries::program:
        return {710, 4};
    case KeySeries::program_rule:
        return {710, 6};
    case KeySeries::subject_rule:
        return {710, 7};
    case KeySeries::subject_group:
        return {710, 9};
    }
    // A value outside the switch gives {0, 0}.
    return {0, 0};
}

} // namespace

QString key_batch_head(KeySeries series, int rule_year)
{
    const Counter counter = counter_of(series);
    // For example, rule year 113 and drawn key 42 give 113 * 10000000 + 42 = 1130000042.
    return QStringLiteral("declare @pkey int, @s1 int\n"
                          "exec ACADEMIC..pGetUniqueKey %1, %2, 1, @pkey output\n"
                          "set @s1 = %3\n"
                          "set @pkey = @s1 * 10000000 + @pkey\n")
        .arg(sql_int(counter.system), sql_int(counter.series), sql_int(rule_year));
}
