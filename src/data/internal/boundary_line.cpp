/*
 * Matches a line's start against the boundary pattern and keeps the matched count between calls,
 * so a line may arrive in pieces.
 */
#include "data/internal/boundary_line.h"

#include <algorithm>

namespace mime_internal {

void BoundaryLine::SetBoundary(std::string_view boundary) {
    length_ = 0;
    auto append = [this](std::string_view piece) {
        std::size_t count = std::min(piece.size(), kPatternCapacity - length_);
        std::copy_n(piece.data(), count, pattern_ + length_);
        length_ += count;
    };
    append("--");
    append(boundary.substr(0, kPatternCapacity - 4));
    partLength_ = length_;
    append("--");
    StartLine();
}

const char* BoundaryLine::Classify(const char* begin, const char* end) {
    while (begin != end && matched_ < length_ && *begin == pattern_[matched_]) {
        ++matched_;
        ++begin;
    }
    if (matched_ == length_) {
        kind_ = Kind::FinalBoundary;
    } else if (begin != end) {
        // With the boundary ab the pattern is --ab-- and partLength_ is 4: --ab-x matches 5 and is
        // a PartBoundary, --ax matches 3 and is Content.
        kind_ = matched_ >= partLength_ ? Kind::PartBoundary : Kind::Content;
    }
    return begin;
}

}  // namespace mime_internal
