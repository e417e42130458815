/*
 * Exceptions are thrown, captured into a holder or slot and thrown again, and then compared by
 * class name, message text and fields. The table tests go through CaptureFrom and Rethrown on one
 * thread, while Worker takes the same path across a real thread. Capturing relies on the
 * process-wide registry, so a class or function that one test registers stays registered for the
 * tests that run after it in the same process.
 */
#include "foundation/threads/caught_exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "foundation/errors/windows_error.h"
#include "foundation/files/file_io_error.h"
#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/threads/callable.h"
#include "foundation/threads/thread_start.h"

namespace {

// Captures whatever `thrower` throws, as a worker's handler would.
std::unique_ptr<CaughtException> CaptureFrom(const std::function<void()>& thrower) {
    // The capture has to happen inside the handler, because the capture functions find the
    // exception in flight with a bare throw, which terminates the program when there is none.
    try {
        thrower();
    } catch (...) {
        return CaptureCurrentException();
    }
    // Reached only when the thrower returns normally; the null result then goes to the caller
    // along with the recorded failure.
    ADD_FAILURE() << "nothing was thrown";
    return nullptr;
}

// The class and message text of what a holder throws.
struct Arrival {
    std::string typeName;
    std::string message;
};

// The name is taken from the thrown object through the base reference, so it shows the class that
// really arrived. std::bad_alloc needs its own handler because it crosses as itself, not as a
// DebuggableException.
Arrival Rethrown(const CaughtException& holder) {
    try {
        holder.Rethrow();
    } catch (const DebuggableException& exception) {
        return {ExceptionTypeName(exception), std::string(exception.GetMessageText())};
    } catch (const std::bad_alloc& exception) {
        return {"std::bad_alloc", exception.what()};
    } catch (...) {
        ADD_FAILURE() << "rethrew something else than a DebuggableException";
    }
    return {};
}

// Must stay unregistered: the table below relies on it arriving as its base ExceptionPL.
class UnlistedMessageError : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

// Carries a field besides the message, so that a copy made as the base class would be noticed by
// the loss of the site.
class SiteGatherError : public ExceptionPL {
public:
    SiteGatherError(std::string_view message, int site)
        : ExceptionPL(UTF8Message{message}), site_(site) {}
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
    // Capture functions are tried from the last registered to the first, which decides each
    // expected class. The allocation failure meets CaptureBadAlloc before CaptureStdException, so
    // it is not turned into a CopiedStdException. InvalidFileAttrs is not on the list and is taken
    // by the FileIOError entry, and its message then names FileIOError as well. The int 42 matches
    // no entry and ends as ExceptionCannotBeCopied. Error codes appear in hexadecimal in the
    // messages, so 87 reads 0x57.
    const Case cases[] = {
        {"listed message class",
         [] { throw ExceptionPL(SystemCodePageMessage{"Site list is damaged"}); },
         "class ExceptionPL", "Site list is damaged"},
        {"unlisted ExceptionPL subclass",
         [] { throw UnlistedMessageError(SystemCodePageMessage{"Site 3 is damaged"}); },
         "class ExceptionPL", "Site 3 is damaged"},
        {"listed class without message", [] { throw StopRequest(); }, "class StopRequest",
         "class StopRequest"},
        // Still a failure that the system explains, not one from outside its classes.
        {"unlisted class without message", [] { throw NoMoreData(); }, "class ExceptionPL",
         "class NoMoreData"},
        // The classes that tell a fault of the program keep it.
        {"broken requirement",
         [] {
             throw RequirementFailure(SystemCodePageMessage{"Requirement failure at a.cpp: 1 (x)"});
         },
         "class RequirementFailure", "Requirement failure at a.cpp: 1 (x)"},
        {"standard exception carried once already",
         [] { throw CopiedStdException(SystemCodePageMessage{"disk full"}); },
         "class CopiedStdException", "disk full"},
        {"exception that could not be copied before", [] { throw ExceptionCannotBeCopied(); },
         "class ExceptionCannotBeCopied", "class ExceptionCannotBeCopied"},
        // Running out of memory stays itself: no fault of the program, and its own message.
        {"runtime's allocation failure", [] { throw std::bad_alloc(); }, "std::bad_alloc",
         std::bad_alloc().what()},
        {"standard exception with a text", [] { throw std::runtime_error("disk \xc3\xa9tat"); },
         "class CopiedStdException", "disk \xc3\xa9tat"},
        {"not a standard exception", [] { throw 42; }, "class ExceptionCannotBeCopied",
         "class ExceptionCannotBeCopied"},
        {"listed file error", [] { throw FileNotFoundError("/srv/a.mnd", 2); },
         "class FileNotFoundError",
         "File error \"class FileNotFoundError\" on \"/srv/a.mnd\" : \"Windows Error 0x2: The "
         "system cannot find the file specified.\""},
        {"unlisted file error", [] { throw InvalidFileAttrs("/srv/b", 87); }, "class FileIOError",
         "File error \"class FileIOError\" on \"/srv/b\" : \"Windows Error 0x57: The "
         "parameter is incorrect.\""},
        {"Windows error", [] { throw Windows::Error(5); }, "class Windows::Error",
         "Windows Error 0x5: Access is denied."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CaughtException> holder = CaptureFrom(c.thrower);
        // An assertion that stops the test, since the lines below dereference the holder.
        ASSERT_NE(holder, nullptr);
        // The text is checked on the holder and again on the rethrown exception, as the two are
        // read from different objects.
        EXPECT_EQ(holder->GetMessageText(), c.message);
        EXPECT_STREQ(holder->What(), c.message);
        Arrival arrival = Rethrown(*holder);
        EXPECT_EQ(arrival.typeName, c.typeName);
        EXPECT_EQ(arrival.message, c.message);
    }
}

TEST(CaughtExceptionTest, HolderRethrowsEqualFreshCopiesAndStaysUnchanged) {
    std::unique_ptr<CaughtException> holder =
        CaptureFrom([] { throw ExceptionPL(SystemCodePageMessage{"first"}); });
    // Keeps only the addresses of the thrown objects; those objects end with their handlers, so
    // the pointers must not be dereferenced after the loop.
    const ExceptionPL* thrown[2] = {};
    for (const ExceptionPL*& copy : thrown) {
        try {
            holder->Rethrow();
        } catch (const ExceptionPL& exception) {
            EXPECT_EQ(exception.GetMessageText(), "first");
            copy = &exception;
        }
    }
    EXPECT_EQ(holder->GetMessageText(), "first");
    auto& held = dynamic_cast<const CaughtExceptionOfType<ExceptionPL>&>(*holder);
    // Rethrow throws a copy built from the held exception, so a handler never sees the holder's
    // own object.
    EXPECT_NE(thrown[0], &held.Exception());
}

TEST(CaughtExceptionTest, RegisteredSubclassKeepsItsClassAndFields) {
    MakeExceptionTransportable<SiteGatherError>();
    // The second call does nothing, because the registration sits in a static local of the
    // template instance for this class.
    MakeExceptionTransportable<SiteGatherError>();
    std::unique_ptr<CaughtException> holder =
        CaptureFrom([] { throw SiteGatherError("3 sites failed", 3); });
    try {
        // The holder is passed by value and is gone by the time the handler runs; the exception
        // stays valid because it is a copy of its own.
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
    ++g_countingCalls;
    // Passing the exception on makes the search continue with the function registered before this
    // one, so leaving this entry in the registry does not change what other tests capture.
    throw;
}
}  // namespace

TEST(CaughtExceptionTest, RegisteringTheSameFunctionTwiceKeepsOneEntry) {
    RegisterExceptionCapturer(&CountingCapturer);
    RegisterExceptionCapturer(&CountingCapturer);
    // Reset after registering, so that only the capture below is counted. A second entry would
    // raise the count to 2, since each entry passes the exception on.
    g_countingCalls = 0;
    CaptureFrom([] { throw 7; });
    EXPECT_EQ(g_countingCalls, 1);
}

TEST(CaughtExceptionTest, RethrowWithoutHolderReturnsQuietly) {
    EXPECT_NO_THROW(RethrowCaughtException(nullptr));
}

namespace {

// The worker pattern: the body catches everything into the slot.
class Worker : public Callable {
public:
    explicit Worker(std::function<void()> body) : body_(std::move(body)) {}
    void Invoke() override {
        try {
            body_();
            // Runs only when the body returned normally, so a throwing body goes straight to the
            // handler and the slot ends up failed.
            slot.Clear();
        } catch (...) {
            slot.CaptureCurrent();
        }
    }
    // Has no lock of its own: the owner reads it only after joining the thread that writes it.
    CaughtExceptionSlot slot;

private:
    std::function<void()> body_;
};

}  // namespace

TEST(CaughtExceptionSlotTest, WorkerFailureSurfacesOnTheOwnerThreadWithItsClassAndFields) {
    Worker worker([] { throw FileNotFoundError("/srv/site/a.mnd", "/srv/site/b.mnd", 2); });
    ThreadHandle thread = BeginThread(worker);
    // The join must come before the first look at the slot, as it makes the worker's writes
    // visible here.
    JoinThread(thread);
    EXPECT_TRUE(worker.slot.IsFailed());
    // Two rounds show that rethrowing does not use up the slot: both attempts must deliver the
    // code and both paths.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            worker.slot.RethrowIfFailed();
            FAIL() << "nothing rethrown";
        } catch (const FileNotFoundError& error) {
            EXPECT_EQ(error.GetErrorCode(), 2u);
            EXPECT_EQ(error.GetFirstPath(), "/srv/site/a.mnd");
            EXPECT_EQ(error.GetSecondPath(), "/srv/site/b.mnd");
            EXPECT_EQ(error.GetMessageText(),
                      FileNotFoundError("/srv/site/a.mnd", "/srv/site/b.mnd", 2).GetMessageText());
        }
    }
}

TEST(CaughtExceptionSlotTest, SucceedingWorkerLeavesTheSlotQuiet) {
    Worker worker([] {});
    ThreadHandle thread = BeginThread(worker);
    JoinThread(thread);
    EXPECT_FALSE(worker.slot.IsFailed());
    EXPECT_NO_THROW(worker.slot.RethrowIfFailed());
}

TEST(CaughtExceptionSlotTest, ClearedSlotIsQuietAndSecondCaptureReplacesTheFirst) {
    CaughtExceptionSlot slot;
    EXPECT_NO_THROW(slot.RethrowIfFailed());

    // The slot is not cleared between the rounds, so the second capture itself has to drop the
    // first exception.
    for (const char* message : {"first", "second"}) {
        try {
            throw ExceptionPL(SystemCodePageMessage{message});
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

    // Clearing drops both the failed mark and the holder; a mark left behind would make
    // RethrowIfFailed throw ExceptionCannotBeCopied.
    slot.Clear();
    EXPECT_FALSE(slot.IsFailed());
    EXPECT_NO_THROW(slot.RethrowIfFailed());
}

namespace {

// Each error is taken by its own static type, because a throw expression copies the static type of
// its operand; through a base reference the derived part would be cut off before capture.
template <typename... Errors>
void ExpectEachKeepsItsClass(const Errors&... errors) {
    auto check = [](const auto& error) {
        SCOPED_TRACE(ExceptionTypeName(error));
        std::unique_ptr<CaughtException> holder = CaptureFrom([&error] { throw error; });
        Arrival arrival = Rethrown(*holder);
        EXPECT_EQ(arrival.typeName, ExceptionTypeName(error));
        EXPECT_EQ(arrival.message, error.GetMessageText());
    };
    (check(errors), ...);
}

}  // namespace

TEST(CaughtExceptionTest, EveryStartUpClassKeepsItsExactClass) {
    // Subclasses stand beside their bases here, such as UserCancelled and StopRequest. If a base
    // were registered after its subclass, it would be tried first and the subclass would arrive as
    // the base.
    ExpectEachKeepsItsClass(
        FileIOError("/a", 1), DirectoryFoundError("/a", 5), DirectoryNotFoundError("/a", 3),
        DiskFullError("/a", 112), EndOfFileError("/a", 38), FileBusyError("/a", 32),
        FileCopyError("/a", "/b", 5), FileFoundError("/a", 80), FileLockError("/a", 33),
        FileMoveError("/a", "/b", 17), FileNotFoundError("/a", 2), FilePermissionError("/a", 5),
        FileSeekError("/a", 131), StopRequest(), UserCancelled(), Windows::Error(87),
        ExceptionPL(SystemCodePageMessage{"text"}));
}
