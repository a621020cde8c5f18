#pragma once
#include <QString>

// The series of the key procedure ACADEMIC..pGetUniqueKey that new keys are
// drawn from, one for each kind of row that gets a key.
enum class KeySeries {
    subject,       // 700, 0
    program,       // 710, 4
    program_rule,  // 710, 6
    subject_rule,  // 710, 7
    subject_group, // 710, 9
};

// The head of a key batch: the next number of the series made into a key of
// the rule year (rule year × 10,000,000 + number) in the int variable @pkey,
// which the statements after it name. A key that does not fit an int ends
// the batch with the server's overflow error.
QString key_batch_head(KeySeries series, int rule_year);
