/*
 * Feeds byte streams through a labeller into a string builder and checks that the bytes come out
 * unchanged under the chosen encoding, however the stream is cut.
 */
#include "foundation/charset/text_encoding_data_labeller.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/text/iana_named_text_encoding.h"
#include "testing/chunked_feed.h"

namespace {

TEST(TextEncodingDataLabellerTest, BytesArriveAsOneLabelledText) {
    // The last byte, 0xE9, is a whole character in windows-1252 but incomplete as UTF-8, so any
    // conversion on the way would show in the comparison.
    const std::string input = std::string(5000, 'x') + "caf\xe9";
    for (std::size_t chunk : testing_support::kChunkSizes) {
        SCOPED_TRACE(chunk);
        UStringBuilder<IANANamedTextEncoding> builder(16);
        TextEncodingDataLabeller<IANANamedTextEncoding> labeller(builder);
        labeller.SetEncoding(IANANamedTextEncoding("windows-1252"));
        testing_support::FeedInChunks(labeller, input, chunk);
        NamedText text = builder.TakeText();
        EXPECT_EQ(text.view(), input);
        EXPECT_EQ(text.Encoding().Name(), "windows-1252");
        // The first TakeText emptied the builder; a second one finds nothing left over.
        EXPECT_TRUE(builder.TakeText().IsEmpty());
    }
}

TEST(TextEncodingDataLabellerTest, AnEmptyStreamGivesAnEmptyLabelledText) {
    UStringBuilder<IANANamedTextEncoding> builder;
    TextEncodingDataLabeller<IANANamedTextEncoding> labeller(builder,
                                                             IANANamedTextEncoding("UTF-8"));
    // Receive forwards no empty range, so the label can reach the builder through Start alone.
    testing_support::FeedInChunks(labeller, "", testing_support::kWholeInput);
    NamedText text = builder.TakeText();
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(text.Encoding().Name(), "UTF-8");
}

}  // namespace
