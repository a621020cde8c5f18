/*
 * Fills and lays out the detail print of one program. print first clears every printed object and
 * sets the print date, then reads the program's subject rows and its title row, sets the title,
 * credit and fixed texts, and hands the rows to ReportLayout. Its hooks set each row's
 * prerequisite, group and rule texts, and fill the two signature lines on the last page only. All
 * text goes into objects of frxReport1 looked up by name, and the shared data sets of TDM are
 * reopened with new statement text each time.
 */
#include "reports/detail_report.h"
#include "core/dialogs.h"
#include "core/settings.h"
#include "statements/print_statements.h"
#include "core/statement.h"
#include "core/tdm.h"
#include "text/text_trim.h"
#include "core/unit_kind.h"
#include "reports/detail_report_template.h"
#include "reports/report_layout.h"

#include <QDate>

using namespace report;

namespace {

// Compared with s1_class in both planning_unit and set_title, where it overrides the unit kind.
const QString information_school = QStringLiteral("IS"); // s1_class of a cross-college class

// Every object the print sets; each print starts from them empty.
const char *const printed_objects[] = {
    "Memo23", "Memo1", "Memo14", "Memo15", "lab_prt_data", "Memo20", "Memo4", "Memo21", "Memo5",
    "Memo6", "Memo8", "Memo7", "Memo24", "Memo12", "Memo10", "Memo16", "Memo17", "Memo19", "Memo2",
    "Memo13", "Memo25", "frxDBDataset1degree_memo",
};

// Reapplied on every print after clear_texts has emptied them.
const struct {
    const char *object;
    const char16_t *text;
} fixed_texts[] = {
    {"Memo4", u"三、科目名稱"}, {"Memo21", u"必選修"},     {"Memo5", u"學分"},     {"Memo6", u"年級"},
    {"Memo8", u"學期"},         {"Memo7", u"*先修/#背景"}, {"Memo24", u"課群/學群"}, {"Memo12", u"科目代碼"},
    {"Memo10", u"備註"},        {"Memo16", u"系所主管："}, {"Memo17", u"院　　長："}, {"Memo19", u"四、重要相關事項"},
};

// "yy/mm/dd" as the server writes it, in the 2000s, as "yyyy/mm/dd".
QString print_date(const QString &server_date)
{
    // Blanks are trimmed first; an empty or unparsable date prints as "".
    const QDate date = QDate::fromString(AllTrim(server_date), QStringLiteral("yy/MM/dd"));
    if (!date.isValid())
        return {};
    // A year read through "yy" falls in 1900–1999, so 100 is added: "24/03/05" parses as
    // 1924-03-05 and prints as "2024/03/05".
    return date.addYears(date.year() < 2000 ? 100 : 0).toString(QStringLiteral("yyyy/MM/dd"));
}

// The rows of an open data set as report rows.
ReportData report_rows(ClientDataSet &data_set)
{
    const QStringList columns = data_set.FieldNames();
    ReportData rows(columns);
    // Walking the set moves its cursor, so an AfterScroll set on it fires for each row; a
    // duplicated column name reads the first column's value each time.
    for (data_set.First(); !data_set.Eof(); data_set.Next()) {
        QStringList values;
        values.reserve(columns.size());
        for (const QString &column : columns)
            values << data_set.FieldByName(column).AsString();
        rows.add_row(values);
    }
    return rows;
}

} // namespace

// Example: with class "X1" under department "X" the class name alone is returned; class "Y1" under
// "X" gives "XY1", with the college name in front when d_type is "G".
QString planning_unit(const QString &unit_level, const DetailReportUnit &unit)
{
    const bool information_class = unit.s1_class == information_school;
    // A college-level program names its college, except for a class of the cross-college kind.
    if (unit_level == unit_kind::college && !information_class)
        return unit.college_name;
    if (unit.unit_kind == unit_kind::college && information_class)
        return AllTrim(unit.dep_name) + AllTrim(unit.class_name);
    // An empty dep_name is contained in any text, so it falls through to the class name alone.
    if (!unit.class_name.contains(unit.dep_name)) {
        if (unit.d_type == u"G")
            return unit.college_name + unit.dep_name + AllTrim(unit.class_name);
        return unit.dep_name + AllTrim(unit.class_name);
    }
    return AllTrim(unit.class_name);
}

QString rule_sentence(const QString &subject_m)
{
    // Any value other than exactly "0", empty included, gives the n-choose-m sentence.
    if (subject_m == u"0")
        return QStringLiteral("**以下科目至少需修習([least_credit])學分");
    return QStringLiteral("**以下科目[subject_n]選[subject_m]至少需修習([least_credit])學分");
}

DetailReport::DetailReport(TDM &dm) : frxReport1(make_frxReport1()), DM(dm) {}

void DetailReport::set(const QString &object, const QString &text)
{
    frxReport1.find(object).text = text;
}

void DetailReport::clear_texts()
{
    for (const char *object : printed_objects)
        set(QString::fromLatin1(object), QString());
}

void DetailReport::set_print_date()
{
    // Only the current (first) row of the result is read.
    open_query(DM.q_tmp, print_date_statement());
    set(QStringLiteral("Memo20"), print_date(field_text(DM.q_tmp, "prt_date")));
}

void DetailReport::set_title(const QString &program_name, const QString &unit_level, const DetailReportUnit &unit)
{
    const bool information_class = unit.s1_class == information_school;
    // A unit kind that is neither college nor department, outside the cross-college class, leaves
    // the three title objects empty from clear_texts.
    if (unit.unit_kind == unit_kind::college && !information_class) {
        set(QStringLiteral("Memo23"), QString::fromUtf8(settings::org_name));
        set(QStringLiteral("Memo1"), AllTrim(unit.dep_name) + QStringLiteral("基礎學程及跨院系所") + unit.rule_year
                                         + QStringLiteral("學年度學程規劃表"));
        set(QStringLiteral("Memo14"), QStringLiteral("一、") + program_name);
    } else if (unit.unit_kind == unit_kind::department || information_class) {
        set(QStringLiteral("Memo23"), QString::fromUtf8(settings::org_name));
        set(QStringLiteral("Memo1"), unit.rule_year + QStringLiteral("學年度") + program_name);
        set(QStringLiteral("Memo14"), QStringLiteral("一、規劃單位:") + planning_unit(unit_level, unit));
    }
}

QString DetailReport::credit_text(const QString &chosen_program, const QString &program_id,
                                  const QString &program_credit, const DetailReportUnit &unit)
{
    QString credits = program_credit;
    // The range applies only when the chosen text holds that program name and the unit is a
    // college.
    if (chosen_program.contains(QStringLiteral("基礎科學學程")) && unit.unit_kind == unit_kind::college) {
        // The range over the classes that use this program of this college.
        open_query(DM.q_tmp2, detail_credit_range_statement(unit.rule_year, unit.dep_id, unit.depyr_code, program_id));
        // No row reads as null too, so the program's own credit stays; with min 20 and max 26 the
        // text shows "20~26".
        if (!DM.q_tmp2.FieldByName(QStringLiteral("min_credit")).IsNull())
            credits = field_text(DM.q_tmp2, "min_credit") + u'~' + field_text(DM.q_tmp2, "max_credit");
    }
    return QStringLiteral("二、依重要相關事項，修滿下列科目達") + credits + QStringLiteral("學分，完成本學程");
}

void DetailReport::set_fixed_texts()
{
    for (const auto &fixed : fixed_texts)
        set(QString::fromLatin1(fixed.object), QString::fromUtf16(fixed.text));
    set(QStringLiteral("lab_prt_data"), QStringLiteral("列印日期:"));
}

void DetailReport::q_det_prtAfterScroll(const ReportData &rows, int row)
{
    // Reads from the copied report rows, not from q_det_prt, so the per-row texts do not depend on
    // that set's cursor.
    const auto field = [&](const char *name) { return rows.field(row, QString::fromLatin1(name)); };
    const QString rule_year = field("rule_year"), dep_id = field("dep_id"), depyr_code = field("depyr_code"),
                  program_id = field("program_id"), subject_sysno = field("subject_sysno");
    set(QStringLiteral("Memo13"), get_pre_subjects(rule_year, dep_id, depyr_code, program_id, subject_sysno));
    set(QStringLiteral("Memo25"), get_subject_groups(rule_year, dep_id, depyr_code, program_id, subject_sysno));
    set(QStringLiteral("Memo2"), rule_sentence(field("subject_m")));
}

std::optional<PageModel> DetailReport::print(const QString &chosen_program, const DetailReportUnit &unit)
{
    clear_texts();
    // Clearing and dating come before the empty check, so a refused print still leaves the objects
    // empty.
    set_print_date();
    if (chosen_program.isEmpty()) {
        Dialogs::instance().notice(QStringLiteral("請點選欲列印之學程!!"));
        return std::nullopt;
    }
    // Example: "P01 :Name" gives id "P01" and name "Name"; with no colon, left(-1) keeps the whole
    // text as the id and the name is empty.
    const qsizetype colon = chosen_program.indexOf(u':');
    const QString program_id = AllTrim(chosen_program.left(colon));
    const QString program_name = colon < 0 ? QString() : chosen_program.mid(colon + 1);
    open_query(DM.q_det_prt, detail_subjects_statement(unit.rule_year, unit.dep_id, unit.depyr_code, program_id));
    // The rows are copied out before q_tmp is reopened and before any per-row work runs.
    const ReportData rows = report_rows(DM.q_det_prt);

    // The title block comes from the program row, so a program without
    // subjects prints its credits, planning unit and notes too.
    open_query(DM.q_tmp, detail_program_statement(unit.rule_year, unit.dep_id, unit.depyr_code, program_id));
    // Read from the current row of q_tmp; when no program row comes back, each of these reads as
    // "".
    const QString program_credit = field_text(DM.q_tmp, "program_credit");
    const QString unit_level = field_text(DM.q_tmp, "unit_level");
    const QString notes = field_text(DM.q_tmp, "program_memo");

    set_title(program_name, unit_level, unit);
    set(QStringLiteral("Memo15"), credit_text(chosen_program, program_id, program_credit, unit));
    set_fixed_texts();
    set(QStringLiteral("frxDBDataset1degree_memo"), notes);

    ReportLayout layout(frxReport1, rows);
    // rows is captured by reference and outlives run, which returns before print does.
    layout.before_row = [this, &rows](ReportLayout &, int row) { q_det_prtAfterScroll(rows, row); };
    layout.before_page_footer = [this](ReportLayout &, int page, int pages) {
        // Example: with 3 pages, pages 1 and 2 print blank signature lines and page 3 copies the
        // texts of Memo9 and Memo18.
        const bool last = page == pages;
        set(QStringLiteral("Memo16"), last ? frxReport1.find(QStringLiteral("Memo9")).text : QString());
        set(QStringLiteral("Memo17"), last ? frxReport1.find(QStringLiteral("Memo18")).text : QString());
    };
    return layout.run();
}
