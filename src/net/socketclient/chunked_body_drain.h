#pragma once
// ChunkedBodyDrain: reads a chunked body and keeps nothing of it, fed in slices of any
// size. Each chunk is a hexadecimal size token (ended by a blank or a line end, at most
// 1,024 bytes), then the size plus four bytes (the two line ends) are skipped; size 0
// ends the body. Throws ChunkSizeTooLong, and NotANumeral or NumeralTooLarge for a token
// that is no hexadecimal number within 32 bits. One exchange, one thread.

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/base/debuggable_exception.h"

// A chunk-size token longer than 1,024 bytes.
class ChunkSizeTooLong : public DebuggableException {};

class ChunkedBodyDrain {
public:
    static constexpr std::size_t kMaximumTokenSize = 1024;

    // Consumes bytes; answers true once the last chunk has been seen (the rest of the
    // input is left alone).
    [[nodiscard]] bool Feed(const char* begin, const char* end);
    bool IsDone() const { return step_ == Step::Done; }

private:
    enum class Step { LineEnds, Token, Blanks, Skip, Done };

    Step step_ = Step::LineEnds;
    std::string token_;
    std::uint64_t toSkip_ = 0;
};
