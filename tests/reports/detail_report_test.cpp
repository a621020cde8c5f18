// The detail report printed from the report page against a real server:
// the page model of 列印學程明細 for programs of the demo units and rows
// each test seeds.
#include "statements/sql_literal.h"
#include "reports/html_export.h"
#include "reports/pdf_export.h"
#include "reports/rtf_export.h"
#include "tests/reports/export_readers.h"
#include "tests/support/program_seed.h"
#include "tests/support/workspace_fixture.h"
#include "widgets/color_button.h"
#include "workspace/print/print_page.h"

#include <QComboBox>
#include <QDate>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

namespace {

// Tree captions from the top down, as open_unit takes them.
const QStringList mathematics{"理工學院", "數學系", "學士班"};
const QStringList science_college{"理工學院", "理工學院學士班"};
const QStringList cross_college{"工學院", "跨域學士班"}; // s1_class "IS"
const QStringList division_a{"理工學院", "數學系", "碩士班", "甲組"};

// The first arg() fills both %1 placeholders with the id, so program_dna equals program_id. The
// two-string arg() then fills %2 and %3, credit fills %4, and the last call fills %5 to %7. The
// trailing newline lets rows be concatenated into one batch for seed().
QString program_row(int program_id, const char *dep_id, const char *depyr_code, const char *name, int credit,
                    const char *unit_level, const QString &memo = QStringLiteral("修畢本學程。"))
{
    return QStringLiteral(
               "INSERT INTO velm_dbase..rule_program_basic (program_id, rule_year, dep_id, depyr_code, program_type_id, "
               "program_must_sele, program_credit, program_name, program_engname, program_memo, program_engmemo, "
               "program_note, unit_level, program_dep_id, program_seq, program_dna, create_date, update_date) "
               "VALUES (%1, 114, '%2', '%3', 3, '選', %4, '%5', 'Program', '%6', 'English notes.', '', '%7', '', 90, %1, "
               "getdate(), getdate())\n")
        .arg(program_id)
        .arg(QString::fromUtf8(dep_id), QString::fromUtf8(depyr_code))
        .arg(credit)
        .arg(QString::fromUtf8(name), memo, QString::fromUtf8(unit_level));
}

// Level 一 and term 上 are fixed; seq is bound last, to %7.
QString relation_row(const char *dep_id, const char *depyr_code, int program_id, int subject_sysno, int seq,
                     const char *must = "選", const char *note = "")
{
    return QStringLiteral("INSERT INTO velm_dbase..rule_program_relation (rule_year, dep_id, depyr_code, program_id, "
                          "subject_sysno, subject_level, subject_seme, subject_must_sele, subject_note, subject_seq) "
                          "VALUES (114, '%1', '%2', %3, %4, '一', '上', '%5', '%6', %7)\n")
        .arg(QString::fromUtf8(dep_id), QString::fromUtf8(depyr_code))
        .arg(program_id)
        .arg(subject_sysno)
        .arg(QString::fromUtf8(must), QString::fromUtf8(note))
        .arg(seq);
}

class DetailReportTest : public WorkspaceTest {
protected:
    PrintPage &page() { return *window.print_page; }

    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // Replaces the preview window with a recorder of the model, title and proposed file stem,
        // so a test can inspect what would have been shown.
        page().show_preview = [this](const PageModel &model, const QString &title, const QString &file_stem) {
            previews.push_back({model, title, file_stem});
        };
    }

    // The class chosen in the tree and the program chosen on the report page.
    void choose_program(const QStringList &unit, const QString &program_id)
    {
        open_unit(unit);
        choose_program(program_id);
    }
    void choose_program(const QString &program_id)
    {
        // Combo items read "id:name". Matching the id with its colon keeps one id from matching a
        // longer id that starts with it.
        const int index = page().cmb_bs_prt->findText(program_id + u':', Qt::MatchStartsWith);
        ASSERT_GE(index, 0) << program_id.toStdString() << " is not among " << items_of(page().cmb_bs_prt).join(u' ').toStdString();
        page().cmb_bs_prt->setCurrentIndex(index);
    }

    // 列印學程明細 clicked; the model the preview was given.
    const PageModel &print()
    {
        // Clearing first makes the dialog check and previews.back() refer to this click only.
        dialogs.clear();
        previews.clear();
        page().ColorButton18->click();
        EXPECT_EQ(dialogs.texts(), QStringList{});
        if (previews.empty())
            throw std::runtime_error("no preview opened");
        // The reference points into previews and stays valid only until the next print or preview
        // clears or grows the vector.
        return previews.back().model;
    }

    const PageModel &print(const QStringList &unit, const QString &program_id)
    {
        choose_program(unit, program_id);
        return print();
    }

    static QString text(const PageModel &model, const QString &name, int page = 1)
    {
        const Item *item = model.pages.at(page - 1).find(name);
        return item ? item->text() : QStringLiteral("<none>");
    }

    // The texts of every item of that name through the report, in order.
    static QStringList texts(const PageModel &model, const QString &name)
    {
        QStringList found;
        for (const Page &p : model.pages)
            for (const Item *item : p.find_all(name))
                found << item->text();
        return found;
    }

    // The row objects and the group sentence in print order, one line per row or header.
    static QStringList body(const PageModel &model, const QStringList &columns)
    {
        QStringList lines;
        for (const Page &p : model.pages) {
            QStringList row;
            for (const Item &item : p.items) {
                if (item.name == u"Memo2" && item.band == u"GroupHeader1")
                    lines << QStringLiteral("== ") + item.text();
                if (item.band != u"MasterData1" || !columns.contains(item.name))
                    continue;
                // Newlines in a cell become "/" so a two-line name stays on one body line.
                row << item.text().replace(u'\n', u'/');
                if (row.size() == columns.size()) {
                    lines << row.join(u'|');
                    row.clear();
                }
            }
        }
        return lines;
    }

    void seed(const QString &batch) { server.query(batch); }

    struct Preview {
        PageModel model;
        QString title;
        QString file_stem;
    };
    std::vector<Preview> previews;
};

TEST_F(DetailReportTest, TitleBlockAndExportNameOfACollegeAndOfADepartment)
{
    const struct {
        QStringList unit;
        const char *program;
        const char *subtitle;
        const char *first_line;
        const char *credit_line;
        const char *file_stem; // the name its exports propose
    } cases[] = {
        // A college (院, not IS): the department name and the year over the program list.
        {science_college, "1140000001", "理工學院基礎學程及跨院系所114學年度學程規劃表", "一、基礎科學學程",
         "二、依重要相關事項，修滿下列科目達20~24學分，完成本學程", "列印學程明細_114_理工學院學士班_基礎科學學程"},
        {science_college, "1140000002", "理工學院基礎學程及跨院系所114學年度學程規劃表", "一、跨域資料科學學程",
         "二、依重要相關事項，修滿下列科目達15學分，完成本學程", "列印學程明細_114_理工學院學士班_跨域資料科學學程"},
        // A department: the year and the program; the planning unit of the program.
        {mathematics, "1140000005", "114學年度統計學程", "一、規劃單位:數學系學士班",
         "二、依重要相關事項，修滿下列科目達12學分，完成本學程", "列印學程明細_114_數學系學士班_統計學程"},
        // A college's program used by the department: the college plans it; the class's own credits.
        {mathematics, "1140000001", "114學年度基礎科學學程", "一、規劃單位:理工學院",
         "二、依重要相關事項，修滿下列科目達20學分，完成本學程", "列印學程明細_114_數學系學士班_基礎科學學程"},
        // A class of type G whose name lacks the department's: the unit panel's three names.
        {division_a, "1140000008", "114學年度甲組專業學程", "一、規劃單位:數學系碩士班甲組",
         "二、依重要相關事項，修滿下列科目達9學分，完成本學程", "列印學程明細_114_數學系碩士班甲組_甲組專業學程"},
        // A college class of kind IS takes the department's title: its department and class.
        {cross_college, "1140000020", "114學年度跨域實作學程", "一、規劃單位:工學院跨域學士班",
         "二、依重要相關事項，修滿下列科目達10學分，完成本學程", "列印學程明細_114_工學院跨域學士班_跨域實作學程"},
    };
    // Adds a college program for the cross-college case and subject rows under two programs.
    seed(program_row(1140000020, "CE__", "3000114B0002", "跨域實作學程", 10, "院")
         + relation_row("SE__", "2000114B0001", 1140000002, 1140000103, 10)
         + relation_row("CE__", "3000114B0002", 1140000020, 1140000110, 10));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        const PageModel &model = print(c.unit, QString::fromUtf8(c.program));
        EXPECT_EQ(text(model, "Memo23"), QStringLiteral("示範大學"));
        EXPECT_EQ(text(model, "Memo1"), QString::fromUtf8(c.subtitle));
        EXPECT_EQ(text(model, "Memo14"), QString::fromUtf8(c.first_line));
        EXPECT_EQ(text(model, "Memo15"), QString::fromUtf8(c.credit_line));
        EXPECT_EQ(previews.back().file_stem, QString::fromUtf8(c.file_stem));
        // Each case opens its unit again after log_out.
        log_out();
    }
}

// The order matches the cells table of the geometry test entry by entry.
const QStringList row_columns = {"Line", "Memo22", "frxDBDataset1subject_must_sele", "frxDBDataset1subj_score",
                                 "frxDBDataset1subj_level", "frxDBDataset1subj_seme", "Memo13", "Memo25",
                                 "frxDBDataset1subj_id", "Memo3"};

TEST_F(DetailReportTest, SubjectRowsWithTheirLookUpsAndARuleGroup)
{
    const PageModel &model = print(mathematics, QStringLiteral("1140000005"));
    // The rule-group sentence comes before the rows, and empty cells leave nothing between their
    // pipes.
    EXPECT_EQ(body(model, row_columns),
              (QStringList{"== **以下科目3選2至少需修習(5.5)學分",
                           "1.|機率論/Probability|選|3|三|上|||MA2002|",
                           "2.|數理統計/Mathematical Statistics|選|3|三|下|#機率論|理論課群||可抵免",
                           "3.|迴歸分析/Regression Analysis|選|2.5|四|上|||MA@001|"}));
    EXPECT_EQ(previews.back().title, QStringLiteral("統計學程"));

    // The name and the English name on two lines stretch the row; every cell of it alike.
    const Page &first = model.pages[0];
    const Item &name = *first.find(QStringLiteral("Memo22"));
    EXPECT_EQ(name.lines, (QStringList{"機率論", "Probability"}));
    EXPECT_EQ(name.font.px, 12);
    EXPECT_GT(name.rect.height(), 5);
    // Every cell of the first row takes the stretched height of the two-line name.
    for (const QString &column : row_columns)
        EXPECT_EQ(first.find(column)->rect.height(), name.rect.height()) << column.toStdString();
}

TEST_F(DetailReportTest, SubjectsOutsideEveryRuleComeFirstAndAShortSentenceForMZero)
{
    // The demo's rule of M 0 over both subjects of the program, without the second.
    seed("DELETE FROM velm_dbase..rule_subject_seldet WHERE subject_selmas_id = 1140000304 "
         "AND subject_sysno = 1140000105");
    const PageModel &model = print(mathematics, QStringLiteral("1140000003"));
    EXPECT_EQ(body(model, {"Line", "Memo22"}),
              (QStringList{"1.|機率論/Probability", "== **以下科目至少需修習(3)學分", "2.|高等微積分/Advanced Calculus"}));
    // Only the second row has a prerequisite text.
    EXPECT_EQ(texts(model, QStringLiteral("Memo13")), (QStringList{"", "*微積分(一)"}));
}

TEST_F(DetailReportTest, ASubjectRequiredForTheUnitPrintsRequired)
{
    seed("UPDATE velm_dbase..rule_program_relation SET subject_must_sele = '選' WHERE dep_id = 'MA__' "
         "AND program_id = 1140000001");
    const PageModel &model = print(mathematics, QStringLiteral("1140000001"));
    // Relations set to 選 for MA__, yet the first subject prints 必.
    EXPECT_EQ(body(model, {"Memo22", "frxDBDataset1subject_must_sele"}),
              (QStringList{"微積分(一)/Calculus (I)|必", "普通物理/General Physics|選", "線性代數/Linear Algebra|選"}));
}

TEST_F(DetailReportTest, HeadsFooterTextsPrintDateAndGeometry)
{
    const PageModel &model = print(mathematics, QStringLiteral("1140000005"));
    ASSERT_EQ(model.pages.size(), 1u);
    EXPECT_EQ(model.paper, QSizeF(210, 297));
    EXPECT_EQ(text(model, "lab_prt_data"), QStringLiteral("列印日期:"));
    // The print date is today, formatted as yyyy/MM/dd.
    EXPECT_EQ(text(model, "Memo20"), QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
    EXPECT_EQ(text(model, "Memo19"), QStringLiteral("四、重要相關事項"));
    EXPECT_EQ(text(model, "frxDBDataset1degree_memo"),
              QStringLiteral("Students' projects: two\n\nTwo projects are required."));
    EXPECT_EQ(text(model, "Memo9"), QStringLiteral("<none>")) << "the hidden labels do not print";

    // Objects, heads and the first row's cells: (name, text, left, top, width, height) in mm on the paper.
    const struct {
        const char *name;
        const char *text;
        QRectF rect;
    } placed[] = {
        {"Memo23", "示範大學", {20, 10, 185, 8}},
        {"Memo1", "114學年度統計學程", {20, 16.7, 185, 8}},
        {"Memo11", "", {20, 25, 185, 16}},
        {"Memo14", "一、規劃單位:數學系學士班", {20, 26.2, 185, 5}},
        {"Memo15", "二、依重要相關事項，修滿下列科目達12學分，完成本學程", {20, 32, 186, 5}},
        {"lab_prt_data", "列印日期:", {166, 11, 19, 4}},
        {"Memo4", "三、科目名稱", {20, 41, 51.8, 5}},
        {"Memo21", "必選修", {72, 41, 12, 5}},
        {"Memo5", "學分", {83.9, 41, 8.5, 5}},
        {"Memo6", "年級", {92.5, 41, 8, 5}},
        {"Memo8", "學期", {100.8, 41, 8, 5}},
        {"Memo7", "*先修/#背景", {109, 41, 25, 5}},
        {"Memo24", "課群/學群", {134, 41, 23, 5}},
        {"Memo12", "科目代碼", {157, 41, 17, 5}},
        {"Memo10", "備註", {174, 41, 31, 5}},
        {"Memo16", "系所主管：", {36, 266, 25, 5}},
        {"Memo17", "院　　長：", {156, 266, 25, 5}},
        {"Page", "1", {95, 272, 20, 5}},
    };
    // Text and the rectangle in millimetres, each side within 1e-9.
    for (const auto &p : placed) {
        SCOPED_TRACE(p.name);
        const Item *item = model.pages[0].find(QString::fromLatin1(p.name));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->text(), QString::fromUtf8(p.text));
        EXPECT_NEAR(item->rect.left(), p.rect.left(), 1e-9);
        EXPECT_NEAR(item->rect.top(), p.rect.top(), 1e-9);
        EXPECT_NEAR(item->rect.width(), p.rect.width(), 1e-9);
        EXPECT_NEAR(item->rect.height(), p.rect.height(), 1e-9);
    }
    // Left edge and width for each cell of row_columns, in the same order.
    const double cells[][2] = {{20, 6.5}, {26.7, 45}, {72, 12}, {83.9, 8.5}, {92.5, 8}, {100.8, 8}, {109, 25},
                               {134, 23}, {157, 17}, {174, 31}};
    for (int c = 0; c < row_columns.size(); ++c) {
        const Item &cell = *model.pages[0].find(row_columns[c]);
        EXPECT_NEAR(cell.rect.left(), cells[c][0], 1e-9) << row_columns[c].toStdString();
        EXPECT_NEAR(cell.rect.width(), cells[c][1], 1e-9) << row_columns[c].toStdString();
        EXPECT_EQ(cell.frame, FrameAll);
    }
    EXPECT_NEAR(model.pages[0].find(QStringLiteral("Memo2"))->rect.top(), 46, 1e-9) << "the rule sentence under the heads";
}

TEST_F(DetailReportTest, SignaturesOnTheLastPageOnlyPageNumbersOnEvery)
{
    // An 80-subject program from the support batch, long enough to need at least three pages.
    seed(long_program_batch(80));
    const PageModel &model = print(mathematics, QString::number(long_program_id));
    const int pages = static_cast<int>(model.pages.size());
    ASSERT_GE(pages, 3);
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        const bool last = p == pages;
        EXPECT_EQ(text(model, "Memo16", p), last ? QStringLiteral("系所主管：") : QString());
        EXPECT_EQ(text(model, "Memo17", p), last ? QStringLiteral("院　　長：") : QString());
        EXPECT_EQ(text(model, "Page", p), QString::number(p));
        EXPECT_EQ(text(model, "Memo4", p), QStringLiteral("三、科目名稱")) << "the heads on every page";
        // The school name heads only the first page.
        EXPECT_EQ(model.pages[p - 1].find(QStringLiteral("Memo23")) != nullptr, p == 1);
    }
    const QStringList numbers = texts(model, QStringLiteral("Line"));
    ASSERT_EQ(numbers.size(), 80);
    EXPECT_EQ(numbers.back(), QStringLiteral("80."));
    // The rule's six subjects stay with their sentence on one page.
    for (const Page &p : model.pages) {
        if (p.find(QStringLiteral("Memo2"))) {
            EXPECT_GE(p.find_all(QStringLiteral("Line")).size(), 6);
        }
    }
}

TEST_F(DetailReportTest, WithoutAChosenProgramOnlyTheNoticeShows)
{
    open_unit(mathematics);
    page().cmb_bs_prt->clear();
    dialogs.clear();
    page().ColorButton18->click();
    EXPECT_EQ(dialogs.texts(DialogsRecorder::Kind::Notice), QStringList{"請點選欲列印之學程!!"});
    EXPECT_TRUE(previews.empty());
    // The date is filled into the report even when the check refuses the print.
    EXPECT_EQ(page().detail_report.frxReport1.find(QStringLiteral("Memo20")).text,
              QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")))
        << "the print date is read before the check";
}

TEST_F(DetailReportTest, AFailedStatementEndsThePrintWithItsErrorAndNoPreview)
{
    choose_program(mathematics, QStringLiteral("1140000005"));
    // Refused before the detail rows are asked for.
    change_unit([](WorkContext::Unit &unit) { unit.rule_year = QStringLiteral("11a"); });
    dialogs.clear();
    page().ColorButton18->click();
    EXPECT_EQ(dialogs.texts(DialogsRecorder::Kind::Error).size(), 1);
    EXPECT_TRUE(previews.empty());
}

TEST_F(DetailReportTest, LongNotesContinueOnTheNextPage)
{
    QStringList lines;
    for (int i = 1; i <= 70; ++i)
        lines << QStringLiteral("%1. 修習本學程之學生應依規定修畢科目並申請認證。").arg(i);
    seed(QStringLiteral("UPDATE velm_dbase..rule_program_basic SET program_memo = %1, program_engmemo = 'End.' "
                        "WHERE program_id = 1140000005").arg(sql_text(lines.join(QStringLiteral("\r\n")))));
    const PageModel &model = print(mathematics, QStringLiteral("1140000005"));
    ASSERT_EQ(model.pages.size(), 2u);
    const QStringList parts = texts(model, QStringLiteral("frxDBDataset1degree_memo"));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts.join(u'\n'), lines.join(u'\n') + QStringLiteral("\n\nEnd."));
    // 266 mm is the top of the signature labels, so page 1's notes end above them.
    EXPECT_LE(model.pages[0].find(QStringLiteral("frxDBDataset1degree_memo"))->rect.bottom(), 266 + 1e-9);
    EXPECT_EQ(text(model, "Memo16", 1), QString());
    EXPECT_EQ(text(model, "Memo16", 2), QStringLiteral("系所主管："));
}

// Notes without English notes end in two empty lines. Where the Chinese
// notes end at the foot of page 1 those lines open no page: the report ends
// there, and is signed there.
TEST_F(DetailReportTest, NotesEndingAtThePageFootOpenNoPageForTheirEmptyLines)
{
    const auto print_notes = [this](int count) -> const PageModel & {
        QStringList lines;
        for (int i = 1; i <= count; ++i)
            lines << QStringLiteral("%1. 修習本學程之學生應依規定修畢科目並申請認證。").arg(i);
        seed(QStringLiteral("UPDATE velm_dbase..rule_program_basic SET program_memo = %1, program_engmemo = '' "
                            "WHERE program_id = 1140000005").arg(sql_text(lines.join(QStringLiteral("\r\n")))));
        return print(mathematics, QStringLiteral("1140000005"));
    };
    // The number of note lines page 1 held when 70 notes overflowed. Counts of fitting-1 and
    // fitting must stay on one page despite the two trailing empty lines, while fitting+1 needs
    // two.
    const qsizetype fitting = print_notes(70).pages.at(0).find(QStringLiteral("frxDBDataset1degree_memo"))->lines.size();

    for (const qsizetype count : {fitting - 1, fitting, fitting + 1}) {
        SCOPED_TRACE(count);
        const PageModel &model = print_notes(static_cast<int>(count));
        const int pages = count <= fitting ? 1 : 2;
        ASSERT_EQ(model.pages.size(), static_cast<size_t>(pages));
        const QString notes = texts(model, QStringLiteral("frxDBDataset1degree_memo")).join(u'\n');
        // Trimmed so the trailing empty lines do not hide the last note.
        EXPECT_TRUE(notes.trimmed().endsWith(QStringLiteral("%1. 修習本學程之學生應依規定修畢科目並申請認證。").arg(count)));
        EXPECT_EQ(text(model, "Memo16", pages), QStringLiteral("系所主管："));
        EXPECT_EQ(text(model, "Memo17", pages), QStringLiteral("院　　長："));
    }
}

// Changes to the printed texts: every print starts from empty objects, the
// credit range is the chosen program's, the title comes from the program row.
TEST_F(DetailReportTest, NoTitleOfAnEarlierPrintRemains)
{
    const PageModel &college = print(science_college, QStringLiteral("1140000001"));
    EXPECT_EQ(text(college, "Memo14"), QStringLiteral("一、基礎科學學程"));
    // Neither a college nor a department: no title case applies.
    change_unit([](WorkContext::Unit &unit) { unit.unit_kind.clear(); });
    const PageModel &again = print();
    EXPECT_EQ(text(again, "Memo23"), QString());
    EXPECT_EQ(text(again, "Memo1"), QString());
    EXPECT_EQ(text(again, "Memo14"), QString());
}

TEST_F(DetailReportTest, TheCreditRangeIsOfTheChosenProgramOfTheCollege)
{
    // The college_use rows do not change 1140000001's range of 20~24. The new program 1140000021,
    // used by no class, prints its own 16 credits.
    seed("INSERT INTO velm_dbase..rule_college_use (rule_year, college_id, college_depyr_code, program_id, class_id, "
         "depyr_code, program_credit) VALUES (114, 'SE__', '2000114B0001', 1140000002, 'MA__', '2100114B0001', 30)\n"
         "INSERT INTO velm_dbase..rule_college_use (rule_year, college_id, college_depyr_code, program_id, class_id, "
         "depyr_code, program_credit) VALUES (114, 'CE__', '3000114B0001', 1140000001, 'PH__', '2200114B0001', 12)\n"
         + program_row(1140000021, "SE__", "2000114B0001", "基礎科學學程(二)", 16, "院")
         + relation_row("SE__", "2000114B0001", 1140000021, 1140000101, 10));
    EXPECT_EQ(text(print(science_college, QStringLiteral("1140000001")), "Memo15"),
              QStringLiteral("二、依重要相關事項，修滿下列科目達20~24學分，完成本學程"));
    choose_program(QStringLiteral("1140000021"));
    EXPECT_EQ(text(print(), "Memo15"), QStringLiteral("二、依重要相關事項，修滿下列科目達16學分，完成本學程"))
        << "no class uses it: its own credits";
}

TEST_F(DetailReportTest, AProgramWithoutSubjectsPrintsItsWholeTitleAndNotes)
{
    seed("UPDATE velm_dbase..rule_program_basic SET program_memo = '尚未排定科目。', program_engmemo = 'No subjects yet.' "
         "WHERE program_id = 1140000004");
    const PageModel &model = print(mathematics, QStringLiteral("1140000004"));
    EXPECT_EQ(text(model, "Memo1"), QStringLiteral("114學年度應用數學學程"));
    EXPECT_EQ(text(model, "Memo14"), QStringLiteral("一、規劃單位:數學系學士班"));
    EXPECT_EQ(text(model, "Memo15"), QStringLiteral("二、依重要相關事項，修滿下列科目達24學分，完成本學程"));
    EXPECT_EQ(text(model, "frxDBDataset1degree_memo"), QStringLiteral("尚未排定科目。\n\nNo subjects yet."));
    EXPECT_EQ(text(model, "Memo4"), QStringLiteral("三、科目名稱"));
    // Without subjects the heads still print but no numbered row does.
    EXPECT_TRUE(texts(model, QStringLiteral("Line")).isEmpty());
}

TEST_F(DetailReportTest, EachRowIsLookedUpOnce)
{
    seed(long_program_batch(30));
    int pre_calls = 0;
    int group_calls = 0;
    // The original lookups are copied, then wrapped by counting lambdas that call them. With 30
    // rows, 30 calls of each show one lookup per row.
    auto pre = page().detail_report.get_pre_subjects;
    auto groups = page().detail_report.get_subject_groups;
    page().detail_report.get_pre_subjects = [&](auto... args) { ++pre_calls; return pre(args...); };
    page().detail_report.get_subject_groups = [&](auto... args) { ++group_calls; return groups(args...); };
    print(mathematics, QString::number(long_program_id));
    EXPECT_EQ(pre_calls, 30);
    EXPECT_EQ(group_calls, 30);
}

TEST_F(DetailReportTest, ExportsOfTheReportCarryItsTexts)
{
    const PageModel &model = print(mathematics, QStringLiteral("1140000005"));
    QTemporaryDir dir;
    const QStringList expected = {"示範大學", "114學年度統計學程", "一、規劃單位:數學系學士班", "三、科目名稱", "備註",
                                  "**以下科目3選2至少需修習(5.5)學分", "機率論", "Probability", "數理統計", "#機率論",
                                  "理論課群", "可抵免", "四、重要相關事項", "Students' projects: two",
                                  "Two projects are required.", "系所主管："};
    export_pdf(model, dir.filePath(QStringLiteral("r.pdf")));
    expect_in_order(pdf_text(dir.filePath(QStringLiteral("r.pdf"))), expected);

    // HTML source holds escaped text, so the expected texts are escaped for that comparison.
    QStringList escaped;
    for (const QString &text : expected)
        escaped << text.toHtmlEscaped();
    const QString html = html_document(model);
    const QString rtf = rtf_plain_text(rtf_document(model));
    expect_in_order(html, escaped);
    expect_in_order(rtf, expected);
    // These are checked for presence only, not for their place in the order.
    for (const QString &text : {QStringLiteral("MA2002"), QStringLiteral("院　　長：")}) {
        EXPECT_TRUE(html.contains(text)) << text.toStdString();
        EXPECT_TRUE(rtf.contains(text)) << text.toStdString();
    }
}

} // namespace
