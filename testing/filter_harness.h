#pragma once
// Drives a DataFilter the way the byte pipeline does, with the input cut into chunks
// of a chosen size and fresh output blocks of a chosen size, so that codec tests can
// prove that state carried across calls gives the same bytes as one call; and reads a
// DataReader dry in reads of a chosen size.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/pipeline/byte_pipeline.h"
#include "testing/pipeline_doubles.h"

namespace testing_support {

// Feeds `input` in chunks of `chunk` bytes, giving the filter fresh output blocks of
// `block` bytes while input remains, then flushes it; returns everything produced.
inline std::string RunFilterInChunks(DataFilter& filter, std::string_view input, std::size_t chunk,
                                     std::size_t block = 1024) {
    std::string out;
    std::string buffer(block, '\0');
    std::size_t offset = 0;
    while (offset < input.size()) {
        std::size_t size = std::min(chunk, input.size() - offset);
        ConstByteRange in(input.data() + offset, input.data() + offset + size);
        while (!in.IsEmpty()) {
            ByteRange o(buffer.data(), buffer.data() + buffer.size());
            filter.Filter(in, o);
            out.append(buffer.data(), o.current);
        }
        offset += size;
    }
    while (!filter.IsFlushed()) {
        ByteRange o(buffer.data(), buffer.data() + buffer.size());
        filter.Flush(o);
        out.append(buffer.data(), o.current);
    }
    return out;
}

// Reads everything the reader holds with reads of at most `block` bytes.
inline std::string ReadAll(DataReader& reader, std::size_t block = 4096) {
    std::string out;
    std::string buffer(block, '\0');
    while (reader.HasMore()) {
        ByteRange o(buffer.data(), buffer.data() + buffer.size());
        reader.ReadSome(o);
        out.append(buffer.data(), o.current);
    }
    return out;
}

}  // namespace testing_support
