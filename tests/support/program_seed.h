#pragma once
#include <QString>

// A program of the mathematics class (MA__ 2100114B0001, year 114) with
// `count` subjects of its own, for tests and benchmarks of a long detail
// report: names in Chinese and English, every fourth subject with a note,
// the last `in_rule` subjects under one 3-choose-2 rule.
inline constexpr int long_program_id = 1140009000;
QString long_program_batch(int count, int in_rule = 6);
