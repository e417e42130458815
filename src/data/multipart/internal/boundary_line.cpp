/*
 * Prepares the pattern that body lines are compared with; for boundary "d" it is "--d--", with
 * partLength_ 3 and length_ 5.
 */
#include "data/multipart/internal/boundary_line.h"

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
    // Cutting to 76 bytes leaves room for both dashes pairs: 2 + 76 + 2 fills the 80 exactly.
    append(boundary.substr(0, kPatternCapacity - 4));
    partLength_ = length_;
    append("--");
    StartLine();
}

}  // namespace mime_internal
