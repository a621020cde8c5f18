/*
 * Checks which WorkContext signals the shell window fires for each change of unit, program,
 * subject, session or rule year, and when the context allows maintenance. Each test builds a TDM
 * and a Tf_kestrova on it. Subject-page choices are made by emitting the page's signals directly.
 * QSignalSpy objects, made around a single change, count the unit, program and subject signals
 * separately.
 */
#include "core/tdm.h"
#include "workspace/common/work_context.h"
#include "workspace/shell/f_kestrova.h"
#include "workspace/subjects/subject_page.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Which levels of the work context a change announces: whatever listens to a
// level (an armed edit, a page opened for a subject) must hear of every
// change below the one that happened.
class WorkContextSignals : public ::testing::Test {
protected:
    // Counts per level. The defaulted == lets EXPECT_EQ compare a whole case.
    struct Heard {
        int unit, program, subject;
        bool operator==(const Heard &) const = default;
    };

    // The spies exist only during change(), so earlier cases do not add to the counts.
    Heard heard_during(const std::function<void()> &change)
    {
        const WorkContext &context = window.context();
        QSignalSpy unit(&context, &WorkContext::unit_changed);
        QSignalSpy program(&context, &WorkContext::program_changed);
        QSignalSpy subject(&context, &WorkContext::subject_changed);
        change();
        return {int(unit.count()), int(program.count()), int(subject.count())};
    }

    // A department class of rule year 114, reused by both tests.
    static WorkContext::Unit math_class()
    {
        WorkContext::Unit unit;
        unit.rule_year = QStringLiteral("114");
        unit.dep_id = QStringLiteral("MA__");
        unit.depyr_code = QStringLiteral("2100114B0001");
        unit.unit_kind = QStringLiteral("系");
        unit.department_name = QStringLiteral("數學系");
        return unit;
    }

    TDM dm;
    Tf_kestrova window{dm};
    // Bound after window, which is declared first, so subject_page is already set.
    SubjectPage &page = *window.subject_page;
};

TEST_F(WorkContextSignals, EachChangeAnnouncesItsLevelAndTheLevelsBelow)
{
    const WorkContext::Program program{QStringLiteral("1140000003"), QStringLiteral("數學核心學程"), QStringLiteral("2"),
                                       QStringLiteral("系")};
    WorkContext::Program retyped = program;
    retyped.program_type = QStringLiteral("3");
    WorkContext::Program other_program = program;
    other_program.program_id = QStringLiteral("1140000004");
    const WorkContext::Subject subject{QStringLiteral("10"), QStringLiteral("1140000104"), QStringLiteral("高等微積分"),
                                       QStringLiteral("系")};
    const WorkContext::Subject other{QStringLiteral("11"), QStringLiteral("1140000105"), QStringLiteral("機率論"),
                                     QStringLiteral("系")};
    // The cases run in order on one window, and each depends on the state the previous ones leave.
    // For example, the same subject shown again announces nothing only because the case before
    // showed it.
    const struct {
        const char *what;
        std::function<void()> change;
        Heard heard;
    } cases[] = {
        {"a unit chosen", [&] { window.set_unit(math_class()); }, {1, 1, 1}},
        {"a program chosen", [&] { emit page.program_chosen(program); }, {0, 1, 1}},
        {"a subject shown", [&] { emit page.subject_shown(subject); }, {0, 0, 1}},
        {"the same subject shown again", [&] { emit page.subject_shown(subject); }, {0, 0, 0}},
        {"another subject shown", [&] { emit page.subject_shown(other); }, {0, 0, 1}},
        {"the program read again with another type", [&] { emit page.program_read_again(retyped); }, {0, 0, 0}},
        {"another program read again", [&] { emit page.program_read_again(other_program); }, {0, 1, 1}},
        {"the session renewed", [&] { window.set_session(window.context().session()); }, {0, 0, 0}},
        {"another year", [&] { window.set_rule_year(QStringLiteral("113")); }, {1, 1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(heard_during(c.change), c.heard);
    }
    // Changing the year leaves unit, program and subject all unset.
    EXPECT_EQ(window.context().cur_rule_year(), "113");
    EXPECT_FALSE(window.context().has_unit());
    EXPECT_FALSE(window.context().has_program());
    EXPECT_FALSE(window.context().has_subject());
}

TEST_F(WorkContextSignals, MaintenanceFollowsTheOfficeFlagThePlanningYearAndTheControl)
{
    // As the rows show, an office flag of "true" allows maintenance whatever the control or year.
    // Otherwise the control must be "ON" and the unit's year must equal plan_year 114. An empty
    // flag behaves like "false", and without a unit nothing is allowed.
    const struct {
        const char *is_office;
        const char *control;
        const char *year;
        bool unit;
        bool may_maintain;
    } cases[] = {
        {"true", "OFF", "113", true, true},   {"false", "ON", "114", true, true},
        {"false", "ON", "113", true, false},  {"false", "OFF", "114", true, false},
        {"", "ON", "114", true, true},        {"", "ON", "113", true, false},
        {"true", "ON", "114", false, false}, // no unit chosen
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.is_office) + " " + c.control + " " + c.year + (c.unit ? "" : " no unit"));
        WorkContext::Session session;
        session.is_office = QString::fromUtf8(c.is_office);
        session.plan_year = 114;
        session.plan_control = QString::fromUtf8(c.control);
        window.set_session(session);
        // An empty Unit still receives the case's rule year.
        WorkContext::Unit unit = c.unit ? math_class() : WorkContext::Unit{};
        unit.rule_year = QString::fromUtf8(c.year);
        window.set_unit(unit);
        EXPECT_EQ(window.context().may_maintain(), c.may_maintain);
    }
}

} // namespace
