#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace report {

// The unit an overview is printed for, as the windows show it at the moment
// of printing (rule definition fields and notes included, saved or not).
struct OverviewUnit {
    QString unit_kind; // "院" or "系"
    QString s1_class;  // "IS" lays a college out as a department
    QString d_type;    // the class's type letter; "G" names the class
    QString college;   // the unit panel's texts as they stand
    QString department;
    QString class_name;
    QString rule_year;
    QString graduate_credit;
    QString must_credit;
    QString general_credit;
    QString rule_memo;
    QString rule_engmemo;
};

struct OverviewProgram {
    QString program_id;
    QString name;
    QString credit;
    QString note;
};

// The program lists the plan is made of; the composition asks for a list
// only where the layout prints it.
enum class OverviewList {
    CollegeBasic,        // the college's required basic programs (type 1)
    CollegeCrossDomain,  // its elective cross-domain programs (type 4)
    CollegeProfessional, // its elective professional programs (type 3)
    Required,            // a department's own and used required programs
    Elective,            // a department's own elective programs, rule members first
};

struct ProgramRule {
    int n = 0;
    int m = 0;
};

// Where the lists come from: the print runs its statements, tests give rows.
struct OverviewSource {
    std::function<QList<OverviewProgram>(OverviewList)> programs;
    // The smallest and largest credits with which classes use a college program.
    std::function<QString(const OverviewProgram &)> credit_range;
    // The unit's program N-choose-M rule; none when it has no rule row.
    std::function<std::optional<ProgramRule>()> program_rule;
};

struct OverviewText {
    QString organisation; // Memo7: empty when neither layout applies
    QString subtitle;     // Memo1
    QStringList lines;    // the plan, before wrapping; starts with an empty line
};

// Composes the plan of a college or a department.
OverviewText compose_overview(const OverviewUnit &unit, const QString &organisation, const OverviewSource &source);

// A plan line as the print table keeps it: no ASCII spaces at either end and
// every ":" as "：" (the literal helper doubles quotes when it is written).
QString overview_stored_line(const QString &line);

} // namespace report
