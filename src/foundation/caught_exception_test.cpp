/*
 * Checks how an exception is captured in a handler, held as an object and thrown again later,
 * possibly on another thread. CaptureFrom plays the catching side and Rethrown the receiving side,
 * reporting the class and message that arrive. The tests cover which class an exception arrives
 * as, how registering a class or a capturing function changes that, and how a CaughtExceptionSlot
 * keeps, replaces and clears a failure.
 */
#include "foundation/caught_exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>

#include "foundation/byte_pipeline.h"

namespace {

// Captures whatever `thrower` throws, as a worker's handler would.
std::unique_ptr<CaughtException> CaptureFrom(const std::function<void()>& thrower) {
    try {
        // The capture has to happen inside the handler, while the exception is still the current
        // one.
        thrower();
    } catch (...) {
        return CaptureCurrentException();
    }
    ADD_FAILURE() << "nothing was thrown";
    // ADD_FAILURE does not stop the test, so a caller can receive null.
    return nullptr;
}

// The class and message text of what a holder throws.
struct Arrival {
    std::string typeName;
    std::string message;
};

Arrival Rethrown(const CaughtException& holder) {
    try {
        holder.Rethrow();
    } catch (const DebuggableException& exception) {
        // Both texts are copied into strings, since the exception does not outlive this handler.
        return {ExceptionTypeName(exception), std::string(exception.GetMessageText())};
    } catch (...) {
        ADD_FAILURE() << "rethrew something else than a DebuggableException";
    }
    return {};
}

// Adds a field to ExceptionPL, so that a copy reduced to the base class can be told from a
// complete one.
class SiteGatherError : public ExceptionPL {
public:
    SiteGatherError(std::string_view message, int site) : ExceptionPL(message), site_(site) {}
    int Site() const { return site_; }

private:
    int site_;
};

}  // namespace

TEST(CaughtExceptionTest, EachExceptionArrivesAsItsNearestTransportableClass) {
    struct Case {
        const char* name;
        std::function<void()> thrower;
        const char* typeName;
        const char* message;
    };
    // A class that is not listed arrives as its listed base: RequirementFailure becomes
    // ExceptionPL with the message intact. Without such a base, a standard exception becomes
    // CopiedStdException with its text, or its class name when it has no message. The int is no
    // standard exception and keeps nothing of its value.
    const Case cases[] = {
        {"listed message class", [] { throw ExceptionPL("Site list is damaged"); },
         "class ExceptionPL", "Site list is damaged"},
        {"unlisted ExceptionPL subclass",
         [] { throw RequirementFailure("Requirement failure at a.cpp: 1 (x)"); },
         "class ExceptionPL", "Requirement failure at a.cpp: 1 (x)"},
        {"listed class without message", [] { throw StopRequest(); }, "class StopRequest",
         "class StopRequest"},
        {"unlisted class without message", [] { throw NoMoreData(); },
         "class CopiedStdException", "class NoMoreData"},
        {"runtime's allocation failure", [] { throw std::bad_alloc(); },
         "class CopiedStdException", std::bad_alloc().what()},
        {"standard exception with a text", [] { throw std::runtime_error("disk \xc3\xa9tat"); },
         "class CopiedStdException", "disk \xc3\xa9tat"},
        {"not a standard exception", [] { throw 42; }, "class ExceptionCannotBeCopied",
         "class ExceptionCannotBeCopied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CaughtException> holder = CaptureFrom(c.thrower);
        // Ends the test on null, because the lines below dereference the holder.
        ASSERT_NE(holder, nullptr);
        // The holder gives its message without throwing; the rethrown copy is compared with the
        // same text further down.
        EXPECT_EQ(holder->GetMessageText(), c.message);
        EXPECT_STREQ(holder->What(), c.message);
        Arrival arrival = Rethrown(*holder);
        EXPECT_EQ(arrival.typeName, c.typeName);
        EXPECT_EQ(arrival.message, c.message);
    }
}

TEST(CaughtExceptionTest, HolderRethrowsEqualFreshCopiesAndStaysUnchanged) {
    std::unique_ptr<CaughtException> holder = CaptureFrom([] { throw ExceptionPL("first"); });
    const ExceptionPL* thrown[2] = {};
    for (const ExceptionPL*& copy : thrown) {
        try {
            holder->Rethrow();
        } catch (const ExceptionPL& exception) {
            EXPECT_EQ(exception.GetMessageText(), "first");
            // Only the address is kept, for the comparison at the end; it must not be dereferenced
            // after the handler.
            copy = &exception;
        }
    }
    EXPECT_EQ(holder->GetMessageText(), "first");
    // The cast to a reference throws std::bad_cast if the holder keeps some other class, which
    // fails the test.
    auto& held = dynamic_cast<const CaughtExceptionOfType<ExceptionPL>&>(*holder);
    // What was thrown is a copy, not the held object itself, so a handler cannot reach into the
    // holder.
    EXPECT_NE(thrown[0], &held.Exception());
}

TEST(CaughtExceptionTest, RegisteredSubclassKeepsItsClassAndFields) {
    auto thrower = [] { throw SiteGatherError("3 sites failed", 3); };
    // Must come before the registration below: until then the class is reduced to ExceptionPL and
    // the site number is lost.
    EXPECT_EQ(Rethrown(*CaptureFrom(thrower)).typeName, "class ExceptionPL");

    MakeExceptionTransportable<SiteGatherError>();
    // Registering the class a second time must do no harm.
    MakeExceptionTransportable<SiteGatherError>();
    std::unique_ptr<CaughtException> holder = CaptureFrom(thrower);
    try {
        RethrowCaughtException(std::move(holder));
        FAIL() << "nothing rethrown";
    } catch (const SiteGatherError& error) {
        EXPECT_EQ(error.GetMessageText(), "3 sites failed");
        EXPECT_EQ(error.Site(), 3);
    }
}

namespace {
int g_countingCalls = 0;
std::unique_ptr<CaughtException> CountingCapturer() {
    // Counts the call and then declines by rethrowing the current exception. The bare throw is
    // valid only while an exception is being handled; otherwise it ends the program.
    ++g_countingCalls;
    throw;
}
}  // namespace

TEST(CaughtExceptionTest, RegisteringTheSameFunctionTwiceKeepsOneEntry) {
    RegisterExceptionCapturer(&CountingCapturer);
    RegisterExceptionCapturer(&CountingCapturer);
    // Set to zero after both registrations, so that only the capture below is counted.
    g_countingCalls = 0;
    CaptureFrom([] { throw 7; });
    // The function never claims the exception, so a second entry for it would be expected to raise
    // the count to 2.
    EXPECT_EQ(g_countingCalls, 1);
}

TEST(CaughtExceptionTest, RethrowWithoutHolderReturnsQuietly) {
    EXPECT_NO_THROW(RethrowCaughtException(nullptr));
}

TEST(CaughtExceptionSlotTest, WorkerFailureSurfacesOnTheOwnerThread) {
    CaughtExceptionSlot slot;
    std::thread worker([&slot] {
        // Caught within the thread function, since an exception that leaves it would end the
        // program through std::terminate.
        try {
            throw ExceptionPL("worker failed");
        } catch (...) {
            slot.CaptureCurrent();
        }
    });
    // The join orders the worker's write to the slot before the reads below.
    worker.join();
    EXPECT_TRUE(slot.IsFailed());
    try {
        slot.RethrowIfFailed();
        FAIL() << "nothing rethrown";
    } catch (const ExceptionPL& exception) {
        EXPECT_EQ(exception.GetMessageText(), "worker failed");
    }
    // Rethrowing does not empty the slot; the failure stays until it is cleared.
    EXPECT_TRUE(slot.IsFailed());
}

TEST(CaughtExceptionSlotTest, ClearedSlotIsQuietAndSecondCaptureReplacesTheFirst) {
    CaughtExceptionSlot slot;
    // A slot that has captured nothing returns quietly.
    EXPECT_NO_THROW(slot.RethrowIfFailed());

    // Two captures without a Clear between them: the later failure is the one kept.
    for (const char* message : {"first", "second"}) {
        try {
            throw ExceptionPL(message);
        } catch (...) {
            slot.CaptureCurrent();
        }
    }
    try {
        slot.RethrowIfFailed();
        FAIL() << "nothing rethrown";
    } catch (const ExceptionPL& exception) {
        EXPECT_EQ(exception.GetMessageText(), "second");
    }

    // After clearing, the slot behaves like a new one again.
    slot.Clear();
    EXPECT_FALSE(slot.IsFailed());
    EXPECT_NO_THROW(slot.RethrowIfFailed());
}
