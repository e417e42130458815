/*
 * Checks the errno translation from three sides. A table pairs each errno, operation and optional
 * path with the Windows code and message it must give. A second list holds values that must
 * survive unchanged inside an application-defined code and read as strerror's text. The last test
 * follows an errno through the thread's last error into the exception that ThrowLastError raises.
 */
#include "foundation/platform/errno_mapping.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "foundation/errors/windows_error.h"
#include "foundation/platform/last_error.h"
#include "testing/scratch_directory.h"

namespace {

// One table row: the inputs of a translation and the results it must give. The name labels a
// failure through SCOPED_TRACE.
struct ErrnoCase {
    const char* name;
    int error;
    FileOperation operation;
    // Relative to the test's scratch directory, so a row can choose between an existing and a
    // missing parent folder.
    const char* pathInScratch;  // null: no path given
    // Rows give plain numbers, so a wrong value behind one of the named constants would show up as
    // a failure.
    std::uint32_t code;
    const char* text;
};

// Every row of the platform's errno table, with Windows' own text for the code.
const ErrnoCase kCases[] = {
    {"success", 0, FileOperation::Other, nullptr, 0, "The operation completed successfully."},
    {"ENOENT without path", ENOENT, FileOperation::Other, nullptr, 2,
     "The system cannot find the file specified."},
    {"ENOENT in existing folder", ENOENT, FileOperation::Other, "missing.txt", 2,
     "The system cannot find the file specified."},
    {"ENOENT under missing folder", ENOENT, FileOperation::Other, "nofolder/missing.txt", 3,
     "The system cannot find the path specified."},
    {"ENOTDIR", ENOTDIR, FileOperation::Other, nullptr, 3,
     "The system cannot find the path specified."},
    {"EACCES", EACCES, FileOperation::Other, nullptr, 5, "Access is denied."},
    {"EPERM", EPERM, FileOperation::Other, nullptr, 5, "Access is denied."},
    {"EISDIR", EISDIR, FileOperation::Read, nullptr, 5, "Access is denied."},
    {"EROFS", EROFS, FileOperation::Write, nullptr, 19, "The media is write protected."},
    {"EEXIST for a file", EEXIST, FileOperation::Other, nullptr, 80, "The file exists."},
    {"EEXIST for a folder", EEXIST, FileOperation::CreateFolder, nullptr, 183,
     "Cannot create a file when that file already exists."},
    {"ENOSPC", ENOSPC, FileOperation::Write, nullptr, 112,
     "There is not enough space on the disk."},
    {"EDQUOT", EDQUOT, FileOperation::Write, nullptr, 112,
     "There is not enough space on the disk."},
    {"EXDEV", EXDEV, FileOperation::Other, nullptr, 17,
     "The system cannot move the file to a different disk drive."},
    {"ENAMETOOLONG", ENAMETOOLONG, FileOperation::Other, nullptr, 206,
     "The filename or extension is too long."},
    {"EMFILE", EMFILE, FileOperation::Other, nullptr, 4, "The system cannot open the file."},
    {"EBUSY", EBUSY, FileOperation::Other, nullptr, 32,
     "The process cannot access the file because it is being used by another process."},
    {"lock conflict", EWOULDBLOCK, FileOperation::Lock, nullptr, 33,
     "The process cannot access the file because another process has locked a portion of "
     "the file."},
    {"ENOTEMPTY", ENOTEMPTY, FileOperation::Other, nullptr, 145, "The directory is not empty."},
    {"EINVAL", EINVAL, FileOperation::Other, nullptr, 87, "The parameter is incorrect."},
    {"EIO on read", EIO, FileOperation::Read, nullptr, 30,
     "The system cannot read from the specified device."},
    {"EIO on write", EIO, FileOperation::Write, nullptr, 29,
     "The system cannot write to the specified device."},
};

TEST(ErrnoMappingTest, EveryPlatformRowGivesItsWindowsCodeAndText) {
    testing_support::ScratchDirectory scratch;
    for (const ErrnoCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A null becomes an empty path, which the translation treats like an omitted one. For
        // "nofolder/missing.txt" the parent was not created in the scratch directory, so the
        // expected code is 3 instead of 2.
        std::string path = c.pathInScratch ? scratch.Join(c.pathInScratch) : std::string();
        std::uint32_t code = WindowsErrorFromErrno(c.error, c.operation, path);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(SystemMessageText(code), c.text);
    }
}

TEST(ErrnoMappingTest, UnmappedErrnoKeepsTheSystemText) {
    struct Unmapped {
        const char* name;
        int error;
        FileOperation operation;
    };
    // EPROTO has no row at all. EIO and EAGAIN have one, but just for other operations than those
    // given here.
    const Unmapped cases[] = {
        {"EPROTO", EPROTO, FileOperation::Other},
        {"EIO outside reads and writes", EIO, FileOperation::Other},
        {"EAGAIN outside locking", EAGAIN, FileOperation::Read},
    };
    for (const Unmapped& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t code = WindowsErrorFromErrno(c.error, c.operation);
        // An empty optional is unequal to any int, so this also fails when the code is not
        // recognized as carrying an errno.
        EXPECT_EQ(ErrnoOfWindowsError(code), c.error);
        EXPECT_EQ(SystemMessageText(code), std::strerror(c.error));
    }
    // 5 is an ordinary Windows code below the base, so no errno can be taken from it.
    EXPECT_EQ(ErrnoOfWindowsError(5), std::nullopt);
}

TEST(ErrnoMappingTest, SettingTheLastErrorFromErrnoFeedsThrowLastError) {
    WindowsPlatform::SetLastErrorFromErrno(EACCES);
    try {
        ThrowLastError();
        // Without this line the test would pass when nothing is thrown.
        FAIL() << "no exception";
    } catch (const Windows::Error& error) {
        EXPECT_EQ(error.GetMessageText(), "Windows Error 0x5: Access is denied.");
    }
    // The last error outlives the test on this thread, so it is cleared for whatever runs next.
    WindowsPlatform::SetLastError(0);
}

}  // namespace
