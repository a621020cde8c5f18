#include "reports/detail_report.h"

#include <gtest/gtest.h>

namespace {

// The planning unit of a department's title, first rule that holds.
TEST(PlanningUnit, FirstRuleThatHolds)
{
    const struct {
        const char *unit_level; // of the program
        const char *unit_kind;
        const char *s1_class;
        const char *college, *dep, *class_name, *d_type;
        const char *planning_unit;
    } cases[] = {
        {"院", "系", "", "理工學院", "數學系", "學士班", "B", "理工學院"},            // a college's program
        {"院", "院", "IS", "示範大學", " 工學院 ", " 跨域學士班 ", "B", "工學院跨域學士班"}, // IS: both trimmed
        {"系", "系", "", "數學系", "碩士班", " 甲組 ", "G", "數學系碩士班甲組"},      // G: three names
        {"系", "系", "", "理工學院", " 數學系", " 學士班 ", "B", " 數學系學士班"},      // only the class trimmed
        {"系", "系", "", "理工學院", "數學系", " 數學系學士班 ", "B", "數學系學士班"}, // the class names the department
        {"", "系", "", "理工學院", "數學系", " 數學系學士班 ", "G", "數學系學士班"},   // no program row
    };
    for (const auto &c : cases) {
        DetailReportUnit unit;
        unit.unit_kind = QString::fromUtf8(c.unit_kind);
        unit.s1_class = QString::fromUtf8(c.s1_class);
        unit.college_name = QString::fromUtf8(c.college);
        unit.dep_name = QString::fromUtf8(c.dep);
        unit.class_name = QString::fromUtf8(c.class_name);
        unit.d_type = QString::fromUtf8(c.d_type);
        EXPECT_EQ(planning_unit(QString::fromUtf8(c.unit_level), unit).toStdString(), c.planning_unit) << c.planning_unit;
    }
}

} // namespace
