#pragma once
#include <QString>

#include <array>
#include <optional>

// Screen and default-printer metrics, read once at start-up for code that
// draws on a printer's canvas directly, and the Code 39 bar patterns.
namespace prt_util {

struct PrinterCaps {
    int dpi_x = 0;
    int dpi_y = 0;
    int width_mm = 0;  // printable width
    int height_mm = 0; // printable height
};

// Where the metrics come from: the real screen and printer, or a test's values.
class MetricsSource {
public:
    virtual ~MetricsSource() = default;
    virtual int screen_ppi() const = 0;
    virtual std::optional<PrinterCaps> default_printer() const = 0; // none when the system has no printer
};

// The screen of the running application and the system's default printer.
class SystemMetricsSource : public MetricsSource {
public:
    int screen_ppi() const override;
    std::optional<PrinterCaps> default_printer() const override;
};

inline constexpr int code39_table_size = 53; // characters "0" to "d"

struct PrinterMetrics {
    int screen_ppi = 0;
    int printer_dpi_x = 0;
    int printer_dpi_y = 0;
    double dots_per_cm_x = 0;
    double dots_per_cm_y = 0;
    double screen_dots_per_cm = 0;
    int page_width_mm = 0;
    int page_height_mm = 0;
    int page_width_dots = 0;
    int page_height_dots = 0;
    // Bars "1" and spaces "0", a wide element two modules; filled for "0"-"9"
    // and "A"-"Z", every other entry empty; all empty without a printer.
    std::array<QString, code39_table_size> code39_patterns;

    // The pattern of a character of the table's range; empty outside it.
    QString code39(QChar c) const;
};

// The metrics from a source; with no printer only screen_ppi is set.
PrinterMetrics read_metrics(const MetricsSource &source);

// Read once from the source at start-up; later calls keep the first values.
void init_metrics(const MetricsSource &source);
const PrinterMetrics &metrics();

} // namespace prt_util
