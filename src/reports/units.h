#pragma once

// The reports measure in mm; fonts and some page rules are given in pixels
// at 96 dpi (1/96 inch). These are the only conversions between the two.
namespace report {

inline constexpr double mm_per_inch = 25.4;
inline constexpr double px96_per_inch = 96;

constexpr double px96_from_mm(double mm) { return mm / mm_per_inch * px96_per_inch; }
constexpr double mm_from_px96(double px) { return px / px96_per_inch * mm_per_inch; }
constexpr double pt_from_px96(double px) { return px * 72 / px96_per_inch; }
constexpr double dots_from_mm(double mm, double dpi) { return mm / mm_per_inch * dpi; }

} // namespace report
