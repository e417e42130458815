/*
 * Checks the exceptions of failed file calls from both ends: the message and fields of exceptions
 * made by hand, and the class that ThrowFileIOError picks for a code and a kind of call. The later
 * tests lengthen the chain, first starting from an errno value that is turned into a Windows code,
 * then from a real open that fails in a scratch folder. Expected codes are mostly written as plain
 * numbers, so a code that moves to another group in the table shows up here.
 */
#include "foundation/files/file_io_error.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>

#include "foundation/platform/errno_mapping.h"
#include "testing/scratch_directory.h"

namespace {

TEST(FileIOErrorTest, MessageNamesClassPathsAndCode) {
    struct Case {
        const char* name;
        // Throwing is wrapped in a function so that each case can raise its own class while one
        // handler in the loop catches them all through the base.
        std::function<void()> raise;
        const char* message;
    };
    // The cases leave out one part of the message at a time: code 0 drops the part after the
    // colon, an empty first path drops "on", and an empty second path drops "and". The case with
    // locations also shows that "/a/" is reported without its closing slash.
    const Case cases[] = {
        {"no code, no path", [] { throw FileIOError(); }, "File error \"class FileIOError\""},
        {"one path, code 5", [] { throw FilePermissionError("p", 5); },
         "File error \"class FilePermissionError\" on \"p\" : \"Windows Error 0x5: Access is "
         "denied.\""},
        {"source and target", [] { throw FileCopyError("C:/a", "C:/b", 0); },
         "File error \"class FileCopyError\" on \"C:/a\" and \"C:/b\""},
        {"only a second path", [] { throw FileMoveError("", "/t", 80); },
         "File error \"class FileMoveError\" and \"/t\" : \"Windows Error 0x50: The file "
         "exists.\""},
        {"locations", [] { throw FileMoveError(FileLocation("/a/"), FileLocation("/b"), 0); },
         "File error \"class FileMoveError\" on \"/a\" and \"/b\""},
        {"code without path", [] { throw FileIOError(4); },
         "File error \"class FileIOError\" : \"Windows Error 0x4: The system cannot open the "
         "file.\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.raise();
        } catch (const FileIOError& error) {
            // Caught by base: the dynamic class still names itself.
            EXPECT_EQ(error.GetMessageText(), c.message);
            // The text is asked for a second time through what(), which composes it anew and must
            // come to the same result.
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(FileIOErrorTest, CopyKeepsCodeAndPaths) {
    FileCopyError original("/src", "/dst", 112);
    FileCopyError copy(original);
    EXPECT_EQ(copy.GetErrorCode(), 112u);
    EXPECT_EQ(copy.GetFirstPath(), "/src");
    EXPECT_EQ(copy.GetSecondPath(), "/dst");
    // Both views are alive at once here. That works because each object composes into its own
    // buffer, so asking the copy does not disturb the original's text.
    EXPECT_EQ(copy.GetMessageText(), original.GetMessageText());
}

template <typename Expected>
void ExpectThrownAs(std::uint32_t code) {
    // The checks below sit in a shared template, so without this trace a failure would not tell
    // which code of a list caused it.
    SCOPED_TRACE(code);
    try {
        ThrowFileIOError("/x", code);
        // Reached only when the call returns, which no code passed to this helper should make it
        // do.
        ADD_FAILURE() << "returned";
    } catch (const FileIOError& error) {
        // Compares the exact dynamic class. EXPECT_THROW with FileIOError would also accept every
        // subclass, and the list of codes that must raise the plain class would then prove
        // nothing.
        EXPECT_EQ(typeid(error), typeid(Expected));
        EXPECT_EQ(error.GetErrorCode(), code);
        EXPECT_EQ(error.GetFirstPath(), "/x");
    }
}

TEST(FileIOErrorTest, CodeChoosesTheSubclass) {
    // No kind of call is named in this test, so the Any column of the table applies throughout. It
    // is the only column in which 38 raises nothing.
    EXPECT_NO_THROW(ThrowFileIOError("/x", 0));
    EXPECT_NO_THROW(ThrowFileIOError("/x", 38));
    // Goes through the overload that takes a FileLocation; the loops below use the one that takes
    // text.
    EXPECT_THROW(ThrowFileIOError(FileLocation("/x"), 2), FileNotFoundError);
    for (std::uint32_t code : {2, 6, 18, 107}) ExpectThrownAs<FileNotFoundError>(code);
    for (std::uint32_t code : {3,   15,  17,  34,  52,  53,  55,  67,  70,  85,
                               111, 123, 124, 125, 144, 154, 161, 206, 208, 267}) {
        ExpectThrownAs<DirectoryNotFoundError>(code);
    }
    // Two groups meet in this list: 80 and 183 mean that something already exists, the others that
    // access was refused. They part ways only for flushing, where the first two raise
    // FileFoundError.
    for (std::uint32_t code : {5, 12, 19, 29, 54, 58, 64, 65, 71, 80, 82, 86, 170, 183, 999}) {
        ExpectThrownAs<FilePermissionError>(code);
    }
    for (std::uint32_t code : {24, 25, 27, 30, 131, 132}) ExpectThrownAs<FileSeekError>(code);
    for (std::uint32_t code : {33, 108, 167}) ExpectThrownAs<FileLockError>(code);
    for (std::uint32_t code : {39, 112}) ExpectThrownAs<DiskFullError>(code);
    // Code 32 has an entry as a sharing violation, whose class here is the plain one. The other
    // four have no entry at all and arrive at the same class through the fallback group.
    for (std::uint32_t code : {1, 4, 32, 87, 145}) ExpectThrownAs<FileIOError>(code);
}

// The class a code raises when thrown for a call, or null when nothing is thrown.
const std::type_info* ClassThrownFor(std::uint32_t code, FailedFileCall call) {
    try {
        ThrowFileIOError("/x", code, call);
    } catch (const FileIOError& error) {
        // The pointer may outlive the caught exception, because type_info objects last until the
        // program ends.
        return &typeid(error);
    }
    return nullptr;
}

TEST(FileIOErrorTest, WhatTheCallWasDoingChangesTheClass) {
    struct Case {
        const char* name;
        std::uint32_t code;
        FailedFileCall call;
        // A pointer and not a reference, so that a case can say that nothing is thrown.
        const std::type_info* thrown;  // null: nothing
    };
    // Reading the cases by code shows what the call changes: 80 raises FilePermissionError when
    // opening, FileFoundError when flushing and the plain FileIOError when writing, and 32 turns
    // from the plain class into FilePermissionError once the file is being read or written.
    const Case cases[] = {
        {"success, whatever the call", 0, FailedFileCall::Write, nullptr},
        {"end of file opening", 38, FailedFileCall::Open, &typeid(FileIOError)},
        {"end of file flushing", 38, FailedFileCall::Flush, &typeid(FileIOError)},
        {"end of file reading", 38, FailedFileCall::Read, &typeid(EndOfFileError)},
        {"end of file writing", 38, FailedFileCall::Write, &typeid(EndOfFileError)},
        {"seek opening", 25, FailedFileCall::Open, &typeid(FileIOError)},
        {"seek reading", 25, FailedFileCall::Read, &typeid(FileSeekError)},
        {"seek writing", 131, FailedFileCall::Write, &typeid(FileSeekError)},
        {"missing file opening", 2, FailedFileCall::Open, &typeid(FileNotFoundError)},
        {"missing folder flushing", 3, FailedFileCall::Flush, &typeid(DirectoryNotFoundError)},
        {"missing file reading", 2, FailedFileCall::Read, &typeid(FileIOError)},
        {"file exists flushing", 80, FailedFileCall::Flush, &typeid(FileFoundError)},
        {"folder exists flushing", 183, FailedFileCall::Flush, &typeid(FileFoundError)},
        {"file exists opening", 80, FailedFileCall::Open, &typeid(FilePermissionError)},
        {"file exists reading", 183, FailedFileCall::Read, &typeid(FilePermissionError)},
        {"file exists writing", 80, FailedFileCall::Write, &typeid(FileIOError)},
        {"access denied writing", 5, FailedFileCall::Write, &typeid(FileIOError)},
        {"sharing violation opening", 32, FailedFileCall::Open, &typeid(FileIOError)},
        {"sharing violation reading", 32, FailedFileCall::Read, &typeid(FilePermissionError)},
        {"sharing violation writing", 32, FailedFileCall::Write, &typeid(FilePermissionError)},
        {"lock violation reading", 33, FailedFileCall::Read, &typeid(FileLockError)},
        {"lock violation writing", 167, FailedFileCall::Write, &typeid(FilePermissionError)},
        {"disk full flushing", 112, FailedFileCall::Flush, &typeid(DiskFullError)},
        {"disk full reading", 112, FailedFileCall::Read, &typeid(FileIOError)},
        {"disk full writing", 39, FailedFileCall::Write, &typeid(DiskFullError)},
        {"unknown code", 87, FailedFileCall::Read, &typeid(FileIOError)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::type_info* thrown = ClassThrownFor(c.code, c.call);
        // Must be a fatal check: it makes sure that both pointers are null or neither is, before
        // both are followed below.
        ASSERT_EQ(thrown == nullptr, c.thrown == nullptr);
        if (thrown != nullptr) {
            // Compares the objects and not their addresses, since the language does not promise a
            // single type_info address per type.
            EXPECT_EQ(*thrown, *c.thrown) << thrown->name();
        }
    }
}

// An errno from a failed call, through its Windows code and the class that code raises
// for the call, to the message a user reads.
TEST(FileIOErrorTest, ErrnoReachesTheUserAsCodeClassAndMessage) {
    struct Case {
        const char* name;
        int error;
        // Operation and call act at different steps: the operation helps choose the Windows code
        // for the errno, the call then helps choose the class for that code. EIO becomes 30 for a
        // read and 29 for a write; reading with 30 raises FileSeekError, while writing with 29
        // raises the plain class.
        FileOperation operation;
        FailedFileCall call;
        std::uint32_t code;
        // A reference suffices because every case here throws.
        const std::type_info& thrown;
        std::string message;
    };
    const std::string on = "File error \"class ";
    // The last case has an errno without a Windows counterpart. Its code is asked of the mapping
    // itself, so the message is what pins the number: 0x47 is 71, the value of EPROTO on Linux,
    // added to 0x20000000, with the system's own text behind it.
    const Case cases[] = {
        {"ENOENT", ENOENT, FileOperation::Other, FailedFileCall::Open, 2, typeid(FileNotFoundError),
         on + "FileNotFoundError\" on \"/x\" : \"Windows Error 0x2: The system cannot find the "
              "file specified.\""},
        {"ENOTDIR", ENOTDIR, FileOperation::Other, FailedFileCall::Any, 3,
         typeid(DirectoryNotFoundError),
         on + "DirectoryNotFoundError\" on \"/x\" : \"Windows Error 0x3: The system cannot find "
              "the path specified.\""},
        {"EACCES", EACCES, FileOperation::Other, FailedFileCall::Open, 5,
         typeid(FilePermissionError),
         on + "FilePermissionError\" on \"/x\" : \"Windows Error 0x5: Access is denied.\""},
        {"EROFS", EROFS, FileOperation::Write, FailedFileCall::Any, 19, typeid(FilePermissionError),
         on + "FilePermissionError\" on \"/x\" : \"Windows Error 0x13: The media is write "
              "protected.\""},
        {"EEXIST flushing", EEXIST, FileOperation::Other, FailedFileCall::Flush, 80,
         typeid(FileFoundError),
         on + "FileFoundError\" on \"/x\" : \"Windows Error 0x50: The file exists.\""},
        {"EEXIST for a folder", EEXIST, FileOperation::CreateFolder, FailedFileCall::Any, 183,
         typeid(FilePermissionError),
         on + "FilePermissionError\" on \"/x\" : \"Windows Error 0xb7: Cannot create a file when "
              "that file already exists.\""},
        {"ENOSPC", ENOSPC, FileOperation::Write, FailedFileCall::Write, 112, typeid(DiskFullError),
         on + "DiskFullError\" on \"/x\" : \"Windows Error 0x70: There is not enough space on "
              "the disk.\""},
        {"EDQUOT", EDQUOT, FileOperation::Write, FailedFileCall::Flush, 112, typeid(DiskFullError),
         on + "DiskFullError\" on \"/x\" : \"Windows Error 0x70: There is not enough space on "
              "the disk.\""},
        {"EXDEV", EXDEV, FileOperation::Other, FailedFileCall::Any, 17,
         typeid(DirectoryNotFoundError),
         on + "DirectoryNotFoundError\" on \"/x\" : \"Windows Error 0x11: The system cannot move "
              "the file to a different disk drive.\""},
        {"EBUSY reading", EBUSY, FileOperation::Read, FailedFileCall::Read, 32,
         typeid(FilePermissionError),
         on + "FilePermissionError\" on \"/x\" : \"Windows Error 0x20: The process cannot access "
              "the file because it is being used by another process.\""},
        {"lock conflict", EWOULDBLOCK, FileOperation::Lock, FailedFileCall::Any, 33,
         typeid(FileLockError),
         on + "FileLockError\" on \"/x\" : \"Windows Error 0x21: The process cannot access the "
              "file because another process has locked a portion of the file.\""},
        {"EIO reading", EIO, FileOperation::Read, FailedFileCall::Read, 30, typeid(FileSeekError),
         on + "FileSeekError\" on \"/x\" : \"Windows Error 0x1e: The system cannot read from the "
              "specified device.\""},
        {"EIO writing", EIO, FileOperation::Write, FailedFileCall::Write, 29, typeid(FileIOError),
         on + "FileIOError\" on \"/x\" : \"Windows Error 0x1d: The system cannot write to the "
              "specified device.\""},
        {"EMFILE", EMFILE, FileOperation::Other, FailedFileCall::Open, 4, typeid(FileIOError),
         on + "FileIOError\" on \"/x\" : \"Windows Error 0x4: The system cannot open the "
              "file.\""},
        {"unmapped errno", EPROTO, FileOperation::Other, FailedFileCall::Any,
         WindowsErrorFromErrno(EPROTO), typeid(FileIOError),
         on + "FileIOError\" on \"/x\" : \"Windows Error 0x20000047: " + std::strerror(EPROTO) +
             "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t code = WindowsErrorFromErrno(c.error, c.operation);
        // Checked before throwing, so a wrong mapping from errno is told apart from a wrong choice
        // of class.
        EXPECT_EQ(code, c.code);
        try {
            ThrowFileIOError("/x", code, c.call);
            ADD_FAILURE() << "nothing thrown";
        } catch (const FileIOError& error) {
            EXPECT_EQ(typeid(error), c.thrown);
            // The path and code parts come from the arguments, but the class name in the text
            // comes from the exception caught, so this also ties the printed name to the class
            // checked above.
            EXPECT_EQ(error.GetMessageText(), c.message);
        }
    }
}

// Opens the path for reading the way the file layer does and throws what it would.
void OpenForReading(const std::string& path) {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        // The path goes along with errno because open reports ENOENT both for a missing file and
        // for a missing folder above it; errno alone could not tell code 2 from code 3.
        ThrowFileIOError(path, WindowsErrorFromErrno(errno, FileOperation::Read, path));
    }
    ::close(descriptor);
}

TEST(FileIOErrorTest, MissingFileAndMissingFolderAreTold) {
    testing_support::ScratchDirectory scratch;
    // The scratch folder exists, so only the last part of the path is missing and the file is
    // blamed.
    EXPECT_THROW(OpenForReading(scratch.Join("missing.txt")), FileNotFoundError);
    try {
        // Here the folder above the file is missing too, and the same errno has to end as code 3.
        OpenForReading(scratch.Join("nofolder/missing.txt"));
        FAIL() << "no exception";
    } catch (const DirectoryNotFoundError& error) {
        EXPECT_EQ(error.GetErrorCode(), 3u);
    }
}

}  // namespace
