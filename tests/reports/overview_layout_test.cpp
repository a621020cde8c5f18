#include "reports/overview_report.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Lines of text, then empty lines as a plan ends (its notes' empty lines
// and the closing line).
report::ReportData print_lines(int count, int empty_after = 0)
{
    report::ReportData data({QStringLiteral("ident"), QStringLiteral("prt_memo")});
    for (int i = 1; i <= count; ++i)
        data.add_row({QString::number(i), QStringLiteral("第%1行").arg(i)});
    for (int i = 1; i <= empty_after; ++i)
        data.add_row({QString::number(count + i), QString()});
    return data;
}

int count(const report::Page &page, const char *name)
{
    return static_cast<int>(page.find_all(QString::fromUtf8(name)).size());
}

double bottom_of_last(const report::Page &page, const char *name)
{
    double bottom = 0;
    for (const report::Item *item : page.find_all(QString::fromUtf8(name)))
        bottom = std::max(bottom, item->rect.bottom());
    return bottom;
}

// Rows of 6 mm: 42 fit under the title of page 1, 45 on a later page. Each
// page is one box: a top rule on its first row, a bottom rule under its last
// row or its last filler row. Empty lines at the end print where they fit
// and never open a page of their own.
TEST(OverviewLayout, BoxedPagesForShortLongAndTwoPagePlans)
{
    struct Case {
        int lines;
        int empty_after;
        std::vector<int> rows_per_page;
        std::vector<int> fillers_per_page;
    };
    const Case cases[] = {
        {20, 0, {20}, {21}},
        {41, 0, {41}, {0}}, // no filler fits: the last row closes the box
        {42, 0, {42}, {0}},
        {60, 0, {42, 18}, {0, 26}},
        {37, 3, {40}, {1}},      // the empty lines, then one filler
        {38, 3, {41}, {0}},      // no room left for a filler
        {41, 3, {42}, {0}},      // one empty line fits, two are left out
        {42, 3, {42}, {0}},      // the text fills page 1 exactly
        {43, 3, {42, 4}, {0, 40}}, // one line of text more: page 2
        {86, 2, {42, 45}, {0, 0}},
        {87, 2, {42, 45}, {0, 0}}, // the text fills page 2 exactly
        {88, 2, {42, 45, 3}, {0, 0, 41}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines and " << c.empty_after << " empty");
        const report::PageModel model =
            report::lay_out_overview({QStringLiteral("示範大學"), QStringLiteral("數學系學士班114學年度學程規劃表"),
                                      QStringLiteral("26/12/14")},
                                     print_lines(c.lines, c.empty_after));
        ASSERT_EQ(model.pages.size(), c.rows_per_page.size());
        for (size_t p = 0; p < model.pages.size(); ++p) {
            SCOPED_TRACE(p + 1);
            const report::Page &page = model.pages[p];
            const auto rows = page.find_all(QStringLiteral("frxDBDataset3prt_memo"));
            ASSERT_EQ(static_cast<int>(rows.size()), c.rows_per_page[p]);
            EXPECT_EQ(count(page, "Memo2"), c.fillers_per_page[p]);
            EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const report::Item *row) {
                return !row->text().trimmed().isEmpty();
            })) << "a page of empty rows";

            // Top rule on the page's first row only.
            const auto tops = page.find_all(QStringLiteral("Memo6"));
            ASSERT_EQ(tops.size(), 1u);
            EXPECT_EQ(tops[0]->rect.top(), rows.front()->rect.top());
            EXPECT_EQ(tops[0]->frame, report::FrameTop);

            // The box is closed once, at the bottom of what the page prints last.
            const bool has_fillers = c.fillers_per_page[p] > 0;
            EXPECT_EQ(count(page, "Memo5"), has_fillers ? 0 : 1);
            EXPECT_EQ(count(page, "Memo4"), has_fillers ? 1 : 0);
            const char *closing = has_fillers ? "Memo4" : "Memo5";
            EXPECT_DOUBLE_EQ(bottom_of_last(page, closing),
                             std::max(bottom_of_last(page, "frxDBDataset3prt_memo"), bottom_of_last(page, "Memo2")));

            // Footer: labels and the page number on every page.
            ASSERT_NE(page.find(QStringLiteral("Memo16")), nullptr);
            EXPECT_EQ(page.find(QStringLiteral("Memo16"))->text(), "系所主管：");
            EXPECT_EQ(page.find(QStringLiteral("Memo17"))->text(), "院　　長：");
            EXPECT_EQ(page.find(QStringLiteral("Memo3"))->text(), QString::number(p + 1));
            EXPECT_EQ(page.find(QStringLiteral("Memo7")) != nullptr, p == 0);
        }
        // The last page's box runs down to about 10.6 mm above the footer.
        const report::Page &last = model.pages.back();
        const double footer_top = 297 - 10 - 6;
        EXPECT_LE(footer_top - bottom_of_last(last, c.fillers_per_page.back() ? "Memo4" : "Memo5"), 16.0);
    }
}

TEST(OverviewLayout, TitleTextsMarginsAndRowText)
{
    const report::PageModel model = report::lay_out_overview(
        {QStringLiteral("示範大學"), QStringLiteral("數學系學士班114學年度學程規劃表"), QStringLiteral("26/12/14")},
        print_lines(2));
    const report::Page &page = model.pages.at(0);
    EXPECT_EQ(page.find(QStringLiteral("Memo7"))->text(), "示範大學");
    EXPECT_EQ(page.find(QStringLiteral("Memo1"))->text(), "數學系學士班114學年度學程規劃表");
    EXPECT_EQ(page.find(QStringLiteral("lab_prt_data"))->text(), "列印日期：");
    EXPECT_EQ(page.find(QStringLiteral("Memo20"))->text(), "26/12/14");

    const auto rows = page.find_all(QStringLiteral("frxDBDataset3prt_memo"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->text(), " 第1行");
    EXPECT_DOUBLE_EQ(rows[0]->rect.left(), 10);
    EXPECT_DOUBLE_EQ(rows[0]->rect.width(), 195);
    EXPECT_DOUBLE_EQ(rows[0]->rect.top(), 25);
    EXPECT_DOUBLE_EQ(rows[0]->rect.height(), 6);
    EXPECT_EQ(rows[0]->frame, report::FrameLeft | report::FrameRight);
}

} // namespace
