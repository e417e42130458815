/*
 * Cuts a byte stream into lines ended by CR, LF or a pair of both in either order, and gives each
 * line's break its offsets in the whole stream. Receive finds the ends and gathers lines in run_,
 * which goes downstream when full and before Receive returns, because the lines point into the
 * caller's bytes. A break in the last byte is held in pendingBreak_ until the next Receive or
 * Finish settles whether it has a partner.
 */
#include "data/line_maker.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The first CR or LF, sixteen bytes at a time where the processor allows: lines are
// scanned at memory speed.
const char* FindLineEnd(const char* begin, const char* end) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (end - begin >= 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
        int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)));
        // The lowest set bit is the earliest byte, so a mask of 0b101000 gives begin + 3.
        if (mask != 0) return begin + __builtin_ctz(static_cast<unsigned>(mask));
        begin += 16;
    }
#else
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    auto hasZeroByte = [](std::uint64_t word) { return (word - kOnes) & ~word & kHighBits; };
    while (end - begin >= 8) {
        std::uint64_t word;
        std::memcpy(&word, begin, 8);
        // The XOR turns a matching byte to zero. The loop below then finds its exact place,
        // whatever the byte order.
        if (hasZeroByte(word ^ (kOnes * '\n')) || hasZeroByte(word ^ (kOnes * '\r'))) break;
        begin += 8;
    }
#endif
    for (; begin != end; ++begin) {
        if (*begin == '\n' || *begin == '\r') return begin;
    }
    return end;
}

char Partner(char lineBreak) { return lineBreak == '\r' ? '\n' : '\r'; }

}  // namespace

LineMaker::LineMaker() : downstream_(&GetIgnoreLineReceiver()) {}

void LineMaker::Start() {
    pendingBreak_ = 0;
    offset_ = 0;
    downstream_->Start(0);
}

void LineMaker::Add(const TextLine& line) {
    run_[runLength_++] = line;
    if (runLength_ == kRunLength) PassRun();
}

void LineMaker::PassRun() {
    std::size_t length = runLength_;
    // Reset first, so a receiver that throws leaves no stale lines in the run.
    runLength_ = 0;
    downstream_->ReceiveLines(run_.data(), run_.data() + length);
}

void LineMaker::Receive(const char* begin, const char* end) {
    if (begin == end) return;
    if (pendingBreak_ != 0) {
        // For "ab\r" then "\ncd", the text ab went out with an empty break at 2; now an empty line
        // carries the break from 2 to 4, and cd starts at 4.
        StreamOffset length = *begin == Partner(pendingBreak_) ? 2 : 1;
        Add({begin, begin, offset_, offset_ + length});
        begin += length - 1;
        offset_ += length;
        pendingBreak_ = 0;
    }
    while (begin != end) {
        const char* lineEnd = FindLineEnd(begin, end);
        StreamOffset breakBegin = offset_ + static_cast<StreamOffset>(lineEnd - begin);
        if (end - lineEnd < 2) {
            // The break, if any, may pair with the first byte of the next Receive.
            if (lineEnd != begin) Add({begin, lineEnd, breakBegin, breakBegin});
            if (lineEnd != end) pendingBreak_ = *lineEnd;
            offset_ = breakBegin;
            break;
        }
        StreamOffset length = lineEnd[1] == Partner(*lineEnd) ? 2 : 1;
        Add({begin, lineEnd, breakBegin, breakBegin + length});
        offset_ = breakBegin + length;
        begin = lineEnd + length;
    }
    if (runLength_ != 0) PassRun();
}

void LineMaker::Finish() {
    if (pendingBreak_ != 0) {
        downstream_->ReceiveLineBreak(offset_, offset_ + 1);
        ++offset_;
        pendingBreak_ = 0;
    }
    downstream_->Finish(offset_);
}
