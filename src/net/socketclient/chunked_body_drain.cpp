/*
 * Walks through a chunked body and discards it, reading the framing byte by byte and the data in
 * runs. The whole position is held in step_, token_ and toSkip_, so a slice may end anywhere, even
 * inside a size token, and the next Feed goes on from there.
 */
#include "net/socketclient/chunked_body_drain.h"

#include <algorithm>

#include "foundation/text/numerals.h"

namespace {

bool IsLineEnd(char byte) { return byte == '\r' || byte == '\n'; }
bool IsBlank(char byte) { return byte == ' ' || byte == '\t'; }

}  // namespace

bool ChunkedBodyDrain::Feed(const char* begin, const char* end) {
    const char* at = begin;
    while (at < end && step_ != Step::Done) {
        switch (step_) {
            case Step::LineEnds:
                if (IsLineEnd(*at)) {
                    ++at;
                } else {
                    // The byte stays unread: it is the token's first character, which the next
                    // step takes.
                    token_.clear();
                    step_ = Step::Token;
                }
                break;
            case Step::Token:
                if (IsBlank(*at) || IsLineEnd(*at)) {
                    step_ = Step::Blanks;
                } else {
                    // Checked before appending, so 1,024 characters pass and one more throws.
                    if (token_.size() >= kMaximumTokenSize) throw ChunkSizeTooLong();
                    token_ += *at++;
                }
                break;
            case Step::Blanks:
                if (IsBlank(*at)) {
                    ++at;
                    break;
                }
                // The first byte that is no blank shows that the token is complete; it stays
                // unread and counts towards the skip.
                toSkip_ = ParseHexUInt32(token_);
                if (toSkip_ == 0) {
                    step_ = Step::Done;
                    break;
                }
                // For size 5 the skip starts at the line end after the token and covers 2 + 5 + 2
                // = 9 bytes. The 64-bit counter holds even 0xFFFFFFFF + 4.
                toSkip_ += 4;
                step_ = Step::Skip;
                break;
            case Step::Skip: {
                std::uint64_t count = std::min<std::uint64_t>(toSkip_, end - at);
                at += count;
                toSkip_ -= count;
                if (toSkip_ == 0) step_ = Step::LineEnds;
                break;
            }
            case Step::Done:
                break;
        }
    }
    return step_ == Step::Done;
}
