#pragma once
#include "reports/page_model.h"
#include "reports/report_data.h"
#include "reports/report_template.h"

#include <QString>

#include <functional>
#include <optional>

class TDM;

// What the detail report reads from the workspace when it prints.
struct DetailReportUnit {
    QString rule_year;
    QString dep_id;
    QString depyr_code;
    QString unit_kind; // unit_kind::college or unit_kind::department
    QString s1_class;
    QString college_name; // the unit panel's login_college
    QString dep_name;     // login_dep
    QString class_name;   // login_class
    QString d_type;       // the top panel's lab_d_type
};

// The workspace's look-up routines the rows need: the prerequisite and the
// subject-group text of a subject of a unit's program.
using SubjectLookup = std::function<QString(const QString &rule_year, const QString &dep_id, const QString &depyr_code,
                                            const QString &program_id, const QString &subject_sysno)>;

// The program detail report (列印學程明細): its template, held as long as
// the report page, and the print that fills and lays it out.
class DetailReport {
public:
    explicit DetailReport(TDM &dm);

    report::ReportTemplate frxReport1;
    SubjectLookup get_pre_subjects;
    SubjectLookup get_subject_groups;

    // The print of the program chosen as "program_id:program_name": the
    // print date, the detail rows, the title block, the credit line and the
    // fixed texts, then the layout. Without a chosen program it shows the
    // notice and gives nothing.
    std::optional<report::PageModel> print(const QString &chosen_program, const DetailReportUnit &unit);

    // The per-row texts of one row of q_det_prt's rows (prerequisites,
    // groups, the rule sentence).
    void q_det_prtAfterScroll(const report::ReportData &rows, int row);

private:
    void clear_texts();
    void set(const QString &object, const QString &text);
    void set_print_date();
    void set_title(const QString &program_name, const QString &unit_level, const DetailReportUnit &unit);
    QString credit_text(const QString &chosen_program, const QString &program_id, const QString &program_credit,
                        const DetailReportUnit &unit);
    void set_fixed_texts();

    TDM &DM;
};

// The planning unit of the title's first line for a department's print.
QString planning_unit(const QString &unit_level, const DetailReportUnit &unit);

// The rule sentence over a group's first row: with M = 0 only the credits.
QString rule_sentence(const QString &subject_m);
