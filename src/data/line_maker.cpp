#include "data/line_maker.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Non-zero when one of the eight bytes of `word` is zero.
constexpr std::uint64_t HasZeroByte(std::uint64_t word) {
    return (word - kOnes) & ~word & kHighBits;
}

// The first CR or LF, eight bytes at a time: lines are scanned at memory speed.
const char* FindLineEnd(const char* begin, const char* end) {
    while (end - begin >= 8) {
        std::uint64_t word;
        std::memcpy(&word, begin, 8);
        if (HasZeroByte(word ^ (kOnes * '\n')) || HasZeroByte(word ^ (kOnes * '\r'))) break;
        begin += 8;
    }
    for (; begin != end; ++begin) {
        if (*begin == '\n' || *begin == '\r') return begin;
    }
    return end;
}

}  // namespace

LineMaker::LineMaker() : downstream_(&GetIgnoreLineReceiver()) {}

void LineMaker::Start() {
    pendingBreak_ = 0;
    offset_ = 0;
    downstream_->Start(0);
}

void LineMaker::Receive(const char* begin, const char* end) {
    while (begin != end) {
        if (pendingBreak_ != 0) {
            char partner = pendingBreak_ == '\r' ? '\n' : '\r';
            StreamOffset length = *begin == partner ? 2 : 1;
            downstream_->ReceiveLineBreak(offset_, offset_ + length);
            if (length == 2) ++begin;
            offset_ += length;
            pendingBreak_ = 0;
            if (begin == end) return;
        }
        const char* lineEnd = FindLineEnd(begin, end);
        if (lineEnd != begin) {
            downstream_->ReceiveText(begin, lineEnd);
            offset_ += static_cast<StreamOffset>(lineEnd - begin);
        }
        if (lineEnd == end) return;
        pendingBreak_ = *lineEnd;
        begin = lineEnd + 1;
    }
}

void LineMaker::Finish() {
    if (pendingBreak_ != 0) {
        downstream_->ReceiveLineBreak(offset_, offset_ + 1);
        ++offset_;
        pendingBreak_ = 0;
    }
    downstream_->Finish(offset_);
}
