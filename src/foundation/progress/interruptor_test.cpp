/*
 * Checks that an InterruptibleReceiver is invisible to the stream while nobody asks to stop, and
 * that a stop reaches the caller before the downstream sees the call. A recording receiver at the
 * end of the stream notes calls and bytes, while the interruptor is either a plain flag flipped
 * between calls or a real event set from another thread. The tests compare what the recorder saw
 * with the calls that returned normally.
 */
#include "foundation/progress/interruptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

namespace {

// Adds one letter to calls for each call, so that the order can be compared as a string, and joins
// the chunks in bytes.
class InterruptionRecordingReceiver : public DataReceiver {
public:
    void Start() override { calls += "S"; }
    void Receive(const char* begin, const char* end) override {
        calls += "R";
        bytes.append(begin, end);
    }
    void Finish() override { calls += "F"; }
    std::string calls;
    std::string bytes;
};

class FlagInterruptor : public Interruptor {
public:
    void CheckInterrupt() override {
        if (stop) throw StopRequest();
    }
    bool stop = false;
};

}  // namespace

TEST(InterruptibleReceiverTest, PassesEveryChunkThroughWhileNotInterrupted) {
    std::string input(10000, '\0');
    // The pattern repeats only after 256 bytes, because 7 is odd, so a lost or swapped chunk of 1
    // or 7 bytes shows in the comparison.
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>(i * 7);
    // The sizes cover uneven ends: chunks of 7 leave a last one of 4 bytes, chunks of 4096 a last
    // one of 1808, and the full size makes a single call.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, input.size()}) {
        SCOPED_TRACE(chunk);
        InterruptionRecordingReceiver downstream;
        FlagInterruptor interruptor;
        InterruptibleReceiver receiver(&downstream, &interruptor);
        receiver.Start();
        for (std::size_t at = 0; at < input.size(); at += chunk) {
            receiver.Receive(std::string_view(input).substr(at, chunk));
        }
        receiver.Finish();
        EXPECT_EQ(downstream.bytes, input);
        EXPECT_EQ(downstream.calls.front(), 'S');
        EXPECT_EQ(downstream.calls.back(), 'F');
    }
}

TEST(InterruptibleReceiverTest, StopsBeforeTheDownstreamSeesTheNextCall) {
    enum Step { kStart, kReceive, kFinish };
    for (Step stopAt : {kStart, kReceive, kFinish}) {
        SCOPED_TRACE(stopAt);
        InterruptionRecordingReceiver downstream;
        FlagInterruptor interruptor;
        InterruptibleReceiver receiver;
        receiver.SetDownstream(&downstream);
        receiver.SetInterruptor(&interruptor);
        // Grows only after a call has returned, so it ends as "" for kStart, "SR" for kReceive and
        // "SRR" for kFinish.
        std::string expected;
        try {
            interruptor.stop = stopAt == kStart;
            receiver.Start();
            expected += "S";
            receiver.Receive("abc");
            expected += "R";
            interruptor.stop = stopAt == kReceive;
            receiver.Receive("def");
            expected += "R";
            interruptor.stop = stopAt == kFinish;
            receiver.Finish();
            FAIL() << "not interrupted";
        } catch (const StopRequest&) {
        }
        EXPECT_EQ(downstream.calls, expected);
    }
}

TEST(InterruptibleReceiverTest, FinishReleasesDownstreamAndInterruptor) {
    InterruptionRecordingReceiver downstream;
    FlagInterruptor interruptor;
    InterruptibleReceiver receiver(&downstream, &interruptor);
    receiver.Start();
    receiver.Finish();
    // Finish cleared both pointers, so using the receiver again fails its requirement instead of
    // following a null pointer.
    EXPECT_THROW(receiver.Start(), RequirementFailure);
    EXPECT_EQ(downstream.calls, "SF");
}

TEST(EventInterruptorTest, StopsEveryLaterCheckOnceTheEventIsSetFromAnotherThread) {
    ManualResetEvent stop;
    EventInterruptor interruptor(&stop);
    EXPECT_NO_THROW(interruptor.CheckInterrupt());

    InterruptionRecordingReceiver downstream;
    InterruptibleReceiver receiver(&downstream, &interruptor);
    receiver.Start();
    receiver.Receive("abc");
    // The join makes sure that the event is set before the next Receive checks it.
    std::thread([&stop] { stop.Set(); }).join();
    EXPECT_THROW(receiver.Receive("def"), StopRequest);
    // The event stays set after the receiver's check, so a second check throws too.
    EXPECT_THROW(interruptor.CheckInterrupt(), StopRequest);
    EXPECT_EQ(downstream.bytes, "abc");
}
