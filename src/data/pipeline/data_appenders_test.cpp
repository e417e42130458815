/*
 * Runs streams through the appenders, the tee and FilterBytesToText, and compares what arrives at
 * the far end. The chunked tests repeat one stream at several piece sizes, because the result must
 * not depend on where the stream is cut. The tests also pin which appenders forget their target at
 * Finish and so refuse the next bytes.
 */
#include "data/pipeline/data_appenders.h"

#include <gtest/gtest.h>

#include "data/pipeline/data_pipeline.h"
#include "data/pipeline/data_tee.h"
#include "testing/pipeline_doubles.h"

using testing_support::FeedInChunks;
using testing_support::kChunkSizes;
using testing_support::RecordingReceiver;

TEST(DataAppendersTest, DataAppenderPassesOnlyTheBytesOfEachSubStream) {
    RecordingReceiver outer;
    DataAppender appender(outer);
    outer.Start();
    ReceiveAllData(appender, "one");
    ReceiveAllData(appender, "two");
    outer.Finish();
    // The single S and F come from the direct calls on outer; each sub-stream adds just its R3.
    EXPECT_EQ(outer.events, "S R3 R3 F");
    EXPECT_EQ(outer.bytes, "onetwo");
}

TEST(DataAppendersTest, VectorAppenderAppendsAndMustBeGivenItsTargetAgain) {
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        std::vector<char> target = {'>'};
        VectorAppender appender(target);
        FeedInChunks(appender, "payload", chunk);
        EXPECT_EQ(std::string(target.begin(), target.end()), ">payload");

        // Finish inside FeedInChunks has dropped the target. Start does not look at it, so the
        // failure appears with the first bytes.
        appender.Start();
        EXPECT_THROW(appender.Write("x"), RequirementFailure);
        std::vector<char> next;
        appender.SetTarget(next).Write("x");
        EXPECT_EQ(next.size(), 1u);
    }
}

TEST(DataAppendersTest, StringReceiverEmptiesItsTargetAtEachStart) {
    std::string target = "old";
    StringReceiver receiver(target);
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        FeedInChunks(receiver, "first stream", chunk);
        EXPECT_EQ(target, "first stream");
    }
    // An empty stream still calls Start, which alone clears the text left by the loop.
    ReceiveAllData(receiver, "");
    EXPECT_EQ(target, "");
}

TEST(DataTeeTest, FirstReceiverSeesEveryOperationBeforeTheSecond) {
    std::string order;
    struct Named : DataReceiver {
        Named(std::string& log, char name) : log_(log), name_(name) {}
        void Start() override { log_ += std::string(1, name_) + "S "; }
        void Receive(const char* b, const char* e) override {
            log_ += std::string(1, name_) + std::string(b, e) + " ";
        }
        void Finish() override { log_ += std::string(1, name_) + "F "; }
        std::string& log_;
        char name_;
    };
    Named first(order, '1');
    Named second(order, '2');
    // Both branches log into one string, so the interleaving shows the order between receivers,
    // not just within each.
    DataTee<2> tee(first, second);
    ReceiveAllRanges(tee, {"a", "b"});
    EXPECT_EQ(order, "1S 2S 1a 2a 1b 2b 1F 2F ");
}

TEST(DataAppendersTest, UStringAppenderAppendsUtf8AndForgetsItsTarget) {
    // The accented letter takes two bytes, so one-byte pieces cut it in half; the halves must join
    // up again in the target.
    const std::string text = "caf\xc3\xa9 " + std::string(100, 'x');
    for (std::size_t chunk : kChunkSizes) {
        SCOPED_TRACE(chunk);
        AutoUString<UTF8> target(std::string_view("> "));
        UStringAppender<UTF8> appender(target);
        FeedInChunks(appender, text, chunk);
        EXPECT_EQ(target.view(), "> " + text);
        appender.Start();
        EXPECT_THROW(appender.Write("x"), RequirementFailure);
    }
}

TEST(DataAppendersTest, FilterBytesToTextGivesTheFilteredBytesAsText) {
    // 300 bytes go beyond the 256 that FilterBytesToText passes to ResetForLength, so the text
    // must hold more than that.
    const std::string input(300, 'q');
    AutoUString<UTF8> text =
        FilterBytesToText(input.data(), input.data() + input.size(), GetPassThroughFilter());
    EXPECT_EQ(text.view(), input);
}
