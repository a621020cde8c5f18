/*
 * Composes the text lines of a unit's program plan overview. Composer caches the unit's year,
 * trimmed department and class, and two flags, then appends to one line list that starts empty. It
 * asks the source for program lists, a credit range and the program rule. compose_overview picks
 * the college layout for kind 院 unless the class is IS, and the department layout for 系 or IS. Any
 * other unit gets a text with no titles and only the opening empty line. overview_stored_line
 * prepares one line for SQL storage.
 */
#include "reports/overview_lines.h"
#include "core/chinese_numerals.h"
#include "statements/sql_literal.h"
#include "text/text_trim.h"

#include <iterator>

namespace report {

namespace {

// The rules that change the plan with the rule year or the department, in
// one place.
constexpr int college_cross_domain_from = 106;  // 二 lists cross-domain (type 4) instead of professional (type 3)
constexpr int college_professional_from = 110;  // adds 三、專業選修學程; the notes become 四
struct GeneralEducation {
    int from_year;
    const char *head;
    const char *tail;
};
// Rows must stay in ascending from_year order. general_education_line keeps the last row whose
// from_year is at or below the year, so year 108 uses the 106 row and year 114 uses the last row.
const GeneralEducation general_education[] = {
    {0, "四、通識", "學分(含體育)"},
    {102, "四、校核心課程", " 學分(語文9學分、體育4學分、服務學習2學分、選修核心課程28學分)"},
    {106, "四、校核心課程", " 學分(語文9學分、資訊科技2學分、體育4學分、服務學習2學分、選修核心課程20學分)"},
    {114, "四、校核心課程", " 學分(語文9學分、資訊科技2學分、體育3學分、選修核心課程17學分)"},
};
// Departments whose plan with three required programs lists the professional
// electives as item 4.
const char *const item4_departments[] = {"運休系", "臨諮系", "歷史系", "經濟系"};

// Two full-width spaces.
const QString indent = QStringLiteral("　　");
const QString plan_title = QStringLiteral("學年度學程規劃表");

QString program_line(int number, const OverviewProgram &program, const QString &credit, bool with_note)
{
    QString line = indent + QString::number(number) + u'.' + program.name + u'(' + credit + QStringLiteral("學分)");
    if (with_note && !program.note.isEmpty())
        line += u'[' + program.note + u']';
    return line;
}

class Composer {
public:
    // The year comes from toInt, so a rule year that is not a number gives 0: the oldest
    // general-education row and the pre-106 college layout. G is set when d_type is exactly "G",
    // and IS when s1_class is exactly "IS".
    Composer(const OverviewUnit &unit, const OverviewSource &source)
        : u(unit), src(source), year(unit.rule_year.toInt()), K(unit.unit_kind), D(AllTrim(unit.department)),
          C(AllTrim(unit.class_name)), G(unit.d_type == u"G"), IS(unit.s1_class == u"IS")
    {
    }

    OverviewText college(const QString &organisation)
    {
        OverviewText text{organisation, D + QStringLiteral("基礎學程及跨領域學程") + u.rule_year + plan_title, {}};
        lines << QStringLiteral("一、本院基礎學程");
        add_programs(OverviewList::CollegeBasic, false, true);
        // Year 100 lists 二 professional and heads the notes 三. Year 108 lists 二 cross-domain and 三
        // notes. Year 112 lists 二 cross-domain, 三 professional and 四 notes.
        if (year >= college_cross_domain_from) {
            lines << QStringLiteral("二、跨領域學程");
            add_programs(OverviewList::CollegeCrossDomain, false, false);
        } else {
            lines << QStringLiteral("二、專業選修學程");
            add_programs(OverviewList::CollegeProfessional, false, false);
        }
        if (year >= college_professional_from) {
            lines << QStringLiteral("三、專業選修學程");
            add_programs(OverviewList::CollegeProfessional, false, false);
        }
        lines << (year >= college_professional_from ? QStringLiteral("四、重要相關事項")
                                                    : QStringLiteral("三、重要相關事項"));
        add_notes();
        text.lines = lines;
        return text;
    }

    OverviewText department(const QString &organisation)
    {
        OverviewText text{organisation, department_subtitle(), {}};
        lines << graduation_line() << required_line();
        // The number of required programs decides the extra items. Exactly 2 adds item 3 from the
        // rule, and exactly 3 adds item 4 only in the listed departments. Any other count adds
        // neither.
        const int required = add_programs(OverviewList::Required, true, false);
        const std::optional<ProgramRule> rule = src.program_rule();
        if (required == 2)
            lines << item3(rule);
        if (required == 3 && in_item4_department())
            lines << item4(rule);
        lines << elective_heading();
        add_programs(OverviewList::Elective, true, false);
        lines << general_education_line();
        lines << QStringLiteral("五、重要相關事項");
        add_notes();
        text.lines = lines;
        return text;
    }

    // Public so compose_overview can return it unchanged for a unit that is neither college nor
    // department.
    QStringList lines{QString()}; // every plan starts with an empty line

private:
    // Appends one line per program; returns how many there were.
    int add_programs(OverviewList list, bool with_notes, bool basic_range)
    {
        const QList<OverviewProgram> programs = src.programs(list);
        int number = 0;
        for (const OverviewProgram &program : programs) {
            // Only 基礎科學學程, and only in the college basic list, takes its credit from credit_range.
            // Every other program uses its own credit. Numbering restarts at 1 for each list.
            const QString credit = basic_range && program.name == u"基礎科學學程" ? src.credit_range(program)
                                                                                 : program.credit;
            lines << program_line(++number, program, credit, with_notes);
        }
        return static_cast<int>(programs.size());
    }

    void add_notes()
    {
        // The rule memo comes first, then the English memo. CRLF is turned into LF before
        // splitting, so each memo line becomes one list line. An empty line follows each memo,
        // even an absent one.
        for (const QString *memo : {&u.rule_memo, &u.rule_engmemo}) {
            if (!memo->isEmpty())
                lines << memo->split(QStringLiteral("\r\n")).join(u'\n').split(u'\n');
            lines << QString();
        }
    }

    QString department_subtitle() const
    {
        // When the class name already contains the department name, the trimmed class name stands
        // alone.
        if (u.class_name.contains(u.department))
            return C + u.rule_year + plan_title;
        if (G)
            return AllTrim(u.college) + D + C + u.rule_year + plan_title;
        return D + C + u.rule_year + plan_title;
    }

    // "本院"/"本系" and the unit names of the heads of lines 一 to 三.
    QString own_unit_head() const { return u'本' + K + (G ? D + C : C); }
    QString department_head() const { return QStringLiteral("本系學士班") + (G ? C : QString()); }

    QString graduation_line() const
    {
        const QString &g = u.graduate_credit;
        if (IS)
            return QStringLiteral("一、") + own_unit_head() + QStringLiteral("最低畢業學分數") + g + QStringLiteral("學分");
        // A graduation credit of "0" leaves a blank where the number would be.
        if (g == u"0")
            return QStringLiteral("一、") + department_head() + QStringLiteral("最低畢業學分數  學分");
        return QStringLiteral("一、") + department_head() + QStringLiteral("最低畢業學分數") + g + QStringLiteral("學分");
    }

    QString required_line() const
    {
        const QString head = QStringLiteral("二、") + (IS ? own_unit_head() : department_head());
        // A required credit of "0" gives the minimum-credit wording with a blank. Any other value
        // gives the major wording, with no number.
        return head + (u.must_credit == u"0" ? QStringLiteral("必修學分數至少  學分，由以下學程組成")
                                             : QStringLiteral("主修領域(major)，由以下學程組成"));
    }

    static bool plain(const std::optional<ProgramRule> &rule)
    {
        // With no rule, 0 of 0, or 1 of 1, the plain wording is used. Otherwise rule_tail writes
        // the range 1~n, then n and m through NumToChinese.
        return !rule || (rule->n == 0 && rule->m == 0) || (rule->n == 1 && rule->m == 1);
    }

    static QString rule_tail(const ProgramRule &rule)
    {
        return QStringLiteral("專業選修學程(1~") + QString::number(rule.n) + QStringLiteral("專業選修學程")
            + NumToChinese(rule.n) + u'選' + NumToChinese(rule.m) + u')';
    }

    QString item3(const std::optional<ProgramRule> &rule) const
    {
        if (IS)
            return indent + QStringLiteral("3.") + own_unit_head() + QStringLiteral("專業選修學程");
        const QString head = indent + QStringLiteral("3.") + department_head();
        if (!G && !rule)
            return QStringLiteral("    3.") + department_head() + QStringLiteral("專業選修學程");
        return head + (plain(rule) ? QStringLiteral("專業選修學程") : rule_tail(*rule));
    }

    QString item4(const std::optional<ProgramRule> &rule) const
    {
        const QString head = indent + QStringLiteral("4.本系學士班");
        return head + (plain(rule) ? QStringLiteral("專業選修學程") : rule_tail(*rule));
    }

    bool in_item4_department() const
    {
        // Matches by substring, so any department name containing one of the listed names counts.
        for (const char *name : item4_departments)
            if (u.department.contains(QString::fromUtf8(name)))
                return true;
        return false;
    }

    QString elective_heading() const
    {
        return QStringLiteral("三、") + (IS ? own_unit_head() : department_head()) + QStringLiteral("專業選修學程");
    }

    QString general_education_line() const
    {
        // Starting at the first row, whose from_year is 0, means any year finds a row.
        const GeneralEducation *rule = &general_education[0];
        for (const GeneralEducation &candidate : general_education)
            if (year >= candidate.from_year)
                rule = &candidate;
        return QString::fromUtf8(rule->head) + u.general_credit + QString::fromUtf8(rule->tail);
    }

    const OverviewUnit &u;
    const OverviewSource &src;
    const int year;
    const QString K;
    const QString D;
    const QString C;
    const bool G;
    const bool IS;
};

} // namespace

OverviewText compose_overview(const OverviewUnit &unit, const QString &organisation, const OverviewSource &source)
{
    Composer composer(unit, source);
    // IS overrides the kind, so an IS unit takes the department layout even when its kind is 院.
    const bool is_class = unit.s1_class == u"IS";
    if (unit.unit_kind == u"院" && !is_class)
        return composer.college(organisation);
    if (unit.unit_kind == u"系" || is_class)
        return composer.department(organisation);
    return OverviewText{QString(), QString(), composer.lines};
}

QString overview_stored_line(const QString &line)
{
    // The line is trimmed with AllTrim, then escaped as SQL text.
    return escape_sql_text(AllTrim(line));
}

} // namespace report
