/*
 * Turns progress numbers into display text: a fraction becomes a position, and a position within a
 * range becomes a bar with a percentage, or a moving block when there is no fraction.
 */
#include "tool/progress/progress_line.h"

#include <algorithm>

namespace {

constexpr int kMarqueeBlock = 8;

std::string WithStatus(std::string bar, std::string_view status) {
    if (!status.empty()) {
        bar += ' ';
        bar += status;
    }
    return bar;
}

}  // namespace

int ProgressBarPosition(double fraction) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(fraction > 0.0)) return 0;
    return std::min(100, static_cast<int>(fraction * 100.0));
}

bool IsProgressComplete(double fraction) { return fraction == 1.0; }

std::string FormatProgressLine(std::string_view status, int position, int low, int high) {
    // An empty or reversed range counts as one step, which avoids dividing by zero.
    const int span = high > low ? high - low : 1;
    const int done = std::clamp(position - low, 0, span);
    // Position 50 in 0..100 fills 50 * 40 / 100 = 20 cells; the wider type keeps the product from
    // overflowing.
    const int filled = static_cast<int>(static_cast<long long>(done) * kProgressBarWidth / span);
    const int percent = static_cast<int>(static_cast<long long>(done) * 100 / span);
    std::string line =
        "[" + std::string(filled, '#') + std::string(kProgressBarWidth - filled, '.') + "] ";
    std::string number = std::to_string(percent);
    line += std::string(3 - std::min<std::size_t>(3, number.size()), ' ') + number + "%";
    return WithStatus(std::move(line), status);
}

std::string FormatMarqueeLine(std::string_view status, unsigned step) {
    std::string bar(kProgressBarWidth, '.');
    const unsigned start = step % kProgressBarWidth;
    // The block wraps around the end of the bar.
    for (int i = 0; i < kMarqueeBlock; ++i) bar[(start + i) % kProgressBarWidth] = '#';
    return WithStatus("[" + bar + "]", status);
}
