/*
 * Tests that TextHeaderDecoder reports the same runs however its input is cut, and that
 * QDecodingDataMaker decodes escapes split between pieces. RunsOf feeds chosen pieces to a decoder
 * and returns what a RunRecorder logged, as one string. HeaderValues serves a longer path, from
 * LineMaker through MessageMaker to a HeaderTranscoder, so that a folded header can be checked as
 * UTF-8 text.
 */
#include "data/encodings/text_header_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/encodings/header_transcoder.h"
#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "testing/mime_recorders.h"

using testing_support::ByteRecorder;
using testing_support::EventLog;
using testing_support::FeedInChunks;
using testing_support::kChunkSizes;

namespace {

// Records each run as "plain{T(...)}" or "[charset]{T(...)}".
class RunRecorder : public MulticharsetTextReceiver {
public:
    void Start() override {}
    // emplace destroys the recorder of the run before, so this relies on the decoder finishing a
    // run before it asks for the next.
    DataReceiver& StartText() override { return run_.emplace(log_, "plain"); }
    DataReceiver& StartCharsetText(std::string_view charset) override {
        std::string prefix = "[";
        prefix += charset;
        prefix += ']';
        return run_.emplace(log_, std::move(prefix));
    }
    void Finish() override {}
    std::string Take() { return log_.Take(); }

private:
    EventLog log_;
    std::optional<ByteRecorder> run_;
};

std::string RunsOf(const std::vector<std::string_view>& pieces) {
    RunRecorder runs;
    TextHeaderDecoder decoder;
    decoder.Connect(runs);
    decoder.Start();
    for (std::string_view piece : pieces) decoder.Receive(piece);
    decoder.Finish();
    return runs.Take();
}

// Passes the value of every header field to a HeaderTranscoder.
class HeaderValues : public IgnoreMessageReceiver {
public:
    DataReceiver& StartHeader(StreamOffset, std::string_view) override {
        return transcoder_.Connect(text);
    }
    UStringBuilder<UTF8> text;

private:
    HeaderTranscoder<UTF8> transcoder_;
};

}  // namespace

TEST(TextHeaderDecoderTest, BlanksAfterAnEncodedWordStayUnlessAnotherWordFollows) {
    struct Case {
        std::string header;
        std::string runs;
    };
    const Case cases[] = {
        {"==??B?\?= =s", "plain{T(=)}[]{}plain{T( =s)}"},
        {"=?a?Q?x?= =", "[a]{T(x)}plain{T( =)}"},
        {"=?a?Q?x?= =x", "[a]{T(x)}plain{T( =x)}"},
        {"=?a?Q?x?=  ==?a?Q?y?=", "[a]{T(x)}plain{T(  =)}[a]{T(y)}"},
        {"=?a?Q?x?= \t=?a?Q?y?=", "[a]{T(x)}[a]{T(y)}"},
    };
    for (const Case& c : cases) {
        const std::string_view header = c.header;
        // Every cut into three pieces.
        for (std::size_t first = 0; first <= header.size(); ++first) {
            // Starting at `first` and running to the full size includes empty pieces; a header of
            // 11 bytes is cut in 78 ways.
            for (std::size_t second = first; second <= header.size(); ++second) {
                SCOPED_TRACE(c.header + " cut at " + std::to_string(first) + " and " +
                             std::to_string(second));
                EXPECT_EQ(RunsOf({header.substr(0, first), header.substr(first, second - first),
                                  header.substr(second)}),
                          c.runs);
            }
        }
        // The shared chunk sizes, and the 2-byte pieces the fault showed in.
        for (std::size_t chunk :
             {std::size_t{2}, kChunkSizes[0], kChunkSizes[1], kChunkSizes[2], kChunkSizes[3]}) {
            SCOPED_TRACE(c.header + " in chunks of " + std::to_string(chunk));
            RunRecorder runs;
            TextHeaderDecoder decoder;
            decoder.Connect(runs);
            // FeedInChunks also makes the Start and Finish calls, which RunsOf makes itself.
            FeedInChunks(decoder, c.header, chunk);
            EXPECT_EQ(runs.Take(), c.runs);
        }
    }
}

TEST(TextHeaderDecoderTest, AFoldAfterAnEncodedWordAndAnEqualsSignKeepsTheBlank) {
    // The fold comes just after the undecided " =". The blank that begins the next line shows that
    // no word opens, so " =" is released and " 3D x" follows it.
    const std::string message = "Subject: =?utf-8?Q?a?= =\r\n 3D x\r\n\r\nbody";
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        HeaderValues values;
        // Each stage is built on the one declared before it, so the receivers outlive the stages
        // that feed them.
        MessageMaker messages(values);
        LineMaker lines(messages);
        FeedInChunks(lines, message, chunk);
        EXPECT_EQ(values.text.TakeText().view(), "a = 3D x");
    }
}

TEST(QDecodingDataMakerTest, DecodesAcrossPieces) {
    struct Case {
        std::vector<std::string> pieces;
        std::string bytes;
    };
    // "=4" waits for a second hex digit: a following "1" makes it "A", while "x" makes the three
    // bytes pass as they came.
    const Case cases[] = {
        {{"a_b=3D"}, "a b="}, {{"=", "41"}, "A"}, {{"=4", "1"}, "A"}, {{"=", "4", "1"}, "A"},
        {{"=4", "x"}, "=4x"}, {{"=", "x"}, "=x"}, {{"x="}, "x="},     {{"=G0"}, "=G0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.pieces));
        std::string out;
        struct Sink : DataReceiver {
            explicit Sink(std::string& s) : s_(s) {}
            using DataReceiver::Receive;
            void Start() override {}
            void Receive(const char* b, const char* e) override { s_.append(b, e); }
            void Finish() override {}
            std::string& s_;
        } sink(out);
        QDecodingDataMaker decoder;
        decoder.Connect(sink);
        decoder.Start();
        for (const std::string& piece : c.pieces) decoder.Receive(piece);
        // An escape still incomplete is released here: for "x=" the "=" reaches the sink only now.
        decoder.Finish();
        EXPECT_EQ(out, c.bytes);
    }
}
