/*
 * Checks that compose_overview turns a unit's fields and a source's program lists into an
 * organisation, a subtitle and numbered plan lines, and that the stored-line helpers normalise
 * those lines and split them to the row width. FakeSource hands back lists keyed by OverviewList
 * and an optional rule, and records each list asked for, so a test can check which lists a unit
 * queries and in what order. College units get sections chosen by the rule year. Department units
 * get credit lines, program lists, a general education line and notes, which vary with class kind
 * and type letter.
 */
#include "reports/overview_lines.h"
#include "reports/overview_report.h"
#include "reports/text_measure.h"

#include <QMap>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using report::OverviewList;
using report::OverviewProgram;
using report::OverviewUnit;
using report::ProgramRule;

// Lists and rule as a test gives them; asks are recorded.
struct FakeSource {
    // Lists a test does not set come back empty from value(), so a unit can be composed with no
    // lists at all.
    QMap<OverviewList, QList<OverviewProgram>> lists;
    std::optional<ProgramRule> rule;
    // Every call to programs appends its list here, in call order.
    QList<OverviewList> asked;

    report::OverviewSource source()
    {
        report::OverviewSource s;
        // The lambdas capture this, so the FakeSource must outlive every use of the source it
        // returns.
        s.programs = [this](OverviewList list) {
            asked << list;
            return lists.value(list);
        };
        // The range text holds the program id, so an expected line shows whose range was printed;
        // in the college test only the first basic program's line carries it.
        s.credit_range = [](const OverviewProgram &p) { return QStringLiteral("20~24(%1)").arg(p.program_id); };
        s.program_rule = [this] { return rule; };
        return s;
    }
};

// A department's bachelor class with credits, two lines of Chinese notes and one English note; the
// year defaults to 114.
OverviewUnit department(const QString &year = QStringLiteral("114"))
{
    OverviewUnit u;
    u.unit_kind = QStringLiteral("系");
    u.d_type = QStringLiteral("B");
    u.college = QStringLiteral("理工學院");
    u.department = QStringLiteral("數學系");
    u.class_name = QStringLiteral("學士班");
    u.rule_year = year;
    u.graduate_credit = QStringLiteral("128");
    u.must_credit = QStringLiteral("60");
    u.general_credit = QStringLiteral("28");
    u.rule_memo = QStringLiteral("一、須修畢基礎科學學程。\n二、專業選修三選二。");
    u.rule_engmemo = QStringLiteral("1. Basic: all.");
    return u;
}

// A college unit built from the department: kind 院, its own notes and no English notes.
OverviewUnit college(const QString &year)
{
    OverviewUnit u = department(year);
    u.unit_kind = QStringLiteral("院");
    u.department = QStringLiteral("理工學院");
    u.class_name = QStringLiteral("理工學院學士班");
    u.rule_memo = QStringLiteral("院訂事項");
    u.rule_engmemo.clear();
    return u;
}

// Ids count up from 1; every program gets 12 credits and no note.
QList<OverviewProgram> programs(std::initializer_list<const char *> names)
{
    QList<OverviewProgram> list;
    int id = 1;
    for (const char *name : names)
        list.append({QString::number(id++), QString::fromUtf8(name), QStringLiteral("12"), QString()});
    return list;
}

TEST(OverviewLines, CollegeOf110HasFourSectionsWithTheBasicCreditRange)
{
    FakeSource data;
    // Both basic programs carry notes, yet neither note appears in the expected lines.
    data.lists[OverviewList::CollegeBasic] = {{QStringLiteral("1100000001"), QStringLiteral("基礎科學學程"),
                                               QStringLiteral("20"), QStringLiteral("院訂")},
                                              {QStringLiteral("1100000003"), QStringLiteral("工程學程"),
                                               QStringLiteral("18"), QStringLiteral("不印")}};
    data.lists[OverviewList::CollegeCrossDomain] = programs({"跨域資料科學學程"});
    data.lists[OverviewList::CollegeProfessional] = programs({"材料學程", "能源學程"});

    const report::OverviewText text = report::compose_overview(college(QStringLiteral("110")), QStringLiteral("示範大學"),
                                                               data.source());

    EXPECT_EQ(text.organisation, "示範大學");
    EXPECT_EQ(text.subtitle, "理工學院基礎學程及跨領域學程110學年度學程規劃表");
    // The lines open with an empty line and end with the notes followed by two empty lines.
    EXPECT_EQ(text.lines, (QStringList{
                              "",
                              "一、本院基礎學程",
                              "　　1.基礎科學學程(20~24(1100000001)學分)",
                              "　　2.工程學程(18學分)", // notes never in the college lists
                              "二、跨領域學程",
                              "　　1.跨域資料科學學程(12學分)",
                              "三、專業選修學程",
                              "　　1.材料學程(12學分)",
                              "　　2.能源學程(12學分)",
                              "四、重要相關事項",
                              "院訂事項",
                              "",
                              "",
                          }));
}

TEST(OverviewLines, CollegeSectionsFollowTheRuleYear)
{
    struct Case {
        const char *year;
        QStringList headings;
        QList<OverviewList> asked;
    };
    const Case cases[] = {
        {"105", {"一、本院基礎學程", "二、專業選修學程", "三、重要相關事項"},
         {OverviewList::CollegeBasic, OverviewList::CollegeProfessional}},
        {"106", {"一、本院基礎學程", "二、跨領域學程", "三、重要相關事項"},
         {OverviewList::CollegeBasic, OverviewList::CollegeCrossDomain}},
        {"110", {"一、本院基礎學程", "二、跨領域學程", "三、專業選修學程", "四、重要相關事項"},
         {OverviewList::CollegeBasic, OverviewList::CollegeCrossDomain, OverviewList::CollegeProfessional}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        FakeSource data;
        const report::OverviewText text =
            report::compose_overview(college(QString::fromUtf8(c.year)), QStringLiteral("示範大學"), data.source());
        QStringList headings;
        for (const QString &line : text.lines)
            if (line.size() > 1 && line[1] == u'、')
                headings << line;
        EXPECT_EQ(headings, c.headings);
        // Each year asks only for the lists its sections print, in section order.
        EXPECT_EQ(data.asked, c.asked);
    }
}

TEST(OverviewLines, DepartmentPlanLinesInOrderWithNotesOnProgramLines)
{
    FakeSource data;
    data.lists[OverviewList::Required] = {
        {QStringLiteral("1140000001"), QStringLiteral("基礎科學學程"), QStringLiteral("20"), QStringLiteral("院訂基礎學程")},
        {QStringLiteral("1140000003"), QStringLiteral("數學核心學程"), QStringLiteral("30"), QString()},
    };
    data.lists[OverviewList::Elective] = {
        {QStringLiteral("1140000005"), QStringLiteral("統計學程"), QStringLiteral("12"), QStringLiteral("三選二之一")},
    };
    // A rule of 3 and 2 adds item 3 after the required programs, with the range 1~3 and the counts
    // written in Chinese numerals.
    data.rule = ProgramRule{3, 2};

    const report::OverviewText text = report::compose_overview(department(), QStringLiteral("示範大學"), data.source());

    EXPECT_EQ(text.subtitle, "數學系學士班114學年度學程規劃表");
    // Department items end with the program's note in brackets. The notes split at each newline,
    // followed by an empty line, the English note and a closing empty line.
    EXPECT_EQ(text.lines, (QStringList{
                              "",
                              "一、本系學士班最低畢業學分數128學分",
                              "二、本系學士班主修領域(major)，由以下學程組成",
                              "　　1.基礎科學學程(20學分)[院訂基礎學程]",
                              "　　2.數學核心學程(30學分)",
                              "　　3.本系學士班專業選修學程(1~3專業選修學程三選二)",
                              "三、本系學士班專業選修學程",
                              "　　1.統計學程(12學分)[三選二之一]",
                              "四、校核心課程28 學分(語文9學分、資訊科技2學分、體育3學分、選修核心課程17學分)",
                              "五、重要相關事項",
                              "一、須修畢基礎科學學程。",
                              "二、專業選修三選二。",
                              "",
                              "1. Basic: all.",
                              "",
                          }));
}

// The class kind and type letter change the heads of lines 一 to 三 and the subtitle.
TEST(OverviewLines, DepartmentVariationsByClassKindAndType)
{
    struct Case {
        const char *name;
        const char *s1_class;
        const char *d_type;
        const char *unit_kind;
        const char *graduate;
        const char *must;
        QString subtitle;
        QStringList heads; // lines 一, 二 and 三
    };
    // A graduate credit of 0 prints as two blanks for kind 系 but as 0 for kind 院 with class IS. A
    // must credit of 0 switches line 二 to the must-credit wording, also with blanks.
    const Case cases[] = {
        {"plain", "", "B", "系", "128", "60", "數學系學士班114學年度學程規劃表",
         {"一、本系學士班最低畢業學分數128學分", "二、本系學士班主修領域(major)，由以下學程組成", "三、本系學士班專業選修學程"}},
        {"no credits", "", "B", "系", "0", "0", "數學系學士班114學年度學程規劃表",
         {"一、本系學士班最低畢業學分數  學分", "二、本系學士班必修學分數至少  學分，由以下學程組成", "三、本系學士班專業選修學程"}},
        {"group", "", "G", "系", "0", "60", "理工學院數學系甲組114學年度學程規劃表",
         {"一、本系學士班甲組最低畢業學分數  學分", "二、本系學士班甲組主修領域(major)，由以下學程組成",
          "三、本系學士班甲組專業選修學程"}},
        {"IS class", "IS", "B", "院", "0", "60", "數學系甲組114學年度學程規劃表",
         {"一、本院甲組最低畢業學分數0學分", "二、本院甲組主修領域(major)，由以下學程組成", "三、本院甲組專業選修學程"}},
        {"IS group", "IS", "G", "系", "128", "60", "理工學院數學系甲組114學年度學程規劃表",
         {"一、本系數學系甲組最低畢業學分數128學分", "二、本系數學系甲組主修領域(major)，由以下學程組成",
          "三、本系數學系甲組專業選修學程"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OverviewUnit unit = department();
        unit.s1_class = QString::fromUtf8(c.s1_class);
        unit.d_type = QString::fromUtf8(c.d_type);
        unit.unit_kind = QString::fromUtf8(c.unit_kind);
        unit.graduate_credit = QString::fromUtf8(c.graduate);
        unit.must_credit = QString::fromUtf8(c.must);
        // Every case but the first two renames the class to 甲組, which the heads and subtitles then
        // quote.
        if (QByteArray(c.name) != "plain" && QByteArray(c.name) != "no credits")
            unit.class_name = QStringLiteral("甲組");
        FakeSource data;
        const report::OverviewText text = report::compose_overview(unit, QStringLiteral("示範大學"), data.source());
        EXPECT_EQ(text.subtitle, c.subtitle);
        EXPECT_EQ((QStringList{text.lines[1], text.lines[2], text.lines[3]}), c.heads);
    }
}

TEST(OverviewLines, ClassNamedAfterItsDepartmentTitlesWithTheClassAlone)
{
    OverviewUnit unit = department();
    unit.class_name = QStringLiteral("數學系碩士班");
    FakeSource data;
    // The class name already begins with the department name, so the subtitle is the class name
    // and the year alone.
    EXPECT_EQ(report::compose_overview(unit, {}, data.source()).subtitle, "數學系碩士班114學年度學程規劃表");
}

TEST(OverviewLines, GeneralEducationLineByRuleYear)
{
    struct Case {
        const char *year;
        const char *line;
    };
    const Case cases[] = {
        {"99", "四、通識28學分(含體育)"},
        {"101", "四、通識28學分(含體育)"},
        {"102", "四、校核心課程28 學分(語文9學分、體育4學分、服務學習2學分、選修核心課程28學分)"},
        {"105", "四、校核心課程28 學分(語文9學分、體育4學分、服務學習2學分、選修核心課程28學分)"},
        {"106", "四、校核心課程28 學分(語文9學分、資訊科技2學分、體育4學分、服務學習2學分、選修核心課程20學分)"},
        {"113", "四、校核心課程28 學分(語文9學分、資訊科技2學分、體育4學分、服務學習2學分、選修核心課程20學分)"},
        {"114", "四、校核心課程28 學分(語文9學分、資訊科技2學分、體育3學分、選修核心課程17學分)"},
    };
    // The years tested fall into four texts: up to 101, 102 to 105, 106 to 113, and 114.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        FakeSource data;
        const QStringList lines =
            report::compose_overview(department(QString::fromUtf8(c.year)), {}, data.source()).lines;
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.line))) << lines.join(u'\n').toStdString();
    }
}

// Item 3 with two required programs, item 4 with three in the named departments.
TEST(OverviewLines, ProfessionalElectiveItemsByRule)
{
    struct Case {
        const char *name;
        int required;
        const char *department;
        const char *d_type;
        std::optional<ProgramRule> rule;
        const char *item; // empty: neither item
    };
    // With two required programs the item is 3 in any department. With three it is item 4 only for
    // the history and economics cases, and the mathematics case gets none. A rule of 10 and 3
    // shows 十 for ten.
    const Case cases[] = {
        {"rule 3 of 2", 2, "數學系", "B", ProgramRule{3, 2}, "　　3.本系學士班專業選修學程(1~3專業選修學程三選二)"},
        {"rule 1 of 1", 2, "數學系", "B", ProgramRule{1, 1}, "　　3.本系學士班專業選修學程"},
        {"rule 0 of 0", 2, "數學系", "B", ProgramRule{0, 0}, "　　3.本系學士班專業選修學程"},
        {"no rule", 2, "數學系", "B", std::nullopt, "    3.本系學士班專業選修學程"},
        {"group, no rule", 2, "數學系", "G", std::nullopt, "　　3.本系學士班學士班專業選修學程"},
        {"group, rule", 2, "數學系", "G", ProgramRule{3, 2}, "　　3.本系學士班學士班專業選修學程(1~3專業選修學程三選二)"},
        {"ten programs", 2, "數學系", "B", ProgramRule{10, 3}, "　　3.本系學士班專業選修學程(1~10專業選修學程十選三)"},
        {"history, three", 3, "歷史系", "B", ProgramRule{3, 2}, "　　4.本系學士班專業選修學程(1~3專業選修學程三選二)"},
        {"history, three, no rule", 3, "歷史系", "B", std::nullopt, "　　4.本系學士班專業選修學程"},
        {"economics, three", 3, "經濟系", "B", ProgramRule{2, 1}, "　　4.本系學士班專業選修學程(1~2專業選修學程二選一)"},
        {"mathematics, three", 3, "數學系", "B", ProgramRule{3, 2}, ""},
        {"none required", 0, "歷史系", "B", ProgramRule{3, 2}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OverviewUnit unit = department();
        unit.department = QString::fromUtf8(c.department);
        unit.d_type = QString::fromUtf8(c.d_type);
        FakeSource data;
        // mid keeps the first 0, 2 or 3 programs as the required list.
        data.lists[OverviewList::Required] = programs({"甲學程", "乙學程", "丙學程"}).mid(0, c.required);
        data.rule = c.rule;
        const QStringList lines = report::compose_overview(unit, {}, data.source()).lines;
        const auto heading = std::find_if(lines.begin(), lines.end(),
                                          [](const QString &line) { return line.startsWith(QStringLiteral("三、")); });
        // The heading must not be the first line, so that the line above it can be read.
        ASSERT_NE(heading, lines.begin());
        ASSERT_NE(heading, lines.end());
        // The line just above section 三 is the last line of section 二, where the elective item
        // goes when one is printed.
        const QString item = *(heading - 1);
        // An empty expected item means no elective item, so the line above must not name the
        // elective programs.
        if (*c.item)
            EXPECT_EQ(item, QString::fromUtf8(c.item));
        else
            EXPECT_FALSE(item.contains(QStringLiteral("專業選修學程"))) << item.toStdString();
    }
}

TEST(OverviewLines, NeitherLayoutGivesOnlyTheEmptyFirstLine)
{
    OverviewUnit unit = department();
    // Clearing the kind gives neither the college layout nor the department layout.
    unit.unit_kind.clear();
    FakeSource data;
    const report::OverviewText text = report::compose_overview(unit, QStringLiteral("示範大學"), data.source());
    EXPECT_EQ(text.lines, QStringList{""});
    EXPECT_EQ(text.organisation, "");
    EXPECT_EQ(text.subtitle, "");
    // Nothing is asked of the source when no layout applies.
    EXPECT_TRUE(data.asked.isEmpty());
}

TEST(OverviewLines, StoredFormTrimsAsciiSpacesAndMapsColons)
{
    struct Case {
        const char *line;
        const char *stored;
    };
    // ASCII spaces are trimmed at both ends, full-width ones are kept, and an ASCII colon becomes
    // a full-width one.
    const Case cases[] = {
        {"    3.本系學士班專業選修學程", "3.本系學士班專業選修學程"}, // flush left
        {"　　1.學程(3學分)", "　　1.學程(3學分)"},                  // full-width spaces stay
        {"Note: it's  ", "Note： it's"},                              // the quote is the literal's to double
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(report::overview_stored_line(QString::fromUtf8(c.line)), QString::fromUtf8(c.stored)) << c.line;
}

// Colons widen to "：" when a line is stored, so the width that must fit the
// row is the stored line's.
TEST(OverviewLines, StoredPiecesFitTheRowAndMakeUpTheStoredLine)
{
    // Three full-width spaces and 200 characters, many times a row's width.
    const QString long_chinese = QString(3, u'　') + QString(200, u'學');
    // Many colons, each of which widens when stored, so fitting must be judged on the stored form.
    const QString long_english = QStringLiteral(
        "Requirements: basic science: 20 credits; core: 30 credits; electives: two of three: statistics, "
        "computation, education; minimum: 128 credits: general education included: see the office's notes.");
    const QStringList lines{QString(), QStringLiteral("一、短行"), long_chinese, long_english};
    const QStringList pieces = report::stored_overview_lines(lines);

    report::TextMeasure measure;
    const report::FontSpec font{QStringLiteral("細明體"), 13};
    for (const QString &piece : pieces) {
        // A piece is already in stored form, so storing it again changes nothing.
        EXPECT_EQ(piece, report::overview_stored_line(piece)) << "stored form: " << piece.toStdString();
        EXPECT_LE(measure.width(piece, font), report::overview_line_width()) << piece.toStdString();
    }
    // The two long lines together split into at least five pieces.
    EXPECT_GT(pieces.size(), lines.size() + 2);
    QStringList stored;
    for (const QString &line : lines)
        stored << report::overview_stored_line(line);
    // With ASCII spaces removed on both sides the texts match, so splitting drops only the spaces
    // at the breaks.
    EXPECT_EQ(pieces.join(QString()).remove(u' '), stored.join(QString()).remove(u' ')) << "nothing lost but break spaces";
    // The empty line and the short line each stay one piece, unchanged.
    EXPECT_EQ(pieces.first(), "");
    EXPECT_EQ(pieces[1], "一、短行");
}

} // namespace
