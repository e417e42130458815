#include "model/targeting/parent_relevance_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> TextsOf(const std::vector<CompressedUTF8String>& compressed) {
    std::vector<std::string> texts;
    for (const CompressedUTF8String& text : compressed) texts.push_back(text.GetText());
    return texts;
}

// Calls in a row, as consecutive Mendules make them: whatever the last call held, each
// text reads back as it was given.
TEST(ParentRelevanceTextsTest, EveryCallReadsBackItsOwnTexts) {
    std::string large;
    for (int clause = 0; clause < 200; ++clause) {
        large += "(exists file \"c:\\windows\\a" + std::to_string(clause) + ".dll\") AND ";
    }
    large += "true";
    struct Call {
        const char* name;
        std::vector<std::string> texts;
    };
    const Call calls[] = {
        {"first", {"windows of operating system", large}},
        {"the same again", {"windows of operating system", large}},
        {"one changed", {"windows of operating system", "inner"}},
        {"reordered", {"inner", "windows of operating system"}},
        {"one text twice", {"inner", "inner"}},
        {"none", {}},
        {"after none", {"inner"}},
        {"an empty text", {"", "inner"}},
        {"the large one back", {large}},
    };
    ParentRelevanceTexts shared;
    for (const Call& call : calls) {
        SCOPED_TRACE(call.name);
        EXPECT_EQ(TextsOf(shared.Compress(call.texts)), call.texts);
    }
}

// Copies handed out stay readable after the calls that made them are long replaced.
TEST(ParentRelevanceTextsTest, TextsOutliveLaterCallsAndTheirSource) {
    std::vector<CompressedUTF8String> first;
    {
        ParentRelevanceTexts shared;
        first = shared.Compress({"outer", std::string(3000, 'o')});
        (void)shared.Compress({"other"});
        (void)shared.Compress({});
    }
    EXPECT_EQ(TextsOf(first), (std::vector<std::string>{"outer", std::string(3000, 'o')}));
}

}  // namespace
