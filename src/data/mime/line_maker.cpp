/*
 * Finds CR and LF in 64-byte chunks and turns the bytes between them into TextLine entries that
 * point into the caller's buffer. Receive first settles a break left open by an earlier call, then
 * scans, and hands on its run before returning, because the entries hold pointers and no text.
 * offset_ is the stream position of lineBegin or, while pendingBreak_ is set, of that break's
 * first byte. Finish closes a break that is still open.
 */
#include "data/mime/line_maker.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// One mask bit per byte, so this must not exceed the 64 bits of the mask.
constexpr std::size_t kChunk = 64;

// Bit i is set when chunk[i] is a CR or LF; sixteen bytes at a time where the processor
// allows, so that lines are found at memory speed and each byte is looked at once.
std::uint64_t BreakMask(const char* chunk) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    std::uint64_t mask = 0;
    for (std::size_t at = 0; at < kChunk; at += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + at));
        auto bits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr))));
        mask |= static_cast<std::uint64_t>(bits) << at;
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (std::size_t at = 0; at < kChunk; ++at) {
        if (chunk[at] == '\n' || chunk[at] == '\r') mask |= std::uint64_t{1} << at;
    }
    return mask;
#endif
}

// Only unlike bytes pair: CR CR and LF LF are two breaks each.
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
    // Cleared before the call, so a receiver that throws leaves no old entries for the next Add.
    runLength_ = 0;
    downstream_->ReceiveLines(run_.data(), run_.data() + length);
}

void LineMaker::Receive(const char* begin, const char* end) {
    if (begin == end) return;
    if (pendingBreak_ != 0) {
        StreamOffset length = *begin == Partner(pendingBreak_) ? 2 : 1;
        Add({begin, begin, offset_, offset_ + length});
        // The break's first byte came in an earlier call, so only a partner, if there is one, is
        // skipped here.
        begin += length - 1;
        offset_ += length;
        pendingBreak_ = 0;
    }
    const char* lineBegin = begin;
    for (const char* chunk = begin; chunk < end; chunk += kChunk) {
        std::uint64_t mask;
        if (end - chunk >= static_cast<std::ptrdiff_t>(kChunk)) {
            mask = BreakMask(chunk);
        } else {
            // The zero fill sets no mask bits, so no break is found at or beyond end.
            char last[kChunk] = {};
            std::memcpy(last, chunk, static_cast<std::size_t>(end - chunk));
            mask = BreakMask(last);
        }
        for (; mask != 0; mask &= mask - 1) {
            const char* at = chunk + __builtin_ctzll(mask);
            if (at < lineBegin) continue;  // the second byte of a two-byte break
            StreamOffset breakBegin = offset_ + static_cast<StreamOffset>(at - lineBegin);
            if (at + 1 == end) {
                // The break may pair with the first byte of the next Receive.
                if (at != lineBegin) Add({lineBegin, at, breakBegin, breakBegin});
                pendingBreak_ = *at;
                // The held byte is not counted yet: after "ab\r" offset_ is 2, and a following LF
                // makes the break 2-4.
                offset_ = breakBegin;
                lineBegin = end;
                break;
            }
            StreamOffset length = at[1] == Partner(*at) ? 2 : 1;
            Add({lineBegin, at, breakBegin, breakBegin + length});
            offset_ = breakBegin + length;
            lineBegin = at + length;
        }
    }
    if (lineBegin != end) {
        // Equal break offsets mark text whose line goes on in the next piece.
        Add({lineBegin, end, offset_ + static_cast<StreamOffset>(end - lineBegin),
             offset_ + static_cast<StreamOffset>(end - lineBegin)});
        offset_ += static_cast<StreamOffset>(end - lineBegin);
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
