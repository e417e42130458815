/*
 * Feeds bytes through a LineMaker into a MessageMaker and compares the events that a
 * MessageRecorder writes down as one string. In it <S0> and <F30> frame the message,
 * [name@start{value}]end is a field, <body@26> is the call of StartBody, and the S, T, B and F
 * after that come from the body's own receiver. The tables pair an input with its events and
 * repeat it under many cuttings, since pieces may end in a name, a fold or a break. The last tests
 * cover reuse, large offsets and the small helpers of the receiver side.
 */
#include "data/mime/message_maker.h"

#include <gtest/gtest.h>

#include <string>

#include "data/mime/line_maker.h"
#include "testing/mime_recorders.h"

using testing_support::FeedInChunks;
using testing_support::kChunkSizes;
using testing_support::MessageRecorder;

namespace {

// Builds a fresh chain from the receiving end backwards, as each maker keeps a pointer to the one
// after it. Nothing carries over from one case or chunk size to the next.
std::string EventsOf(std::string_view bytes, std::size_t chunk) {
    MessageRecorder recorder;
    MessageMaker message(recorder);
    LineMaker lines(message);
    FeedInChunks(lines, bytes, chunk);
    return recorder.Take();
}

// The events of the bytes fed as two pieces cut at the offset.
std::string EventsOfTwoPieces(std::string_view bytes, std::size_t cut) {
    MessageRecorder recorder;
    MessageMaker message(recorder);
    LineMaker lines(message);
    lines.Start();
    // A cut at 0 or at the full size makes one of the two pieces empty, which Receive must ignore.
    lines.Receive(bytes.data(), bytes.data() + cut);
    lines.Receive(bytes.data() + cut, bytes.data() + bytes.size());
    lines.Finish();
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

// A whole header line goes through the header maker's states in one call, a piece of one
// through those that it reaches: every cutting of the bytes, in pieces of any size or in
// two at any offset, must give the events of the whole, which are those of the maker
// that took one state a step.
TEST(MessageMakerTest, EveryCuttingGivesTheEventsOfTheWhole) {
    // Capitals here, so a name at the 47-byte limit must also come out lowered; with the "x" added
    // below it has 48 bytes and is dropped.
    const std::string name47(47, 'N');
    struct Case {
        std::string name;
        std::string bytes;
        std::string events;
    };
    // Many lengths sit at the edges of ReadName's 16-byte blocks, which SSE2 builds use. With the
    // colon in the seventeenth byte the line has 19 bytes, so the second block starts at 3, finds
    // the colon at its bit 13 and gives a name of 3 + 13 = 16 bytes. Lines of 15 and 33 bytes
    // ending in the colon fall to the byte loop instead. In "Z: V:W" the lowest colon bit must
    // win, or the name would run into the value.
    const Case cases[] = {
        {"LF breaks", "A: 1\nB: 2\n\nbody\n",
         "<S0>[a@0{T(1)}]4[b@5{T(2)}]9<body@11>S11T(body)B15-16F16<F16>"},
        {"CR breaks", "A: 1\rB: 2\r\rbody",
         "<S0>[a@0{T(1)}]4[b@5{T(2)}]9<body@11>S11T(body)F15<F15>"},
        {"LF CR breaks", "A: 1\n\rB: 2\n\r\n\rx",
         "<S0>[a@0{T(1)}]4[b@6{T(2)}]10<body@14>S14T(x)F15<F15>"},
        {"folded by a space and a tab", "Subject: a\r\n b\r\n\tc\r\n\r\n",
         "<S0>[subject@0{T(a b c)}]18<body@22>S22F22<F22>"},
        {"folded right after the colon", "A:\r\n x\r\n\r\n",
         "<S0>[a@0{T( x)}]6<body@10>S10F10<F10>"},
        {"blanks before the value, colons inside it", "Url:  \thttp://h:80/a\r\n\r\n",
         "<S0>[url@0{T(http://h:80/a)}]20<body@24>S24F24<F24>"},
        {"a 48-byte name is dropped", name47 + "x: v\r\nB: w\r\n\r\n",
         "<S0>[b@53{T(w)}]57<body@61>S61F61<F61>"},
        {"a 47-byte name is lowered", name47 + ": v\r\n\r\n",
         "<S0>[" + std::string(47, 'n') + "@0{T(v)}]50<body@54>S54F54<F54>"},
        {"the last line without a break", "A: 1\r\nB: 2",
         "<S0>[a@0{T(1)}]4[b@6{T(2)}]10<body@10>S10F10<F10>"},
        {"only blanks after the colon", "A:   \r\n\r\n", "<S0>[a@0{}]5<body@9>S9F9<F9>"},
        {"a colonless line between fields", "A: 1\r\nnothing here\r\nB: 2\r\n\r\n",
         "<S0>[a@0{T(1)}]4[b@20{T(2)}]24<body@28>S28F28<F28>"},
        {"an empty line first", "\nA: 1\n", "<S0><body@1>S1T(A: 1)B5-6F6<F6>"},
        {"continuations before any field and a blank-only one",
         " x\r\n\ty\r\nA: 1\r\n \r\n\r\nb\r\n", "<S0>[a@8{T(1 )}]15<body@19>S19T(b)B20-22F22<F22>"},
        {"mixed case without a blank", "MiXeD-CaSe:Value\r\n\r\n",
         "<S0>[mixed-case@0{T(Value)}]16<body@20>S20F20<F20>"},
        {"a field-like body line", "A: 1\r\n\r\nB: 2\r\n",
         "<S0>[a@0{T(1)}]4<body@8>S8T(B: 2)B12-14F14<F14>"},
        {"a name and colon only", "A:", "<S0>[a@0{}]2<body@2>S2F2<F2>"},
        {"a name without colon only", "A", "<S0><body@1>S1F1<F1>"},
        {"a colon only", ":", "<S0>[@0{}]1<body@1>S1F1<F1>"},
        {"an empty line only", "\r\n", "<S0><body@2>S2F2<F2>"},
        {"colons in the value", "A: x:y: z\r\n\r\n", "<S0>[a@0{T(x:y: z)}]9<body@13>S13F13<F13>"},
        {"the colon in a line's sixteenth byte", "ABCDEFGHIJKLMNO: v\r\n\r\n",
         "<S0>[abcdefghijklmno@0{T(v)}]18<body@22>S22F22<F22>"},
        {"the colon in a line's seventeenth byte", "ABCDEFGHIJKLMNOP: v\r\n\r\n",
         "<S0>[abcdefghijklmnop@0{T(v)}]19<body@23>S23F23<F23>"},
        {"the bytes around the capitals", "@[`{AZaz09-_~.: v\r\n\r\n",
         "<S0>[@[`{azaz09-_~.@0{T(v)}]17<body@21>S21F21<F21>"},
        {"bytes above 0x7F are not lowered", "\xC1\xDA\x41\x5A\x40\x5B: v long enough\r\n\r\n",
         "<S0>[\xC1\xDA"
         "az@[@0{T(v long enough)}]21<body@25>S25F25<F25>"},
        {"a sixteen-byte line ending in the colon", "0123456789abcde:\r\n\r\n",
         "<S0>[0123456789abcde@0{}]16<body@20>S20F20<F20>"},
        {"a fifteen-byte line ending in the colon", "0123456789abcd:\r\n\r\n",
         "<S0>[0123456789abcd@0{}]15<body@19>S19F19<F19>"},
        {"a long continuation line with a colon", " a: b long enough line\r\nA: 1\r\n\r\n",
         "<S0>[a@24{T(1)}]28<body@32>S32F32<F32>"},
        {"a long line without a colon", "no colon in this long line at all\r\nB: 2\r\n\r\n",
         "<S0>[b@35{T(2)}]39<body@43>S43F43<F43>"},
        {"a 17-byte name", "Creation-Versions: 1,0,3\r\n\r\n",
         "<S0>[creation-versions@0{T(1,0,3)}]24<body@28>S28F28<F28>"},
        {"a 32-byte line ending in the colon", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE:\r\n\r\n",
         "<S0>[abcdefghijklmnopqrstuvwxyzabcde@0{}]32<body@36>S36F36<F36>"},
        {"a 33-byte line ending in the colon", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF:\r\n\r\n",
         "<S0>[abcdefghijklmnopqrstuvwxyzabcdef@0{}]33<body@37>S37F37<F37>"},
        {"capitals where the blocks overlap", "abcdefghijklmnopQRSTUVWXYZ: V:W\r\n\r\n",
         "<S0>[abcdefghijklmnopqrstuvwxyz@0{T(V:W)}]31<body@35>S35F35<F35>"},
        {"a 34-byte line without a colon", "ABCDEFGHIJKLMNOPQRSTUVWX no colon\r\n\r\n",
         "<S0><body@37>S37F37<F37>"},
        {"a 36-byte name", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ: long name\r\n\r\n",
         "<S0>[abcdefghijklmnopqrstuvwxyzabcdefghij@0{T(long name)}]47<body@51>S51F51<F51>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EventsOf(c.bytes, testing_support::kWholeInput), c.events);
        // Small pieces also leave the block path: it needs sixteen bytes at hand and an empty name
        // buffer, so a name resumed in a later piece is finished by the byte loop and must come
        // out the same.
        for (std::size_t chunk = 1; chunk <= c.bytes.size(); ++chunk) {
            EXPECT_EQ(EventsOf(c.bytes, chunk), c.events) << "in chunks of " << chunk;
        }
        // Two pieces reach mixtures that equal chunks may miss, such as a short start of a name
        // followed by all the rest of the message.
        for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            EXPECT_EQ(EventsOfTwoPieces(c.bytes, cut), c.events) << "cut at " << cut;
        }
    }
}

TEST(MessageMakerTest, IsReusableAfterFinish) {
    MessageRecorder recorder;
    MessageMaker message(recorder);
    LineMaker lines(message);
    // Seven bytes end between the CR and LF of the empty line, so the header closes only in the
    // second piece.
    FeedInChunks(lines, "A: 1\r\n\r\nx", 7);
    // Discards the first message's events, so that the string compared below holds the second
    // message alone.
    recorder.Take();
    FeedInChunks(lines, "B: 2\r\n\r\ny", 7);
    EXPECT_EQ(recorder.Take(), "<S0>[b@0{T(2)}]4<body@8>S8T(y)F9<F9>");
}

TEST(MessageMakerTest, PassesOuterOffsetsBeyondFourGibibytesUnchanged) {
    // Above 2^32 = 4294967296; an offset cut to 32 bits would come out as 705032704. The message
    // maker is driven directly because a LineMaker starts its stream at 0.
    const StreamOffset base = 5'000'000'000ull;
    MessageRecorder recorder;
    MessageMaker message(recorder);
    message.Start(base);
    message.ReceiveText("A: 1");
    message.ReceiveLineBreak(base + 4, base + 6);
    // An empty line: it begins where the last break ended, so the field's end is that break's
    // begin, base + 4, and the body starts at base + 8.
    message.ReceiveLineBreak(base + 6, base + 8);
    message.ReceiveText("x");
    message.Finish(base + 9);
    EXPECT_EQ(recorder.Take(),
              "<S5000000000>[a@5000000000{T(1)}]5000000004<body@5000000008>S5000000008T(x)"
              "F5000000009<F5000000009>");
}

TEST(MessageMakerTest, WriteHeaderFieldAtSendsTheWholeValue) {
    MessageRecorder recorder;
    // The offsets 3 and 19 frame the field, and no message start or body is sent around it.
    WriteHeaderFieldAt(recorder, 3, "x-name", "value text", 19);
    EXPECT_EQ(recorder.Take(), "[x-name@3{T(value text)}]19");
}

TEST(MessageMakerTest, IgnoreMessageReceiverTakesAMessage) {
    IgnoreMessageReceiver ignore;
    MessageMaker message(ignore);
    LineMaker lines(message);
    // There is nothing to compare: the test passes when the calls complete. The input has a field,
    // a fold and a body, so the maker uses both the value receiver and the body receiver that it
    // is given.
    FeedInChunks(lines, "A: 1\r\n b\r\n\r\nbody\r\n", 1);
}
