/*
 * Checks the UTF-8 text that HeaderTranscoder delivers for well-formed, malformed and unsupported
 * header values, and tests the stream transcoders directly. Table cases go through Transcode,
 * while the split-escape test calls the receiver itself to control where a chunk ends.
 */
#include "data/encodings/header_transcoder.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/mime_recorders.h"

using testing_support::FeedInChunks;
using testing_support::kChunkSizes;

namespace {

// Collects the output and counts its Start and Finish.
class TextCollector : public UTextReceiver<UTF8> {
public:
    void Start(const UTF8&) override { ++starts; }
    void Receive(View text) override { this->text.append(text); }
    void Finish() override { ++finishes; }
    std::string text;
    int starts = 0;
    int finishes = 0;
};

// A new transcoder for each call keeps state from leaking between cases. The counts show that
// several runs still give a single Start and Finish. An exception leaves before they are checked,
// which lets the EXPECT_THROW cases use this helper too.
std::string Transcode(std::string_view header, std::size_t chunk) {
    TextCollector output;
    HeaderTranscoder<UTF8> transcoder;
    FeedInChunks(transcoder.Connect(output), header, chunk);
    EXPECT_EQ(output.starts, 1);
    EXPECT_EQ(output.finishes, 1);
    return output.text;
}

}  // namespace

TEST(HeaderTranscoderTest, DecodesEncodedWords) {
    struct Case {
        std::string header;
        std::string text;
    };
    // Blanks between two encoded words vanish, but blanks next to plain text stay. Words with an
    // unknown encoding letter or an overlong charset name come out as written, while a word that
    // lacks its closing mark is still decoded.
    const Case cases[] = {
        {"=?iso-8859-1?Q?caf=E9?=", "caf\xc3\xa9"},
        {"=?US-ASCII?B?SGVsbG8=?=", "Hello"},
        {"=?utf-8?q?a_b?=", "a b"},
        {"=?utf-8?Q?a?= \t=?utf-8?Q?b?=", "ab"},
        {"x =?utf-8?Q?y?= z", "x y z"},
        {"=?utf-8?X?abc?=", "=?utf-8?X?abc?="},
        {"=?utf-8?Q", "=?utf-8?Q"},
        {"=?utf-8?QQ?abc?=", "=?utf-8?QQ?abc?="},
        {"plain caf\xe9", "plain caf\xc3\xa9"},
        {"a == b =x", "a == b =x"},
        {"=?utf-8?Q?what?? ok?=", "what?? ok"},
        {"=?utf-8?Q?open ended", "open ended"},
        {"=?utf-8?Q?x?=  ", "x  "},
        {"=?UTF-8?B?w6k=?= end", "\xc3\xa9 end"},
        {"=?" + std::string(60, 'c') + "?Q?x?=", "=?" + std::string(60, 'c') + "?Q?x?="},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The result must not depend on where the input is cut, so each header is repeated at
        // every chunk size.
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(c.header + " in chunks of " + std::to_string(chunk));
            EXPECT_EQ(Transcode(c.header, chunk), c.text);
        }
    }
}

TEST(HeaderTranscoderTest, QWordSplitInsideAnEscapeContinues) {
    TextCollector output;
    HeaderTranscoder<UTF8> transcoder;
    DataReceiver& input = transcoder.Connect(output);
    input.Start();
    // The cut falls inside the escape =E9, so the decoder has to keep the E until the 9 arrives.
    input.Receive("=?iso-8859-1?Q?caf=E");
    input.Receive("9?=");
    input.Finish();
    EXPECT_EQ(output.text, "caf\xc3\xa9");
}

TEST(HeaderTranscoderTest, CharsetsItCannotConvertRaise) {
    EXPECT_THROW(Transcode("ok =?windows-1252?Q?caf=E9?=", 4096),
                 EncodingUnknownToSimpleIANATranscoder);
    // US-ASCII is a supported charset, so the failure here comes from the byte E9 and raises a
    // different exception.
    EXPECT_THROW(Transcode("=?us-ascii?Q?caf=E9?=", 4096), InvalidTextEncoding);
}

TEST(StreamTranscoderTest, AsciiAndLatin1) {
    EXPECT_EQ(AsciiToUTF8("plain").view(), "plain");
    EXPECT_EQ(AsciiToUTF16("plain").view(), u"plain");
    EXPECT_THROW(AsciiToUTF8("caf\xe9"), InvalidTextEncoding);
    EXPECT_THROW(AsciiToUTF16("\x80"), InvalidTextEncoding);

    // More than one 4096-byte block of output.
    std::string latin1;
    // The bytes run from 0x80 to 0xFF and take two bytes each in UTF-8, so 3000 of them give 6000
    // bytes of output.
    for (int i = 0; i < 3000; ++i) latin1 += static_cast<char>(0x80 + i % 128);
    UStringBuilder<UTF8> builder;
    StreamTranscoder<UTF8, Latin1> transcoder(builder);
    transcoder.Start(Latin1{});
    transcoder.Receive(latin1);
    transcoder.Finish();
    std::string expected;
    for (unsigned char c : latin1) {
        // For 0xE9, which is 233, the quotient 3 gives 0xC3 and the remainder 41 gives 0xA9.
        expected += static_cast<char>(0xc0 + c / 64);
        expected += static_cast<char>(0x80 + c % 64);
    }
    EXPECT_EQ(builder.TakeText().view(), expected);
}
