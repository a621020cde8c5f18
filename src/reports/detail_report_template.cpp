/*
 * Builds the detail report's template in code, with no template file. A small table of columns
 * drives both the heads in the page header and the cells of the data row, so each head sits over
 * its cell. make_frxReport1 adds its bands in print order: the title block, the page header, a
 * group header per subject rule, the stretching data row, the notes footer and the page footer.
 * Cells bound to a field are filled from each data row. Objects with no field get their text from
 * the print code by object name.
 */
#include "reports/detail_report_template.h"

using namespace report;

namespace {

const FontSpec title_font{QStringLiteral("標楷體"), 21};
const FontSpec body_font{QStringLiteral("細明體"), 13};
const FontSpec name_font{QStringLiteral("細明體"), 12};
const FontSpec date_font{QStringLiteral("細明體"), 9};

constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;

// Places one text object at x, y with the given size in mm. It is left-aligned with no frame
// unless told otherwise; its text and field stay empty for the caller or the print to set.
TextObject text(const QString &name, double x, double y, double width, double height, const FontSpec &font,
                Qt::Alignment align = left, int frame = FrameNone)
{
    TextObject object;
    object.name = name;
    object.rect = QRectF(x, y, width, height);
    object.font = font;
    object.align = align;
    object.frame = frame;
    return object;
}

// A subject column: its head in the page header and its cell in the row.
struct Column {
    double x;
    double width;
    const char *head;   // empty: covered by the head before it
    Qt::Alignment head_align;
    const char *cell;
    const char *field;  // empty: the handler sets the cell's text
    Qt::Alignment cell_align;
};

// Columns run left to right, and each x is the left edge in mm. The next column starts at about x
// + width (0 + 6.5 → 6.7, 52 + 12 → 63.9), and the last ends at 154 + 31 = 185, the printable
// width. The name column's head is empty, so the first head spans 51.8 mm over both the number and
// the name, ending just before the third column at 52.
const Column columns[] = {
    {0, 6.5, "Memo4", left, "Line", "", left},
    {6.7, 45, "", left, "Memo22", "subject_name", left},
    {52, 12, "Memo21", centred, "frxDBDataset1subject_must_sele", "subject_must_sele", centred},
    {63.9, 8.5, "Memo5", left, "frxDBDataset1subj_score", "subject_credit", centred},
    {72.5, 8, "Memo6", centred, "frxDBDataset1subj_level", "subject_level", centred},
    {80.8, 8, "Memo8", centred, "frxDBDataset1subj_seme", "subject_seme", centred},
    {89, 25, "Memo7", left, "Memo13", "", left},
    {114, 23, "Memo24", centred, "Memo25", "", left},
    {137, 17, "Memo12", left, "frxDBDataset1subj_id", "subject_id", left},
    {154, 31, "Memo10", left, "Memo3", "subject_note", left},
};
constexpr double name_head_width = 51.8; // 三、科目名稱 spans the number and the name

} // namespace

ReportTemplate make_frxReport1()
{
    ReportTemplate report;
    report.page.left = 20;
    report.page.right = 5;
    report.page.top = 10;
    report.page.bottom = 20;
    // Each full-width title and footer text uses the 185 mm printable width.
    const double width = frxReport1_width;

    // The title band is 31 mm tall. Memo11's frame runs from y 15 to 15 + 16 = 31, the band's
    // bottom, and Memo14 and Memo15 sit inside that frame at 16.2 and 22.
    Band &title = report.add_band(BandKind::ReportTitle, QStringLiteral("ReportTitle1"), 31);
    title.add(text(QStringLiteral("Memo23"), 0, 0, width, 8, title_font, centred));
    title.add(text(QStringLiteral("Memo1"), 0, 6.7, width, 8, title_font, centred));
    title.add(text(QStringLiteral("Memo11"), 0, 15, width, 16, body_font, left, FrameAll));
    title.add(text(QStringLiteral("Memo14"), 0, 16.2, width, 5, body_font));
    title.add(text(QStringLiteral("Memo15"), 0, 22, 186, 5, body_font));
    // The print date ends at 146 + 19 = 165, and Memo20 begins at 164.5, right beside it.
    title.add(text(QStringLiteral("lab_prt_data"), 146, 1, 19, 4, date_font, Qt::AlignRight | Qt::AlignVCenter));
    title.add(text(QStringLiteral("Memo20"), 164.5, 1, 20, 4, date_font));
    // The signature labels the last page footer copies.
    TextObject head_label = text(QStringLiteral("Memo9"), 0, 0, 25, 5, body_font);
    head_label.text = QStringLiteral("系所主管：");
    head_label.visible = false;
    title.add(head_label);
    TextObject dean_label = text(QStringLiteral("Memo18"), 0, 0, 25, 5, body_font);
    dean_label.text = QStringLiteral("院　　長：");
    dean_label.visible = false;
    title.add(dean_label);

    // The page header starts empty and gets its heads from the column loop below. It is 5 mm tall,
    // the same as each head.
    Band &header = report.add_band(BandKind::PageHeader, QStringLiteral("PageHeader1"), 5);
    Band &group = report.add_band(BandKind::GroupHeader, QStringLiteral("GroupHeader1"), 5);
    // A new group header, and so a new rule sentence, starts each time subject_selmas_id changes
    // between rows. keep_together asks that the header not be split from its rows.
    group.group_field = QStringLiteral("subject_selmas_id");
    group.keep_together = true;
    TextObject sentence = text(QStringLiteral("Memo2"), 0, 0, width, 5, body_font, left, FrameAll);
    sentence.expand = true; // the rule's n, m and credits of the group's first row
    group.add(sentence);

    Band &rows = report.add_band(BandKind::MasterData, QStringLiteral("MasterData1"), 5);
    rows.stretch = true;
    for (const Column &column : columns) {
        // An empty head string starts with its terminating zero, so the name column adds no head.
        // Only the column at x 0 takes the wider name_head_width.
        if (*column.head)
            header.add(text(QString::fromLatin1(column.head), column.x, 0,
                            column.x == 0 ? name_head_width : column.width, 5, body_font, column.head_align, FrameAll));
        // The subject name cell alone uses the 12-point name font; all other cells use the
        // 13-point body font.
        TextObject cell = text(QString::fromLatin1(column.cell), column.x, 0, column.width, 5,
                               column.field == QLatin1String("subject_name") ? name_font : body_font, column.cell_align,
                               FrameAll);
        cell.field = QString::fromLatin1(column.field);
        // Every cell stretches to the band's height, so when one long cell grows the row, all
        // frames in that row stay the same height.
        cell.stretch = Stretch::ToBand;
        rows.add(cell);
    }
    // front() is the cell of the first column, "Line". Its text is the [#line] placeholder
    // followed by a dot, and it is expanded when printed.
    TextObject &line = rows.objects.front();
    line.text = QStringLiteral("[#line].");
    line.expand = true;

    // Memo19, framed left, right and top, and the notes, framed left, right and bottom, together
    // draw one box. The notes grow with their text, and allow_split lets a long footer continue on
    // the next page.
    Band &footer = report.add_band(BandKind::Footer, QStringLiteral("Footer1"), 35);
    footer.stretch = true;
    footer.allow_split = true;
    footer.add(text(QStringLiteral("Memo19"), 0, 0, width, 9, body_font, left, FrameLeft | FrameRight | FrameTop));
    TextObject notes = text(QStringLiteral("frxDBDataset1degree_memo"), 0, 7.4, width, 28, body_font,
                            Qt::AlignLeft | Qt::AlignTop, FrameLeft | FrameRight | FrameBottom);
    notes.stretch = Stretch::Grow;
    footer.add(notes);

    // The page footer holds Memo16 at x 16, Memo17 at x 136 and the expanded page number at x 75,
    // 6 mm down.
    Band &page_footer = report.add_band(BandKind::PageFooter, QStringLiteral("PageFooter1"), 11);
    page_footer.add(text(QStringLiteral("Memo16"), 16, 0, 25, 5, body_font));
    TextObject page = text(QStringLiteral("Page"), 75, 6, 20, 5, body_font);
    page.text = QStringLiteral("[#page]");
    page.expand = true;
    page_footer.add(page);
    page_footer.add(text(QStringLiteral("Memo17"), 136, 0, 25, 5, body_font));
    return report;
}
