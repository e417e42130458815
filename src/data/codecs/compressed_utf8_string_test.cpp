#include "data/codecs/compressed_utf8_string.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "testing/generated_bytes.h"

namespace {

// Numbered lines: text that compresses well, different from line to line.
std::string Lines(std::size_t size, int seed = 0) {
    std::string text;
    for (int line = 0; text.size() < size; ++line) {
        text += "caf\xc3\xa9 " + std::to_string(seed) + " line " + std::to_string(line) + "\n";
    }
    text.resize(size);
    return text;
}

// Letters in no order: text that zlib codes mostly letter by letter.
std::string Letters(std::size_t size) {
    std::string text = testing_support::GeneratedBytes(0, size);
    for (char& letter : text) letter = static_cast<char>('a' + (letter & 15));
    return text;
}

// Incompressible bytes at both ends of a text of zeros: compressing it well needs a
// match that reaches back over nearly the whole text.
constexpr std::size_t kNoise = 100;
std::string NoiseAtBothEnds(std::size_t size) {
    const std::string noise = testing_support::GeneratedBytes(size, kNoise);
    return noise + std::string(size - 2 * kNoise, '\0') + noise;
}

// What zlib's one-shot compress makes of the text with its default settings.
std::size_t DefaultZlibSize(const std::string& text) {
    uLongf size = compressBound(text.size());
    std::vector<Bytef> output(size);
    compress2(output.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(),
              Z_DEFAULT_COMPRESSION);
    return size;
}

// deflate keeps 262 bytes of look-ahead out of a window of 2^bits bytes.
std::size_t LargestTextForWindow(int bits) { return (std::size_t{1} << bits) - 262; }

}  // namespace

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

TEST(CompressedUTF8StringTest, TextsReadBackAsTheyWere) {
    struct Case {
        std::string name;
        std::string text;
    };
    std::vector<Case> cases = {
        {"empty", ""},
        {"one byte", "a"},
        {"one NUL byte", std::string(1, '\0')},
        {"short", "exists file \"c:\\windows\\a1.dll\""},
        {"incompressible", testing_support::GeneratedBytes(0, 70000)},
        {"large", Lines(std::size_t{5} << 20)},
    };
    // Around each window size zlib offers, and past the largest one.
    for (int bits = 9; bits <= 16; ++bits) {
        for (std::size_t size :
             {LargestTextForWindow(bits), LargestTextForWindow(bits) + 1, std::size_t{1} << bits}) {
            cases.push_back({"lines of " + std::to_string(size), Lines(size)});
            cases.push_back({"letters of " + std::to_string(size), Letters(size)});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CompressedUTF8String compressed(c.text);
        EXPECT_EQ(compressed.GetText(), c.text);
        EXPECT_EQ(compressed.IsEmpty(), c.text.empty());
        // The smaller of the plain text and its zlib form, which is never larger than
        // zlib's default settings make it.
        EXPECT_LE(compressed.GetStoredSize(), std::min(c.text.size(), DefaultZlibSize(c.text)) + 4);
    }
}

// Texts are compressed with a window sized to them; a repeat from one end of the text to
// the other must still be found.
TEST(CompressedUTF8StringTest, RepeatsAcrossTheWholeTextAreFound) {
    std::vector<std::size_t> sizes;
    for (int bits = 9; bits < 15; ++bits) {
        sizes.insert(sizes.end(), {LargestTextForWindow(bits), LargestTextForWindow(bits) + 1,
                                   std::size_t{1} << bits});
    }
    sizes.push_back(LargestTextForWindow(15));
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::string text = NoiseAtBothEnds(size);
        const CompressedUTF8String compressed(text);
        EXPECT_EQ(compressed.GetText(), text);
        EXPECT_LE(compressed.GetStoredSize(), DefaultZlibSize(text) + 4);
    }
}

TEST(CompressedUTF8StringTest, ThreadsCompressAndReadAtOnce) {
    const std::string sharedText = Lines(20000);
    const CompressedUTF8String shared(sharedText);
    const std::vector<std::size_t> sizes = {1, 40, 251, 700, 3000, 16200, 40000, 100000};
    constexpr int kThreads = 8;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t, copy = shared] {
            for (int round = 0; round < 20; ++round) {
                for (std::size_t size : sizes) {
                    const std::string text =
                        round % 2 == 0 ? Lines(size, t) : testing_support::GeneratedBytes(t, size);
                    mismatches[t] += CompressedUTF8String(text).GetText() != text;
                    mismatches[t] += copy.GetText() != sharedText;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}
