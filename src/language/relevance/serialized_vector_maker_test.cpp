/*
 * Tests that texts land in the target vector in call order, plain or transformed, and that a
 * throwing transform leaves the vector as it was.
 */
#include "language/relevance/serialized_vector_maker.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>
#include <vector>

#include "language/relevance/relevance_string.h"

namespace {

// The views borrow from the given texts, so they hold only while that vector lives unchanged.
std::vector<std::string_view> Views(const std::vector<AutoUString<UTF8>>& texts) {
    std::vector<std::string_view> views;
    for (const AutoUString<UTF8>& text : texts) views.push_back(text.view());
    return views;
}

TEST(SerializedVectorMakerTest, AddsCopiesOrTransformedTextsInOrder) {
    std::vector<AutoUString<UTF8>> fields;
    SerializedVectorMaker maker;
    maker.SetTarget(fields).Add("a\"b");
    maker.Add("");
    // Setting the transform affects later calls only: the same input was stored raw first and is
    // now stored quoted and escaped.
    maker.SetTransform(QuoteRelevanceString).Add("a\"b");
    EXPECT_EQ(Views(fields), (std::vector<std::string_view>{"a\"b", "", "\"a%22b\""}));
}

TEST(SerializedVectorMakerTest, AFailingTransformAddsNothing) {
    std::vector<AutoUString<UTF8>> fields;
    SerializedVectorMaker maker;
    maker.SetTarget(fields).SetTransform(
        [](std::string_view) -> AutoUString<UTF8> { throw std::runtime_error("refused"); });
    EXPECT_THROW(maker.Add("x"), std::runtime_error);
    EXPECT_TRUE(fields.empty());
}

}  // namespace
