// The engine on small templates: where bands and rows land, what stretches
// and splits, and the texts the hooks and fields give.
#include "reports/report_layout.h"
#include "reports/text_measure.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace report;

namespace {

// Every cell uses this font, and the tests that measure wrapped widths or line heights pass the
// same spec, so their limits follow whatever font the cells print in.
const FontSpec body_font{QStringLiteral("細明體"), 13};

// Builds a text object framed on all sides at the top of its band. The layout adds the page margin
// and the band's position, so a cell at left 0 in the title lands at (20, 10) on page 1.
TextObject cell(const QString &name, double left, double width, double height, const QString &text = {})
{
    TextObject object;
    object.name = name;
    object.rect = QRectF(left, 0, width, height);
    object.text = text;
    object.font = body_font;
    object.frame = FrameAll;
    return object;
}

// A4 with margins 20/10/5/20 (left, top, right, bottom), a title, a 5 mm
// page header, rows of a number and a stretching text, a 10 mm page footer.
ReportTemplate list_template()
{
    ReportTemplate report;
    report.page.left = 20;
    report.page.top = 10;
    report.page.right = 5;
    report.page.bottom = 20;
    // The title band is 20 mm tall though its heading is 8 mm, so on page 1 the page header starts
    // at 10 + 20 = 30 mm.
    report.add_band(BandKind::ReportTitle, QStringLiteral("Title"), 20).add(cell(QStringLiteral("Heading"), 0, 185, 8, QStringLiteral("表頭")));
    report.add_band(BandKind::PageHeader, QStringLiteral("Header"), 5).add(cell(QStringLiteral("Head"), 0, 185, 5, QStringLiteral("欄名")));
    Band &rows = report.add_band(BandKind::MasterData, QStringLiteral("Rows"), 5);
    // Band stretch, together with Stretch::ToBand on both cells, makes a row as tall as its
    // tallest wrapped text and makes every cell of that row as tall.
    rows.stretch = true;
    // The brackets are filled only because expand is set below; a text without expand keeps them
    // as typed.
    TextObject number = cell(QStringLiteral("Line"), 0, 10, 5, QStringLiteral("[#line]."));
    number.expand = true;
    number.stretch = Stretch::ToBand;
    rows.add(number);
    // No text of its own: each row's text comes from the data's name column.
    TextObject name = cell(QStringLiteral("Name"), 10, 40, 5);
    name.field = QStringLiteral("name");
    name.stretch = Stretch::ToBand;
    rows.add(name);
    // At left 80 plus the 20 mm margin, the page number sits at x 100, in the footer whose top is
    // at 297 - 20 - 10 = 267.
    TextObject page = cell(QStringLiteral("Page"), 80, 30, 6, QStringLiteral("[#page]/[#pages]"));
    page.expand = true;
    report.add_band(BandKind::PageFooter, QStringLiteral("Foot"), 10).add(page);
    return report;
}

ReportData names(const QStringList &values, const QStringList &keys = {})
{
    ReportData data({QStringLiteral("name"), QStringLiteral("key")});
    // keys.value(i) gives an empty string once keys runs out, so a call with values alone builds
    // rows whose key is empty.
    for (int i = 0; i < values.size(); ++i)
        data.add_row({values[i], keys.value(i)});
    return data;
}

ReportData numbered(int count)
{
    QStringList values;
    for (int i = 1; i <= count; ++i)
        values << QStringLiteral("科目%1").arg(i);
    return names(values);
}

// Page and text of every item of that name, in model order.
std::vector<std::pair<int, QString>> texts_of(const PageModel &model, const QString &name)
{
    std::vector<std::pair<int, QString>> found;
    for (size_t p = 0; p < model.pages.size(); ++p)
        for (const Item *item : model.pages[p].find_all(name))
            found.emplace_back(static_cast<int>(p) + 1, item->text());
    return found;
}

TEST(ReportLayout, BandsSitInsideTheMarginsTitleOnlyOnTheFirstPage)
{
    ReportTemplate report = list_template();
    // 80 rows of 5 mm cannot fit on one page: page 1 has 267 - 35 = 232 mm, room for 46 rows, so
    // at least two pages result.
    const PageModel model = prepare(report, numbered(80));
    ASSERT_GE(model.pages.size(), 2u);
    EXPECT_EQ(model.paper, QSizeF(210, 297));

    const Page &first = model.pages[0];
    ASSERT_TRUE(first.find(QStringLiteral("Heading")));
    EXPECT_EQ(first.find(QStringLiteral("Heading"))->rect, QRectF(20, 10, 185, 8));
    EXPECT_EQ(first.find(QStringLiteral("Head"))->rect, QRectF(20, 30, 185, 5)); // below the 20 mm title
    EXPECT_EQ(first.find(QStringLiteral("Line"))->rect.top(), 35);
    EXPECT_EQ(first.find(QStringLiteral("Name"))->rect.left(), 30);
    EXPECT_EQ(first.find(QStringLiteral("Page"))->rect, QRectF(100, 267, 30, 6)); // 297 - 20 - 10

    const Page &second = model.pages[1];
    EXPECT_FALSE(second.find(QStringLiteral("Heading")));
    // Without the title, the header sits at the top margin and the rows start right under it, at
    // 10 + 5 = 15.
    EXPECT_EQ(second.find(QStringLiteral("Head"))->rect.top(), 10);
    EXPECT_EQ(second.find(QStringLiteral("Line"))->rect.top(), 15);
    // Every row on every page must end at or above the footer's top; the small tolerance absorbs
    // rounding in summed heights.
    for (const Page &page : model.pages)
        for (const Item *row : page.find_all(QStringLiteral("Name")))
            EXPECT_LE(row->rect.bottom(), 267 + 1e-6) << "a row reaches into the page footer";
}

TEST(ReportLayout, RowNumbersRunThroughTheReportAndPageNumbersKnowTheTotal)
{
    ReportTemplate report = list_template();
    std::vector<std::pair<int, int>> footers;
    // The third argument, the per-row hook, is left empty. The fourth is called for each page with
    // its number and the page count, and is recorded here to compare with the footer texts.
    const PageModel model = prepare(report, numbered(120), {},
                                    [&](ReportLayout &, int page, int pages) { footers.emplace_back(page, pages); });
    const int pages = static_cast<int>(model.pages.size());
    // Page 1 holds 46 rows and each later page holds (267 - 15) / 5 = 50, so 120 rows need 46 + 50
    // + 24 over three pages.
    ASSERT_GE(pages, 3);

    const auto numbers = texts_of(model, QStringLiteral("Line"));
    ASSERT_EQ(numbers.size(), 120u);
    // Numbering continues across pages: the 47th row, the first on page 2, reads "47.".
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(numbers[i].second, QStringLiteral("%1.").arg(i + 1));
    const auto page_numbers = texts_of(model, QStringLiteral("Page"));
    ASSERT_EQ(page_numbers.size(), static_cast<size_t>(pages));
    for (int p = 0; p < pages; ++p) {
        // Page 1's footer already shows the final count, and the hook sees that same count for
        // each page.
        EXPECT_EQ(page_numbers[p], std::make_pair(p + 1, QStringLiteral("%1/%2").arg(p + 1).arg(pages)));
        EXPECT_EQ(footers[p], std::make_pair(p + 1, pages));
    }
}

TEST(ReportLayout, AStretchingRowGrowsEveryCellToItsTallestWrappedText)
{
    const QString long_name = QStringLiteral("微分方程與動力系統專題研究 Differential Equations and Dynamical Systems");
    ReportTemplate report = list_template();
    const PageModel model = prepare(report, names({QStringLiteral("短"), long_name}));
    const auto lines = model.pages[0].find_all(QStringLiteral("Line"));
    const auto cells = model.pages[0].find_all(QStringLiteral("Name"));
    ASSERT_EQ(cells.size(), 2u);

    // A row whose text fits keeps the band's 5 mm template height.
    EXPECT_EQ(cells[0]->rect.height(), 5);
    EXPECT_EQ(cells[0]->lines, QStringList{QStringLiteral("短")});
    const Item &tall = *cells[1];
    EXPECT_GT(tall.lines.size(), 2);
    // The cell is at least as tall as its wrapped lines stacked one under another.
    EXPECT_GE(tall.rect.height(), tall.lines.size() * tall.line_height);
    EXPECT_EQ(lines[1]->rect.height(), tall.rect.height()) << "the number cell stretches with the row";
    EXPECT_EQ(lines[1]->rect.top(), cells[0]->rect.bottom()) << "the next row starts below the taller one";
    // Joining the lines with nothing between them gives the text back, so the break spaces stay
    // inside the lines; that is why the lines are trimmed before measuring below.
    EXPECT_EQ(tall.lines.join(QString()), long_name) << "wrapping drops or adds nothing";
    TextMeasure measure;
    for (const QString &line : tall.lines)
        EXPECT_LE(measure.width(line.trimmed(), body_font), tall.rect.width() - 2 * text_padding_x + 1e-6) << line.toStdString();
}

TEST(ReportLayout, TextBeyondAFixedObjectIsCutAndLineBreaksAreKept)
{
    ReportTemplate report = list_template();
    // Both CRLF and LF break lines. The heading has no stretch, so its 8 mm keeps only the first
    // line.
    report.find(QStringLiteral("Heading")).text = QStringLiteral("第一行\r\n第二行\n第三行");
    report.find(QStringLiteral("Head")).text = QStringLiteral("一\r\n二");
    // With wrapping off, the CRLF still breaks the text, and the 5 mm header shows just its first
    // line.
    report.find(QStringLiteral("Head")).word_wrap = false;
    const PageModel model = prepare(report, numbered(1));
    EXPECT_EQ(model.pages[0].find(QStringLiteral("Heading"))->lines, (QStringList{QStringLiteral("第一行")}))
        << "an 8 mm object holds one line of its font";
    EXPECT_EQ(model.pages[0].find(QStringLiteral("Head"))->lines, QStringList{QStringLiteral("一")});
}

TEST(ReportLayout, HiddenObjectsDoNotPrintAndSetTextsStay)
{
    ReportTemplate report = list_template();
    report.find(QStringLiteral("Heading")).visible = false;
    report.find(QStringLiteral("Head")).text = QStringLiteral("換過的欄名");
    const ReportData data = numbered(2);
    const PageModel first = prepare(report, data);
    // A second run from the same template must see what the first run saw: laying out leaves
    // hidden objects hidden and set texts unchanged.
    const PageModel again = prepare(report, data);
    for (const PageModel *model : {&first, &again}) {
        EXPECT_FALSE(model->pages[0].find(QStringLiteral("Heading")));
        EXPECT_EQ(model->pages[0].find(QStringLiteral("Head"))->text(), QStringLiteral("換過的欄名"));
    }
}

// Rows under a group header on the key; the header's text takes fields of
// the group's first row; before_row sets a per-row text.
ReportTemplate grouped_template(bool keep_together)
{
    ReportTemplate report = list_template();
    Band &group = report.add_band(BandKind::GroupHeader, QStringLiteral("Group"), 5);
    group.group_field = QStringLiteral("key");
    group.keep_together = keep_together;
    TextObject sentence = cell(QStringLiteral("Sentence"), 0, 185, 5);
    // Expand lets the header fill [key] and [name] from the rows of its group.
    sentence.expand = true;
    group.add(sentence);
    // With the field cleared, the name cell prints only what the row hook sets.
    report.find(QStringLiteral("Name")).field.clear();
    return report;
}

TEST(ReportLayout, GroupHeadersOnKeyChangesButNoneForAnEmptyKey)
{
    ReportTemplate report = grouped_template(false);
    const ReportData data = names({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁"),
                                   QStringLiteral("戊")},
                                  {QString(), QString(), QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("8")});
    int calls = 0;
    // The third argument runs before each row with that row's index. It writes texts into the
    // template, and the layout then prints them for that row.
    const PageModel model = prepare(report, data, [&](ReportLayout &, int row) {
        ++calls;
        report.find(QStringLiteral("Name")).text = data.field(row, QStringLiteral("name")) + QStringLiteral("!");
        // The sentence is set on every call, yet each header shows the key and name of its group's
        // first row.
        report.find(QStringLiteral("Sentence")).text = QStringLiteral("規則[key]自[name]起");
    });
    EXPECT_EQ(calls, 5) << "each row's texts are computed once";
    const auto headers = texts_of(model, QStringLiteral("Sentence"));
    // Only keys 7 and 8 open a group; the two rows with an empty key print under no header.
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0].second, QStringLiteral("規則7自丙起"));
    EXPECT_EQ(headers[1].second, QStringLiteral("規則8自戊起"));

    // In page order: rows 1-2, header, rows 3-4, header, row 5; numbering does not restart.
    std::vector<QString> order;
    for (const Item &item : model.pages[0].items)
        if (item.name == u"Sentence" || item.name == u"Name" || item.name == u"Line")
            order.push_back(item.text());
    EXPECT_EQ(order, (std::vector<QString>{"1.", "甲!", "2.", "乙!", "規則7自丙起", "3.", "丙!", "4.", "丁!",
                                            "規則8自戊起", "5.", "戊!"}));
}

// Rows filling page 1 down to about `room` mm above the footer, then a group.
ReportData filler_then_group(int filler_rows, int group_rows)
{
    QStringList values, keys;
    for (int i = 0; i < filler_rows; ++i) {
        values << QStringLiteral("前%1").arg(i);
        keys << QString();
    }
    for (int i = 0; i < group_rows; ++i) {
        values << QStringLiteral("組%1").arg(i);
        // All group rows share one key, so they form a single group under one header.
        keys << QStringLiteral("9");
    }
    return names(values, keys);
}

TEST(ReportLayout, AKeptTogetherGroupStartsOnANewPageWhenItDoesNotFit)
{
    // Page 1 has 267 - 35 = 232 mm for 5 mm rows: 46 rows fill it, leaving 2 mm.
    // 40 rows leave 32 mm: a header and five rows (30 mm) fit, six rows do not.
    const struct {
        bool keep_together;
        int group_rows;
        int header_page;
    } cases[] = {
        {true, 5, 1},
        {true, 6, 2},
        {false, 6, 1},
    };
    // With 40 filler rows, 32 mm remain. A kept group of five needs 5 + 25 = 30 mm and stays on
    // page 1, while six need 35 mm and move. Without keep_together, six start on page 1 and run
    // over.
    for (const auto &c : cases) {
        ReportTemplate report = grouped_template(c.keep_together);
        const PageModel model = prepare(report, filler_then_group(40, c.group_rows));
        const auto headers = texts_of(model, QStringLiteral("Sentence"));
        ASSERT_EQ(headers.size(), 1u);
        EXPECT_EQ(headers[0].first, c.header_page) << c.keep_together << " " << c.group_rows;
    }
    // A header never stays alone at the foot of a page: 46 rows leave 2 mm.
    ReportTemplate report = grouped_template(false);
    // 45 filler rows plus a header take 230 of the 232 mm, leaving no room for a group row.
    const PageModel model = prepare(report, filler_then_group(45, 2));
    EXPECT_EQ(texts_of(model, QStringLiteral("Sentence"))[0].first, 2);
}

// A footer that may split: an 8 mm heading, and under it notes that grow
// with their text from 12 mm.
void add_notes_footer(ReportTemplate &report, const QString &text)
{
    // 20 mm is the 8 mm heading plus the 12 mm notes frame.
    Band &footer = report.add_band(BandKind::Footer, QStringLiteral("Notes"), 20);
    footer.stretch = true;
    // Lets the band's content run on to the next page instead of the whole band moving.
    footer.allow_split = true;
    footer.add(cell(QStringLiteral("NotesHead"), 0, 185, 8, QStringLiteral("四、重要相關事項")));
    TextObject notes = cell(QStringLiteral("NotesBody"), 0, 185, 12);
    notes.rect.moveTop(8);
    // Grow keeps 12 mm as the least height and adds height as the text wraps.
    notes.stretch = Stretch::Grow;
    notes.align = Qt::AlignLeft | Qt::AlignTop;
    notes.text = text;
    footer.add(notes);
}

TEST(ReportLayout, AFooterSplitsAcrossPagesAndKeepsItsText)
{
    ReportTemplate report = list_template();
    QStringList paragraphs;
    for (int i = 1; i <= 30; ++i)
        paragraphs << QStringLiteral("%1. 本學程之修習規定第%1條。").arg(i);
    add_notes_footer(report, paragraphs.join(QStringLiteral("\r\n")));

    // 40 rows leave 232 - 200 = 32 mm on page 1 for the footer; the rest of the notes goes to page
    // 2.
    const PageModel model = prepare(report, numbered(40));
    const auto parts = texts_of(model, QStringLiteral("NotesBody"));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].first, 1);
    EXPECT_EQ(parts[1].first, 2);
    EXPECT_FALSE(parts[0].second.isEmpty());
    // Rejoining the two parts with LF gives the paragraphs with LF between them: the CRLFs become
    // LFs and the split loses no text.
    EXPECT_EQ(parts[0].second + u'\n' + parts[1].second, paragraphs.join(u'\n'));
    const Item &continued = *model.pages[1].find(QStringLiteral("NotesBody"));
    // Page 2 has no title, so the continued notes sit under the page header at 15; the heading is
    // not repeated.
    EXPECT_EQ(continued.rect.top(), 15) << "the rest starts below page 2's header";
    EXPECT_LE(model.pages[0].find(QStringLiteral("NotesBody"))->rect.bottom(), 267 + 1e-6);
    EXPECT_EQ(texts_of(model, QStringLiteral("NotesHead")).size(), 1u);
}

// The footer meets the page's foot with room for a line and a half of its
// notes. What runs over starts a page only when it holds text; the rest of
// the notes' frame or their blank lines end at the foot instead.
TEST(ReportLayout, AFooterContinuesOnANewPageOnlyWithText)
{
    const struct {
        const char16_t *notes;
        const char16_t *continued; // the notes on page 2; none: one page
    } cases[] = {
        {u"甲", nullptr},               // the frame's minimum height runs over
        {u"甲\r\n\r\n", nullptr},       // empty lines run over
        {u"甲\r\n　\r\n　", nullptr},    // lines of ideographic spaces
        {u"甲\r\n乙", u"乙"},
        {u"甲\r\n\r\n乙", u"\n乙"},     // an empty line before text goes with it
    };
    for (const auto &c : cases) {
        const QString notes = QString::fromUtf16(c.notes);
        SCOPED_TRACE(notes.toStdString());
        ReportTemplate report = list_template();
        add_notes_footer(report, notes);
        // The title's height leaves that much above the page footer (at 267)
        // under the page header (15 + title) and three rows of 5 mm.
        const double free = 8 + 2 * text_padding_y + 1.5 * TextMeasure().line_height(body_font);
        // Rows start at 15 + title and take 15 mm, so the footer starts at 30 + title; this title
        // height puts the footer's top at 267 - free.
        report.band(BandKind::ReportTitle)->height = 267 - 15 - 15 - free;

        const PageModel model = prepare(report, numbered(3));
        const auto parts = texts_of(model, QStringLiteral("NotesBody"));
        ASSERT_FALSE(parts.empty());
        EXPECT_EQ(parts[0], std::make_pair(1, QStringLiteral("甲")));
        if (c.continued) {
            ASSERT_EQ(model.pages.size(), 2u);
            ASSERT_EQ(parts.size(), 2u);
            EXPECT_EQ(parts[1], std::make_pair(2, QString::fromUtf16(c.continued)));
        } else {
            ASSERT_EQ(model.pages.size(), 1u);
            const Item &closed = *model.pages[0].find(QStringLiteral("NotesBody"));
            // The overrun is cut here: the frame stops at 267 and keeps its bottom edge.
            EXPECT_NEAR(closed.rect.bottom(), 267, 1e-6) << "the notes' frame ends at the page's foot";
            EXPECT_TRUE(closed.frame & FrameBottom);
        }
    }
}

TEST(ReportLayout, WithoutRowsTheTitleHeaderAndFooterStillPrint)
{
    ReportTemplate report = list_template();
    report.add_band(BandKind::Footer, QStringLiteral("Notes"), 8).add(cell(QStringLiteral("NotesHead"), 0, 185, 8, QStringLiteral("附註")));
    // An empty data set, with no rows at all.
    const PageModel model = prepare(report, names({}));
    ASSERT_EQ(model.pages.size(), 1u);
    EXPECT_TRUE(model.pages[0].find(QStringLiteral("Heading")));
    EXPECT_TRUE(model.pages[0].find(QStringLiteral("Head")));
    // The footer follows the page header (30 to 35 mm) directly.
    EXPECT_EQ(model.pages[0].find(QStringLiteral("NotesHead"))->rect.top(), 35);
    EXPECT_EQ(model.pages[0].find(QStringLiteral("Page"))->text(), QStringLiteral("1/1"));
}

TEST(ReportLayout, ChildBandsPrintOnDemandWithTheFreeSpaceInView)
{
    ReportTemplate report = list_template();
    report.add_band(BandKind::Child, QStringLiteral("Filler"), 6).add(cell(QStringLiteral("Blank"), 0, 185, 6));
    // The layout is built directly rather than through prepare, so the after_rows hook can be set
    // before run.
    ReportLayout layout(report, numbered(3));
    layout.after_rows = [](ReportLayout &l) {
        // Each call prints the 6 mm child band once. free_space is checked again after every
        // print, and the loop stops once 10.6 mm or less remains.
        while (l.free_space() > 10.6)
            l.print_child();
    };
    const PageModel model = layout.run();
    ASSERT_EQ(model.pages.size(), 1u);
    const auto fillers = model.pages[0].find_all(QStringLiteral("Blank"));
    ASSERT_FALSE(fillers.empty());
    const double last_bottom = fillers.back()->rect.bottom();
    EXPECT_GE(267 - last_bottom, 0);
    // So the last filler ends between 0 and 10.6 mm above the footer's top at 267.
    EXPECT_LE(267 - last_bottom, 10.6);
}

TEST(ReportLayout, BracketsOnlyExpandWhereAsked)
{
    ReportTemplate report = list_template();
    // This object has no expand, so both the field and the page marker stay literal.
    report.find(QStringLiteral("Head")).text = QStringLiteral("[name] [#page]");
    TextObject &sentence = report.find(QStringLiteral("Heading"));
    // An unknown field and an unclosed bracket stay as typed even with expand.
    sentence.text = QStringLiteral("[unknown] [name");
    sentence.expand = true;
    const PageModel model = prepare(report, numbered(1));
    EXPECT_EQ(model.pages[0].find(QStringLiteral("Head"))->text(), QStringLiteral("[name] [#page]"));
    EXPECT_EQ(model.pages[0].find(QStringLiteral("Heading"))->text(), QStringLiteral("[unknown] [name"));
}

} // namespace
