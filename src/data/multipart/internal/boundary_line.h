#pragma once
// Classifies one line of a multipart body, as its text arrives in pieces, against the
// pattern '--boundary--' kept in 80 bytes (so at most 76 bytes of the boundary count). Bytes
// that match the start of the pattern are held until the line proves to be content.

#include <cstddef>
#include <string_view>

namespace mime_internal {

class BoundaryLine {
public:
    enum class Kind { Undecided, Content, PartBoundary, FinalBoundary };
    static constexpr std::size_t kPatternCapacity = 80;

    void SetBoundary(std::string_view boundary);
    void StartLine() {
        matched_ = 0;
        kind_ = Kind::Undecided;
    }
    // Matches text of an undecided line; returns where the unmatched rest begins. When
    // the line turns out to be content, Held() precedes that rest.
    const char* Classify(const char* begin, const char* end);
    // Decides a line that was still undecided at its end.
    void EndLine() {
        if (kind_ == Kind::Undecided)
            kind_ = matched_ >= partLength_ ? Kind::PartBoundary : Kind::Content;
    }

    Kind GetKind() const { return kind_; }
    bool IsBoundary() const { return kind_ == Kind::PartBoundary || kind_ == Kind::FinalBoundary; }
    std::string_view Held() const { return std::string_view(pattern_, matched_); }
    // '--' and the boundary as kept in the pattern.
    std::string_view PartLine() const { return std::string_view(pattern_, partLength_); }

private:
    char pattern_[kPatternCapacity];
    std::size_t length_ = 0;
    std::size_t partLength_ = 0;
    std::size_t matched_ = 0;
    Kind kind_ = Kind::Undecided;
};

inline const char* BoundaryLine::Classify(const char* begin, const char* end) {
    // Counted in a local: every part of a multipart body begins with a boundary line.
    std::size_t matched = matched_;
    while (begin != end && matched < length_ && *begin == pattern_[matched]) {
        ++matched;
        ++begin;
    }
    matched_ = matched;
    if (matched_ == length_) {
        kind_ = Kind::FinalBoundary;
    } else if (begin != end) {
        kind_ = matched_ >= partLength_ ? Kind::PartBoundary : Kind::Content;
    }
    return begin;
}

}  // namespace mime_internal
