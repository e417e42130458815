#include "data/codecs/compressed_utf8_string.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

TEST(CompressedUTF8StringTest, RepetitiveTextIsStoredCompressed) {
    const std::string text(10240, 'x');
    CompressedUTF8String compressed(text);
    EXPECT_LT(compressed.GetStoredSize(), 200u);
    EXPECT_EQ(compressed.GetText(), text);
    EXPECT_FALSE(compressed.IsEmpty());
}

TEST(CompressedUTF8StringTest, ShortTextStaysPlain) {
    CompressedUTF8String text("abc");
    EXPECT_EQ(text.GetStoredSize(), 7u);
    EXPECT_EQ(text.GetText(), "abc");
}

TEST(CompressedUTF8StringTest, EmptyTexts) {
    for (const CompressedUTF8String& text : {CompressedUTF8String(), CompressedUTF8String("")}) {
        EXPECT_TRUE(text.IsEmpty());
        EXPECT_EQ(text.GetText(), "");
        EXPECT_EQ(text.GetStoredSize(), 4u);
    }
}

TEST(CompressedUTF8StringTest, CopiesShareTheTextAndOutliveTheOriginal) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "caf\xc3\xa9 " + std::to_string(i % 17) + "\n";
    CompressedUTF8String copy;
    {
        CompressedUTF8String original(text);
        copy = original;
        CompressedUTF8String second(copy);
        EXPECT_EQ(second.GetStoredSize(), original.GetStoredSize());
    }
    EXPECT_EQ(copy.GetText(), text);
}

TEST(CompressedUTF8StringTest, ThreadsReadCopiesOfOneTextAtOnce) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + "\n";
    CompressedUTF8String shared(text);
    std::vector<std::thread> threads;
    std::vector<int> mismatches(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t, copy = shared] {
            for (int i = 0; i < 50; ++i) mismatches[t] += copy.GetText() != text;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(8, 0));
}
