#pragma once
#include "reports/report_template.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace report {

// One positioned text or frame of a prepared page. Everything a renderer
// draws is here: the wrapped lines, their height, the font and frame.
struct Item {
    QString name;  // the template object it came from
    QString band;  // the band it was laid in
    QRectF rect;   // mm from the paper's top left corner
    QStringList lines;
    double line_height = 0; // mm
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    int frame = FrameNone;

    QString text() const { return lines.join(u'\n'); }
};

// Space between a cell's frame and its text, mm.
inline constexpr double text_padding_x = 0.5;
inline constexpr double text_padding_y = 0.3;

// Top of the first line of an item's text, mm, after vertical alignment.
// Every renderer places lines from here, line_height apart.
double first_line_top(const Item &item);

struct Page {
    std::vector<Item> items;

    // The first item of that object name; null when the page has none.
    const Item *find(const QString &name) const;
    std::vector<const Item *> find_all(const QString &name) const;
};

// A prepared report: plain data that tests read and renderers draw.
struct PageModel {
    QSizeF paper{210, 297};
    std::vector<Page> pages;
};

} // namespace report
