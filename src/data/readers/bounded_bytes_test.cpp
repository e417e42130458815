#include "data/readers/bounded_bytes.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/chunked_feed.h"

namespace {

// Copies as the pass-through filter does, but is another filter, so the filler takes
// its general road.
class CopyingFilter : public DataFilter {};

// A value is the field's first N bytes, the rest cut without an error, whatever the
// pieces and whether the bytes are copied directly or through a filter; each field
// starts empty.
TEST(BoundedBytesFillerTest, KeepsTheFirstBytesThatFitInAnyChunking) {
    CopyingFilter copying;
    const struct {
        const char* name;
        std::string input;
        const char* kept;
    } cases[] = {
        {"shorter", "abc", "abc"},
        {"exactly the room", "abcdefgh", "abcdefgh"},
        {"longer", "abcdefghijklmnop", "abcdefgh"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        for (DataFilter* filter : {&GetPassThroughFilter(), static_cast<DataFilter*>(&copying)}) {
            for (std::size_t chunk : testing_support::kChunkSizes) {
                SCOPED_TRACE(std::string(c.name) + " " + std::to_string(chunk) +
                             (filter == &copying ? " filtered" : " copied"));
                BoundedBytes<8> value;
                BoundedBytesFiller filler;
                filler.SetTarget(value, *filter);
                testing_support::FeedInChunks(filler, "stale", chunk);
                testing_support::FeedInChunks(filler, c.input, chunk);
                EXPECT_EQ(value.View(), c.kept);
            }
        }
    }
}

}  // namespace
