#pragma once
// Feeds a byte-stream receiver its input in chunks of a given size, because stream code
// breaks at chunk edges. Works with any class that has Start, Receive(begin, end) and
// Finish.

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace testing_support {

// One byte, an odd size, and the whole input at once (0).
inline constexpr std::size_t kChunkSizes[] = {1, 7, 0};

template <typename Receiver>
void FeedInChunks(Receiver& receiver, std::string_view input, std::size_t chunkSize) {
    receiver.Start();
    if (chunkSize == 0) {
        receiver.Receive(input.data(), input.data() + input.size());
    } else {
        for (std::size_t at = 0; at < input.size(); at += chunkSize) {
            std::size_t count = std::min(chunkSize, input.size() - at);
            receiver.Receive(input.data() + at, input.data() + at + count);
        }
    }
    receiver.Finish();
}

}  // namespace testing_support
