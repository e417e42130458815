#pragma once
// The text of the progress display: the bar's position from a fraction (x 100,
// truncated, held to 0..100), whether a fraction means done (exactly 1.0), and the line
// "[#####.....]  50% status" that shows it. Pure functions; any thread.

#include <string>
#include <string_view>

inline constexpr int kProgressBarWidth = 40;

[[nodiscard]] int ProgressBarPosition(double fraction);
[[nodiscard]] bool IsProgressComplete(double fraction);

// The bar filled to position out of the range (low to high), the percentage and the status.
std::string FormatProgressLine(std::string_view status, int position, int low, int high);
// A bar with a block that moves one place per step, for work that reports no fraction.
std::string FormatMarqueeLine(std::string_view status, unsigned step);
