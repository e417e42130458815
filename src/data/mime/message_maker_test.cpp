#include "data/mime/message_maker.h"

#include <gtest/gtest.h>

#include <string>

#include "data/mime/line_maker.h"
#include "testing/mime_recorders.h"

using testing_support::FeedInChunks;
using testing_support::kChunkSizes;
using testing_support::MessageRecorder;

namespace {

std::string EventsOf(std::string_view bytes, std::size_t chunk) {
    MessageRecorder recorder;
    MessageMaker message(recorder);
    LineMaker lines(message);
    FeedInChunks(lines, bytes, chunk);
    return recorder.Take();
}

}  // namespace

TEST(MessageMakerTest, ReadsHeaderFieldsAndBody) {
    const std::string name47(47, 'n');
    const std::string name48(48, 'n');
    struct Case {
        std::string name;
        std::string bytes;
        std::string events;
    };
    const Case cases[] = {
        {"folded subject", "Subject: hello\r\n world\r\n\r\nbody",
         "<S0>[subject@0{T(hello world)}]22<body@26>S26T(body)F30<F30>"},
        {"value keeps trailing blanks", "Content-Type:   text/plain  \r\n\r\n",
         "<S0>[content-type@0{T(text/plain  )}]28<body@32>S32F32<F32>"},
        {"tab fold", "A: x\r\n\t\ty\r\nB:z\r\n\r\n",
         "<S0>[a@0{T(x y)}]9[b@11{T(z)}]14<body@18>S18F18<F18>"},
        {"47-byte name is kept", name47 + ": v\r\n\r\n",
         "<S0>[" + name47 + "@0{T(v)}]50<body@54>S54F54<F54>"},
        {"48-byte name is dropped with its value", name48 + ": v\r\nX: y\r\n\r\n",
         "<S0>[x@53{T(y)}]57<body@61>S61F61<F61>"},
        {"no empty line: empty body at the end", "A: 1\r\nB: 2",
         "<S0>[a@0{T(1)}]4[b@6{T(2)}]10<body@10>S10F10<F10>"},
        {"no empty line ending in a break", "A: 1\r\n", "<S0>[a@0{T(1)}]4<body@6>S6F6<F6>"},
        {"leading empty line: no fields", "\r\nA: 1\r\n", "<S0><body@2>S2T(A: 1)B6-8F8<F8>"},
        {"orphan continuation and colonless line", " lost\r\nno colon\r\n cont\r\nA: 1\r\n\r\n",
         "<S0>[a@24{T(1)}]28<body@32>S32F32<F32>"},
        {"name keeps the space before the colon", "Subject : x\r\n\r\n",
         "<S0>[subject @0{T(x)}]11<body@15>S15F15<F15>"},
        {"empty name", ": x\r\n\r\n", "<S0>[@0{T(x)}]3<body@7>S7F7<F7>"},
        {"blank-only line continues the field", "A: 1\r\n  \r\n\r\nb",
         "<S0>[a@0{T(1 )}]8<body@12>S12T(b)F13<F13>"},
        {"body lines keep their breaks", "A: 1\n\nx\ny\n",
         "<S0>[a@0{T(1)}]4<body@6>S6T(x)B7-8T(y)B9-10F10<F10>"},
        {"empty value", "A:\r\n\r\n", "<S0>[a@0{}]2<body@6>S6F6<F6>"},
        {"empty input", "", "<S0><body@0>S0F0<F0>"},
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : kChunkSizes) {
            SCOPED_TRACE(c.name + " in chunks of " + std::to_string(chunk));
            EXPECT_EQ(EventsOf(c.bytes, chunk), c.events);
        }
    }
}

TEST(MessageMakerTest, IsReusableAfterFinish) {
    MessageRecorder recorder;
    MessageMaker message(recorder);
    LineMaker lines(message);
    FeedInChunks(lines, "A: 1\r\n\r\nx", 7);
    recorder.Take();
    FeedInChunks(lines, "B: 2\r\n\r\ny", 7);
    EXPECT_EQ(recorder.Take(), "<S0>[b@0{T(2)}]4<body@8>S8T(y)F9<F9>");
}

TEST(MessageMakerTest, PassesOuterOffsetsBeyondFourGibibytesUnchanged) {
    const StreamOffset base = 5'000'000'000ull;
    MessageRecorder recorder;
    MessageMaker message(recorder);
    message.Start(base);
    message.ReceiveText("A: 1");
    message.ReceiveLineBreak(base + 4, base + 6);
    message.ReceiveLineBreak(base + 6, base + 8);
    message.ReceiveText("x");
    message.Finish(base + 9);
    EXPECT_EQ(recorder.Take(),
              "<S5000000000>[a@5000000000{T(1)}]5000000004<body@5000000008>S5000000008T(x)"
              "F5000000009<F5000000009>");
}

TEST(MessageMakerTest, WriteHeaderFieldAtSendsTheWholeValue) {
    MessageRecorder recorder;
    WriteHeaderFieldAt(recorder, 3, "x-name", "value text", 19);
    EXPECT_EQ(recorder.Take(), "[x-name@3{T(value text)}]19");
}

TEST(MessageMakerTest, IgnoreMessageReceiverTakesAMessage) {
    IgnoreMessageReceiver ignore;
    MessageMaker message(ignore);
    LineMaker lines(message);
    FeedInChunks(lines, "A: 1\r\n b\r\n\r\nbody\r\n", 1);
}
