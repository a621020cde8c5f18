/*
 * Reads screen and default-printer figures through a MetricsSource into a PrinterMetrics, turning
 * dots per inch into dots per centimetre and the printable size into dots, and builds the Code 39
 * module strings. init_metrics stores the first reading in a function-local instance that
 * metrics() returns, so until it runs metrics() reads zeros and empty patterns.
 */
#include "reports/printer_metrics.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

#include <cmath>

namespace prt_util {

namespace {

constexpr double cm_per_inch = 2.54;
constexpr char16_t code39_first = u'0';

// Code 39 (ISO/IEC 16388) as widths: the five bars of each digit 1..9, 0
// (w wide, n narrow), reused in that order by the letters A-J, K-T and U-Z,
// which differ in which of the four spaces is wide.
constexpr const char *bar_widths[10] = {"wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn",
                                        "nwwnn", "nnnww", "wnnwn", "nwnwn", "nnwwn"};

struct Code39Group {
    const char *characters;
    int wide_space; // 0-based among the four spaces
};
constexpr Code39Group code39_groups[] = {
    {"1234567890", 1}, {"ABCDEFGHIJ", 2}, {"KLMNOPQRST", 3}, {"UVWXYZ", 0}};

// Elements alternate bar and space, starting and ending with a bar; each is one module, or two
// when wide, so bars "wnnnw" with wide_space 1 give "110100101011".
QString code39_modules(const char *bars, int wide_space)
{
    QString modules;
    for (int element = 0; element < 9; ++element) {
        const bool bar = element % 2 == 0;
        const bool wide = bar ? bars[element / 2] == 'w' : element / 2 == wide_space;
        modules += QString(wide ? 2 : 1, bar ? u'1' : u'0');
    }
    return modules;
}

// A character's slot is its code minus '0', so 'A' lands at 17; the i-th character of a group
// takes the i-th entry of bar_widths.
void fill_code39(std::array<QString, code39_table_size> &patterns)
{
    for (const Code39Group &group : code39_groups)
        for (int i = 0; group.characters[i]; ++i)
            patterns[group.characters[i] - code39_first] = code39_modules(bar_widths[i], group.wide_space);
}

int dots_of(int mm, double dots_per_cm)
{
    // Millimetres times dots per centimetre over ten: 210 mm at 600 dpi is 210 × 236.22 / 10 =
    // 4960.6, so 4961 dots.
    return static_cast<int>(std::nearbyint(mm * dots_per_cm / 10)); // halves to the even neighbour
}

PrinterMetrics &stored()
{
    static PrinterMetrics values;
    return values;
}

} // namespace

QString PrinterMetrics::code39(QChar c) const
{
    const int index = c.unicode() - code39_first;
    return index >= 0 && index < code39_table_size ? code39_patterns[index] : QString();
}

int SystemMetricsSource::screen_ppi() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Zero when there is no primary screen; otherwise the logical vertical density, rounded.
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 0;
}

std::optional<PrinterCaps> SystemMetricsSource::default_printer() const
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return std::nullopt;
    // The printer's one resolution serves both axes, and the printable size is its paint rect in
    // millimetres, rounded.
    QPrinter printer(info, QPrinter::HighResolution);
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    return PrinterCaps{printer.resolution(), printer.resolution(), static_cast<int>(std::lround(printable.width())),
                       static_cast<int>(std::lround(printable.height()))};
}

PrinterMetrics read_metrics(const MetricsSource &source)
{
    PrinterMetrics m;
    m.screen_ppi = source.screen_ppi();
    const std::optional<PrinterCaps> printer = source.default_printer();
    // Returning here also leaves screen_dots_per_cm at 0 and every Code 39 pattern empty.
    if (!printer)
        return m;
    m.printer_dpi_x = printer->dpi_x;
    m.printer_dpi_y = printer->dpi_y;
    m.dots_per_cm_x = printer->dpi_x / cm_per_inch;
    m.dots_per_cm_y = printer->dpi_y / cm_per_inch;
    m.screen_dots_per_cm = m.screen_ppi / cm_per_inch;
    m.page_width_mm = printer->width_mm;
    m.page_width_dots = dots_of(m.page_width_mm, m.dots_per_cm_x);
    m.page_height_mm = printer->height_mm;
    m.page_height_dots = dots_of(m.page_height_mm, m.dots_per_cm_y);
    fill_code39(m.code39_patterns);
    return m;
}

void init_metrics(const MetricsSource &source)
{
    // A static is initialised once, so only the first call reads its source.
    static const bool done = [&] {
        stored() = read_metrics(source);
        return true;
    }();
    (void)done;
}

const PrinterMetrics &metrics()
{
    return stored();
}

} // namespace prt_util
