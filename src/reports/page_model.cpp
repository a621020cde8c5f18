/*
 * Places an item's text vertically in its rectangle, and finds a page's items by object name,
 * scanning the items in order.
 */
#include "reports/page_model.h"

namespace report {

double first_line_top(const Item &item)
{
    // Example: a centred 6 mm cell at top 10 holding one 5 mm line starts its text at 10 + (6 - 5)
    // / 2 = 10.5.
    const double text_height = item.lines.size() * item.line_height;
    if (item.align & Qt::AlignTop)
        return item.rect.top() + text_padding_y;
    if (item.align & Qt::AlignBottom)
        return item.rect.bottom() - text_padding_y - text_height;
    return item.rect.top() + (item.rect.height() - text_height) / 2;
}

const Item *Page::find(const QString &name) const
{
    for (const Item &item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

std::vector<const Item *> Page::find_all(const QString &name) const
{
    std::vector<const Item *> found;
    for (const Item &item : items)
        if (item.name == name)
            found.push_back(&item);
    return found;
}

} // namespace report
