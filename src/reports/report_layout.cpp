/*
 * Lays a template's bands and data rows out into a PageModel. resolve builds one band's items and
 * height for a row, relative to the band's top; place shifts them by the left margin and a running
 * cursor on the last page; new_page opens a page and records where its header belongs. run places
 * rows and group headers, then footer and summary, and finish_pages adds every page's header and
 * footer once the page total is known; hooks may change template objects between resolve calls.
 */
#include "reports/report_layout.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Tolerance in millimetres, so sums that land a hair past a limit, or a line count of 1.9999999,
// still count as fitting.
constexpr double epsilon = 1e-6;

// How many lines of an item fit in a height, mm.
int lines_fitting(double height, double line_height)
{
    if (line_height <= 0)
        return 0;
    // Padding is taken off top and bottom first: with text_padding_y 1 and 4 mm lines, 10 mm fits
    // floor(8 / 4) = 2 lines, and a height under the padding gives 0.
    return std::max(0, static_cast<int>(std::floor((height - 2 * text_padding_y) / line_height + epsilon)));
}

void translate(std::vector<Item> &items, double dx, double dy)
{
    for (Item &item : items)
        item.rect.translate(dx, dy);
}

Qt::Alignment top_aligned(Qt::Alignment align)
{
    // Split pieces keep their horizontal alignment but start at the top, so the lines continue
    // from the cut.
    return (align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
}

// Whether any item prints a line that is more than blanks.
bool holds_text(const std::vector<Item> &items)
{
    for (const Item &item : items)
        for (const QString &line : item.lines)
            if (!line.trimmed().isEmpty())
                return true;
    return false;
}

} // namespace

ReportLayout::ReportLayout(ReportTemplate &report, const ReportData &data) : m_report(report), m_data(data) {}

ReportLayout::Laid ReportLayout::resolve(const Band &band, int row)
{
    Laid laid;
    laid.height = band.height;
    std::vector<std::pair<Item, Stretch>> placed;
    for (const TextObject &object : band.objects) {
        if (!object.visible)
            continue;
        Item item;
        item.name = object.name;
        item.band = band.name;
        item.rect = object.rect;
        item.font = object.font;
        item.align = object.align;
        item.frame = object.frame;
        item.line_height = m_measure.line_height(object.font);
        QString text = object.field.isEmpty() ? object.text : m_data.field(row, object.field);
        if (object.expand)
            text = expand(text, row);
        if (!text.isEmpty())
            item.lines = m_measure.wrap(text, object.font, object.rect.width() - 2 * text_padding_x, object.word_wrap);
        // An object at 5 mm with three 4 mm lines and text_padding_y 1 needs 5 + 14 = 19 mm, so
        // the band grows to at least that; Grow also makes the object that tall.
        if (band.stretch && object.stretch != Stretch::None) {
            const double natural = item.lines.size() * item.line_height + 2 * text_padding_y;
            laid.height = std::max(laid.height, object.rect.top() + std::max(object.rect.height(), natural));
            if (object.stretch == Stretch::Grow)
                item.rect.setHeight(std::max(object.rect.height(), natural));
        }
        placed.emplace_back(std::move(item), band.stretch ? object.stretch : Stretch::None);
    }
    // ToBand heights are set in a second pass, since the band height is known only after every
    // object has been measured.
    for (auto &[item, stretch] : placed) {
        if (stretch == Stretch::ToBand)
            item.rect.setHeight(laid.height - item.rect.top());
        // What does not fit the object's height is cut off; one line always shows.
        const int room = std::max(1, lines_fitting(item.rect.height(), item.line_height));
        if (item.lines.size() > room)
            item.lines.resize(room);
        laid.items.push_back(std::move(item));
    }
    return laid;
}

QString ReportLayout::expand(const QString &text, int row) const
{
    QString out;
    qsizetype from = 0;
    // [#line] gives row + 1, [#page] the page being finished or else the current page count,
    // [#pages] the pages so far, a column its field; other brackets stay as written, and text
    // after a '[' with no closing ']' is copied unchanged.
    while (from < text.size()) {
        const qsizetype open = text.indexOf(u'[', from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open + 1);
        if (close < 0) {
            out += text.mid(from);
            break;
        }
        out += text.mid(from, open - from);
        const QString name = text.mid(open + 1, close - open - 1);
        if (name == u"#line")
            out += QString::number(row + 1);
        else if (name == u"#page")
            out += QString::number(m_page_number > 0 ? m_page_number : page_number());
        else if (name == u"#pages")
            out += QString::number(m_model.pages.size());
        else if (m_data.has_column(name))
            out += m_data.field(row, name);
        else
            out += text.mid(open, close - open + 1);
        from = close + 1;
    }
    return out;
}

const ReportLayout::Laid &ReportLayout::data_row(int row)
{
    // Cached per row, so before_row runs once per row; place_group's lookahead may run it for the
    // later rows of a group before the first row is placed.
    std::optional<Laid> &laid = m_rows[row];
    if (!laid) {
        if (before_row)
            before_row(*this, row);
        laid = resolve(*m_report.band(BandKind::MasterData), row);
    }
    return *laid;
}

double ReportLayout::body_bottom() const
{
    const Band *footer = m_report.band(BandKind::PageFooter);
    return m_report.page.paper.height() - m_report.page.bottom - (footer ? footer->height : 0);
}

double ReportLayout::free_space() const
{
    return body_bottom() - m_cursor;
}

// The first of the blank rows that end the data; the row count when the
// last row is not blank.
int ReportLayout::first_of_blank_tail() const
{
    // Five rows of which rows 3 and 4 are blank give 3.
    int first = m_data.row_count();
    while (blank_row && first > 0 && blank_row(first - 1))
        --first;
    return first;
}

double ReportLayout::fresh_page_space() const
{
    const Band *header = m_report.band(BandKind::PageHeader);
    // Room on a page holding only its page header; the report title of page 1 is not counted.
    return body_bottom() - m_report.page.top - (header ? header->height : 0);
}

void ReportLayout::new_page()
{
    m_model.pages.emplace_back();
    m_cursor = m_report.page.top;
    m_page_has_body = false;
    // The title is placed before the header's spot is recorded, so page 1's header later goes
    // below it.
    if (m_model.pages.size() == 1)
        if (const Band *title = m_report.band(BandKind::ReportTitle))
            place(resolve(*title, -1));
    m_header_top.push_back(m_cursor);
    // finish_pages inserts the header's items at this index, ahead of the page's body.
    m_header_index.push_back(m_model.pages.back().items.size());
    if (const Band *header = m_report.band(BandKind::PageHeader))
        m_cursor += header->height;
}

void ReportLayout::place(const Laid &laid)
{
    std::vector<Item> &items = m_model.pages.back().items;
    for (Item item : laid.items) {
        item.rect.translate(m_report.page.left, m_cursor);
        items.push_back(std::move(item));
    }
    m_cursor += laid.height;
}

void ReportLayout::place_group(int first_row)
{
    const Band &header_band = *m_report.band(BandKind::GroupHeader);
    const Laid header = resolve(header_band, first_row);
    // The header moves to a new page unless it fits together with its first row.
    double needed = header.height + data_row(first_row).height;
    if (header_band.keep_together) {
        const QString key = m_data.field(first_row, header_band.group_field);
        double group = header.height;
        // With keep_together the consecutive rows sharing the first row's key count too, but only
        // when the whole group would fit on a fresh page.
        for (int row = first_row; row < m_data.row_count() && m_data.field(row, header_band.group_field) == key; ++row)
            group += data_row(row).height;
        if (group <= fresh_page_space())
            needed = group;
    }
    // Breaking only on a page that has body keeps a band too tall for any page from opening empty
    // page after empty page.
    if (needed > free_space() + epsilon && m_page_has_body)
        new_page();
    place(header);
    m_page_has_body = true;
}

void ReportLayout::place_splitting(Laid laid)
{
    for (;;) {
        const double cut = free_space();
        if (laid.height <= cut + epsilon) {
            place(laid);
            m_page_has_body = true;
            return;
        }
        Laid first;
        Laid rest;
        first.height = cut;
        bool text_cut_off = false; // a text crosses the cut and none of its lines fits above it
        for (const Item &item : laid.items) {
            // An item crossing the cut is split by lines: with the cut at 20 mm, an item from 15
            // to 30 mm, 4 mm lines and text_padding_y 0.5, the upper piece is 5 mm and keeps
            // floor(4 / 4) = 1 line; the lower piece starts at 0, holds the rest and is at least
            // 10 mm tall.
            if (item.rect.bottom() <= cut + epsilon) {
                first.items.push_back(item);
            } else if (item.rect.top() >= cut - epsilon) {
                Item moved = item;
                moved.rect.translate(0, -cut);
                rest.items.push_back(std::move(moved));
            } else {
                Item above = item;
                Item below = item;
                above.rect.setBottom(cut);
                const int fitting = std::min<int>(lines_fitting(above.rect.height(), item.line_height), item.lines.size());
                text_cut_off = text_cut_off || (fitting == 0 && !item.lines.isEmpty());
                above.lines = item.lines.mid(0, fitting);
                below.lines = item.lines.mid(fitting);
                above.align = below.align = top_aligned(item.align);
                const double below_text = below.lines.size() * item.line_height + 2 * text_padding_y;
                below.rect = QRectF(item.rect.left(), 0, item.rect.width(), std::max(item.rect.bottom() - cut, below_text));
                first.items.push_back(std::move(above));
                rest.items.push_back(std::move(below));
            }
        }
        // When a crossing text could keep no line above the cut, the whole band starts a new page;
        // on a page without body it is split anyway.
        if (text_cut_off && m_page_has_body) {
            new_page();
            continue;
        }
        // Only the rest of a frame or blank lines run over: the band ends at
        // the foot of this page rather than on a page of its own.
        if (!holds_text(rest.items)) {
            place(first);
            m_page_has_body = true;
            return;
        }
        for (const Item &item : rest.items)
            rest.height = std::max(rest.height, item.rect.bottom());
        place(first);
        new_page();
        laid = std::move(rest);
    }
}

void ReportLayout::print_child()
{
    const Band *child = m_report.band(BandKind::Child);
    if (!child)
        return;
    const Laid laid = resolve(*child, m_data.row_count() - 1);
    if (laid.height > free_space() + epsilon && m_page_has_body)
        new_page();
    place(laid);
    m_page_has_body = true;
}

void ReportLayout::finish_pages()
{
    const int pages = static_cast<int>(m_model.pages.size());
    const Band *header = m_report.band(BandKind::PageHeader);
    const Band *footer = m_report.band(BandKind::PageFooter);
    for (int p = 0; p < pages; ++p) {
        // Lets [#page] in this header and footer read this page; reset to 0 after the loop so
        // expand counts pages again.
        m_page_number = p + 1;
        if (before_page_footer)
            before_page_footer(*this, p + 1, pages);
        std::vector<Item> &items = m_model.pages[p].items;
        if (header) {
            Laid laid = resolve(*header, -1);
            // The header returns to the top recorded for its page, and the footer hangs from
            // body_bottom.
            translate(laid.items, m_report.page.left, m_header_top[p]);
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(m_header_index[p]), laid.items.begin(),
                         laid.items.end());
        }
        if (footer) {
            Laid laid = resolve(*footer, -1);
            translate(laid.items, m_report.page.left, body_bottom());
            items.insert(items.end(), laid.items.begin(), laid.items.end());
        }
    }
    m_page_number = 0;
}

PageModel ReportLayout::run()
{
    // Each run starts from an empty model, an empty row cache and no page records.
    m_model = PageModel{m_report.page.paper, {}};
    m_rows.assign(m_data.row_count(), std::nullopt);
    m_header_top.clear();
    m_header_index.clear();
    new_page();

    const Band *group = m_report.band(BandKind::GroupHeader);
    const Band *master = m_report.band(BandKind::MasterData);
    std::optional<QString> previous_key;
    const int blank_tail = first_of_blank_tail();
    for (int row = 0; master && row < m_data.row_count(); ++row) {
        const Laid &laid = data_row(row);
        if (group && !group->group_field.isEmpty()) {
            const QString key = m_data.field(row, group->group_field);
            // previous_key starts empty, so the first non-empty key opens a group; an empty key
            // opens none but still becomes the previous key.
            if (key != previous_key && !key.isEmpty())
                place_group(row);
            previous_key = key;
        }
        if (laid.height > free_space() + epsilon && m_page_has_body) {
            // From the blank tail on, the first row that does not fit ends the loop and drops the
            // rows after it too.
            if (row >= blank_tail)
                break; // only blank rows are left: they would open a page of frames
            new_page();
        }
        place(laid);
        m_page_has_body = true;
    }

    const int last_row = m_data.row_count() - 1;
    if (const Band *footer = m_report.band(BandKind::Footer)) {
        Laid laid = resolve(*footer, last_row);
        // A splitting footer flows across pages; otherwise the footer moves whole to a new page
        // when it does not fit.
        if (footer->allow_split) {
            place_splitting(std::move(laid));
        } else {
            if (laid.height > free_space() + epsilon && m_page_has_body)
                new_page();
            place(laid);
            m_page_has_body = true;
        }
    }
    if (after_rows)
        after_rows(*this);
    if (const Band *summary = m_report.band(BandKind::Summary)) {
        const Laid laid = resolve(*summary, last_row);
        if (laid.height > free_space() + epsilon && m_page_has_body)
            new_page();
        place(laid);
    }
    finish_pages();
    return std::move(m_model);
}

PageModel prepare(ReportTemplate &report, const ReportData &data,
                  std::function<void(ReportLayout &, int row)> before_row,
                  std::function<void(ReportLayout &, int page, int pages)> before_page_footer)
{
    ReportLayout layout(report, data);
    layout.before_row = std::move(before_row);
    layout.before_page_footer = std::move(before_page_footer);
    return layout.run();
}

} // namespace report
