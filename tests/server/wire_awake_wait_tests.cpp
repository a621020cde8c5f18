#include "wire/awake_wait.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr qint64 kWindowNs = 50'000;
constexpr qint64 kMs = 1'000'000;

enum class Outcome { Answered, Missed };

// One wait: when it starts, whether the machine is crowded then, whether it
// should stay awake, and (if it does) what it sees within the window.
struct Step {
    qint64 atNs;
    bool crowded;
    bool awake;
    Outcome outcome;
};

struct DecisionCase {
    const char *name;
    qint64 windowNs;
    bool severalProcessors;
    std::vector<Step> steps;
};

void PrintTo(const DecisionCase &c, std::ostream *out)
{
    *out << c.name;
}

constexpr auto A = Outcome::Answered;
constexpr auto M = Outcome::Missed;

class AwakeDecision : public testing::TestWithParam<DecisionCase> {};

TEST_P(AwakeDecision, StaysAwakeOnlyWhileItPays)
{
    const DecisionCase &c = GetParam();
    qint64 now = 0;
    bool crowded = false;
    int loadLooks = 0;
    wire::AwakeWait wait(c.windowNs, wire::AwakeMachine{c.severalProcessors, [&] { return now; }, [&] {
                                                            ++loadLooks;
                                                            return crowded;
                                                        }});
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step &step = c.steps[i];
        now = step.atNs;
        crowded = step.crowded;
        const qint64 awakeNs = wait.awakeNs();
        EXPECT_EQ(awakeNs, step.awake ? c.windowNs : 0) << "wait " << i << " at " << step.atNs << " ns";
        if (awakeNs > 0)
            wait.answered(step.outcome == A);
    }
    // The load is looked up now and then, never on every wait.
    EXPECT_LE(loadLooks, int(c.steps.back().atNs / (100 * kMs)) + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AwakeDecision,
    testing::Values(
        DecisionCase{"AnsweredWithinTheWindowKeepsItAwake", kWindowNs, true,
                     {{0, false, true, A}, {10'000, false, true, A}, {20'000, false, true, A}, {30'000, false, true, A}}},
        DecisionCase{"ALoneMissAmongAnswersDoesNotStopIt", kWindowNs, true,
                     {{0, false, true, A}, {1'000, false, true, M}, {2'000, false, true, A}, {3'000, false, true, M},
                      {4'000, false, true, A}, {5'000, false, true, A}}},
        // Two misses in a row: it sleeps at once for a millisecond, then
        // tries once; that try missed too, so it rests two, then four.
        DecisionCase{"MissesBackOffWithGrowingRests", kWindowNs, true,
                     {{0, false, true, M},
                      {1'000, false, true, M},
                      {2'000, false, false, A},
                      {kMs, false, false, A},
                      {kMs + 1'000, false, true, M},
                      {2 * kMs, false, false, A},
                      {3 * kMs, false, false, A},
                      {3 * kMs + 1'000, false, true, M},
                      {6 * kMs, false, false, A},
                      {7 * kMs + 1'000, false, true, M}}},
        // A try after a rest that is answered makes it awake again, and the
        // next rest is back at its first length.
        DecisionCase{"AnAnsweredTryEndsTheRest", kWindowNs, true,
                     {{0, false, true, M},
                      {1'000, false, true, M},
                      {kMs + 1'000, false, true, A},
                      {kMs + 2'000, false, true, A},
                      {kMs + 3'000, false, true, M},
                      {kMs + 4'000, false, true, M},
                      {kMs + 5'000, false, false, A},
                      {2 * kMs + 4'000, false, true, A}}},
        DecisionCase{"RestsStopGrowingAtTheLongest", kWindowNs, true,
                     {{0, false, true, M},       {0, false, true, M},           {1 * kMs, false, true, M},
                      {3 * kMs, false, true, M}, {7 * kMs, false, true, M},     {15 * kMs, false, true, M},
                      {31 * kMs, false, true, M}, {63 * kMs, false, true, M},   {127 * kMs, false, true, M},
                      {255 * kMs, false, true, M}, {382 * kMs, false, false, A}, {383 * kMs, false, true, A}}},
        DecisionCase{"SwitchedOffItNeverStaysAwake", 0, true,
                     {{0, false, false, A}, {10'000, false, false, A}, {20'000, false, false, A}}},
        DecisionCase{"OnOneProcessorItNeverStaysAwake", kWindowNs, false,
                     {{0, false, false, A}, {10'000, false, false, A}, {20'000, false, false, A}}},
        // The load is looked at when a wait comes 100 ms after the last
        // look: a crowded machine keeps it asleep until a look finds room.
        DecisionCase{"ACrowdedMachineKeepsItAsleep", kWindowNs, true,
                     {{0, true, false, A},
                      {50 * kMs, false, false, A},
                      {100 * kMs, true, false, A},
                      {200 * kMs, false, true, A},
                      {250 * kMs, true, true, A},
                      {300 * kMs, true, false, A}}}),
    [](const testing::TestParamInfo<DecisionCase> &info) { return std::string(info.param.name); });

} // namespace
