#pragma once
#include <QString>

// The yearly rule definition as its page shows it, which the overview
// report prints as it stands, saved or not.
struct RuleDefinitionTexts {
    QString graduate_credit;
    QString bs_must_credit;
    QString bs_general_credit;
    QString rule_memo;
    QString rule_engmemo;
};
