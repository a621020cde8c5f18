#pragma once
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <Qt>

#include <deque>

namespace report {

// A font as the templates give it: a family the font table maps, and a size
// in pixels at 96 dpi.
struct FontSpec {
    QString family;
    double px = 13;
    bool bold = false;
};

enum FrameSide : int {
    FrameNone = 0,
    FrameLeft = 1,
    FrameTop = 2,
    FrameRight = 4,
    FrameBottom = 8,
    FrameAll = FrameLeft | FrameTop | FrameRight | FrameBottom,
};

// How an object follows its band when the band stretches.
enum class Stretch {
    None,   // keeps its height; text that does not fit is cut off
    Grow,   // as tall as its text (at least its own height)
    ToBand, // as tall as the band, which grows to its tallest growing object
};

// A text object of a band; with no text it is an empty frame. Positions in
// mm from the band's left and top (the page's left margin and the band top).
struct TextObject {
    QString name;
    QRectF rect;
    QString text;
    // Data field whose value replaces the text on every row; empty for none.
    QString field;
    // Whether [name] in the text is replaced by a field of the current row or
    // by [#line] (running row number), [#page] or [#pages]. Off for texts the
    // program composes from user data, so brackets there print as they are.
    bool expand = false;
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool word_wrap = true;
    int frame = FrameNone;
    bool visible = true;
    Stretch stretch = Stretch::None;
};

enum class BandKind {
    ReportTitle, // first page, above the page header
    PageHeader,  // every page
    GroupHeader, // before the first row of each group of a non-empty key
    MasterData,  // one per row; a row never splits
    Child,       // on demand (ReportLayout::add_child)
    Footer,      // after the last row; may split across pages
    Summary,     // after the footer
    PageFooter,  // bottom of every page
};

struct Band {
    BandKind kind;
    QString name;
    double height = 0; // mm
    bool stretch = false;
    bool allow_split = false;   // a stretched band continues on the next page instead of moving whole
    QString group_field;        // group header: the key that starts a group when it changes
    bool keep_together = false; // group header: moves with its rows to a new page where they fit there
    std::deque<TextObject> objects; // a deque, so references from find() stay valid as objects are added

    TextObject &add(const TextObject &object);
};

struct PageSetup {
    QSizeF paper{210, 297}; // A4 portrait, mm
    double left = 10, top = 10, right = 10, bottom = 10;
    double printable_width() const { return paper.width() - left - right; }
};

// A report as code: the page and the bands in print order per kind. Objects
// are found by name and keep a text set on them until it is set again.
class ReportTemplate {
public:
    PageSetup page;

    Band &add_band(BandKind kind, const QString &name, double height);
    // The first band of that kind; null when there is none.
    const Band *band(BandKind kind) const;
    Band *band(BandKind kind);
    const std::deque<Band> &bands() const { return m_bands; }

    // Raises std::out_of_range for a name no band holds.
    TextObject &find(const QString &name);
    const TextObject &find(const QString &name) const;

private:
    std::deque<Band> m_bands;
};

} // namespace report
