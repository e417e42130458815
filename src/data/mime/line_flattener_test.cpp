/*
 * Checks LineFlattener alone and behind a LineMaker, then uses one as the body receiver of a whole
 * message read by PumpReaderToMessageReceiver. The chunked tests repeat the same input in several
 * sizes, because a break or a header name may be split between two chunks.
 */
#include "data/mime/line_flattener.h"

#include <gtest/gtest.h>

#include <string>

#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "data/mime/message_receiver.h"
#include "data/pipeline/data_appenders.h"
#include "data/pipeline/data_pipeline.h"
#include "testing/pipeline_doubles.h"

using testing_support::ChunkedReader;
using testing_support::kChunkSizes;

TEST(LineFlattenerTest, EveryBreakBecomesTheFlattenersBreakText) {
    // Holds CR LF, LF, LF CR and CR, four breaks in all, so exactly four blanks are expected; a
    // pair split by a chunk edge must not give two.
    const std::string text = "one\r\ntwo\nthree\n\rfour\rfive";
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        testing_support::RecordingReceiver bytes;
        LineFlattener flattener(" ", bytes);
        LineMaker lines(flattener);
        testing_support::FeedInChunks(lines, text, chunk);
        EXPECT_EQ(bytes.bytes, "one two three four five");
        EXPECT_EQ(bytes.events.substr(0, 2), "S ");
        EXPECT_EQ(bytes.events.back(), 'F');
    }
}

TEST(LineFlattenerTest, FinishForgetsTheDownstream) {
    testing_support::RecordingReceiver bytes;
    LineFlattener flattener("\r\n", bytes);
    flattener.Start(0);
    flattener.ReceiveText("a");
    // The range covers one byte, yet two come out: the flattener ignores the offsets and writes
    // its own break text.
    flattener.ReceiveLineBreak(1, 2);
    flattener.Finish(2);
    EXPECT_EQ(bytes.bytes, "a\r\n");
    // Finish cleared the downstream pointer, so the requirement in Start fails.
    EXPECT_THROW(flattener.Start(0), RequirementFailure);
}

namespace {

// Records header names with their values, and the body's lines flattened with "|".
class RecordingMessage : public MessageReceiver {
public:
    void Start(StreamOffset) override { record += "start;"; }
    DataReceiver& StartHeader(StreamOffset, std::string_view name) override {
        record += std::string(name) + "=";
        return value_.SetTarget(valueText_);
    }
    // The value is complete by now, since its stream is finished before EndHeader is called.
    void EndHeader(StreamOffset) override { record += valueText_ + ";"; }
    LineReceiver& StartBody(StreamOffset) override { return body_; }
    void Finish(StreamOffset) override { record += "body=" + bodyBytes_.bytes + ";finish"; }

    std::string record;

private:
    std::string valueText_;
    StringReceiver value_;
    testing_support::RecordingReceiver bodyBytes_;
    // It drops its pointer to bodyBytes_ at Finish, so one RecordingMessage serves one message.
    LineFlattener body_{"|", bodyBytes_};
};

}  // namespace

TEST(PumpReaderToMessageReceiverTest, DeliversHeadersAndBodyInEveryChunkSize) {
    // The empty line ends the header and adds no "|" to the body, while the break after "line two"
    // does. The header names are expected in lower case.
    const std::string message = "Subject: hello\r\nX-Count: 2\r\n\r\nline one\r\nline two\r\n";
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        ChunkedReader reader(message, chunk);
        RecordingMessage receiver;
        PumpReaderToMessageReceiver(reader, receiver);
        EXPECT_EQ(receiver.record, "start;subject=hello;x-count=2;body=line one|line two|;finish");
    }
}
