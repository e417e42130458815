#pragma once
// Feeds a byte-stream receiver its input in chunks of a given size, because stream code
// breaks at chunk edges, and the chunk sizes every stream parser and codec is fed with.
// Works with any class that has Start, Receive(begin, end) and Finish.

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace testing_support {

// A chunk size that delivers the whole input in one Receive.
inline constexpr std::size_t kWholeInput = std::numeric_limits<std::size_t>::max();
// One byte, an odd size, a typical block and the whole input at once.
inline constexpr std::array<std::size_t, 4> kChunkSizes = {1, 7, 4096, kWholeInput};

// Receive calls of at most chunkSize bytes; none for empty input.
template <typename Receiver>
void FeedInChunks(Receiver& receiver, std::string_view input, std::size_t chunkSize) {
    if (chunkSize == 0) throw std::invalid_argument("chunk size 0 would never finish");
    receiver.Start();
    for (std::size_t at = 0; at < input.size();) {
        const std::size_t count = std::min(chunkSize, input.size() - at);
        receiver.Receive(input.data() + at, input.data() + at + count);
        at += count;
    }
    receiver.Finish();
}

}  // namespace testing_support
