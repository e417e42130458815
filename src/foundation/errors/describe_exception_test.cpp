/*
 * Checks that DescribeCurrentException, called inside a handler, gives the right text for whatever
 * is in flight. A table of throwing functions covers message texts, a class name that stands in
 * for a message, platform errors and thrown values that are no exception class. A template then
 * throws copies of many exception classes and compares each description with the object's own
 * message text.
 */
#include "foundation/errors/describe_exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "foundation/base/debuggable_exception.h"
#include "foundation/errors/windows_error.h"
#include "foundation/files/file_io_error.h"

TEST(DescribeCurrentExceptionTest, DescribesEveryKindOfException) {
    struct Case {
        const char* name;
        std::function<void()> thrower;
        const char* description;
    };
    // The rows hold functions rather than exceptions, so that one loop can raise values of
    // unrelated types, an int among them.
    const Case cases[] = {
        {"message class",
         [] { throw ExceptionPL(SystemCodePageMessage{"Unable to open the site list."}); },
         "Unable to open the site list."},
        {"class without message", [] { throw StopRequest(); }, "class StopRequest"},
        {"file error", [] { throw FileNotFoundError("/srv/a.mnd", 2); },
         "File error \"class FileNotFoundError\" on \"/srv/a.mnd\" : \"Windows Error 0x2: The "
         "system cannot find the file specified.\""},
        {"Windows error", [] { throw Windows::Error(112); },
         "Windows Error 0x70: There is not enough space on the disk."},
        {"allocation failure", [] { throw std::bad_alloc(); }, kNotEnoughMemory.data()},
        {"standard exception", [] { throw std::out_of_range("index 9"); }, "index 9"},
        {"integer", [] { throw 3; }, "No diagnostic message available"},
        {"text pointer", [] { throw "raw"; }, "No diagnostic message available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.thrower();
            FAIL() << "nothing thrown";
        } catch (...) {
            // The call rethrows and handles the exception within itself; the one caught here stays
            // in flight meanwhile.
            EXPECT_EQ(DescribeCurrentException(), c.description);
        }
    }
}

namespace {

template <typename... Errors>
void ExpectEachDescribedByItsMessage(const Errors&... errors) {
    // The generic parameter keeps the concrete class of each error, so that throwing it copies the
    // whole object instead of slicing it to a base.
    auto check = [](const auto& error) {
        SCOPED_TRACE(ExceptionTypeName(error));
        try {
            throw error;
        } catch (...) {
            // The description comes from the thrown copy and the expected text from the original,
            // so a class whose copy lost its message would fail here.
            EXPECT_EQ(DescribeCurrentException(), error.GetMessageText());
        }
    };
    (check(errors), ...);
}

}  // namespace

TEST(DescribeCurrentExceptionTest, EveryTransportableClassIsDescribedByItsMessage) {
    ExpectEachDescribedByItsMessage(
        ExceptionPL(SystemCodePageMessage{"text"}),
        CopiedStdException(SystemCodePageMessage{"std text"}), ExceptionCannotBeCopied(),
        FileIOError("/a", 1), DirectoryFoundError("/a", 5), DirectoryNotFoundError("/a", 3),
        DiskFullError("/a", 112), EndOfFileError("/a", 38), FileBusyError("/a", 32),
        FileCopyError("/a", "/b", 5), FileFoundError("/a", 80), FileLockError("/a", 33),
        FileMoveError("/a", "/b", 17), FileNotFoundError("/a", 2), FilePermissionError("/a", 5),
        FileSeekError("/a", 131), StopRequest(), Windows::Error(87));
}
