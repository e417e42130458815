#include "foundation/files/file_io_error.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <typeinfo>

#include "foundation/platform/errno_mapping.h"
#include "testing/scratch_directory.h"

namespace {

TEST(FileIOErrorTest, MessageNamesClassPathsAndCode) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        const char* message;
    };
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
    EXPECT_EQ(copy.GetMessageText(), original.GetMessageText());
}

template <typename Expected>
void ExpectThrownAs(std::uint32_t code) {
    SCOPED_TRACE(code);
    try {
        ThrowFileIOError("/x", code);
        ADD_FAILURE() << "returned";
    } catch (const FileIOError& error) {
        EXPECT_EQ(typeid(error), typeid(Expected));
        EXPECT_EQ(error.GetErrorCode(), code);
        EXPECT_EQ(error.GetFirstPath(), "/x");
    }
}

TEST(FileIOErrorTest, CodeChoosesTheSubclass) {
    EXPECT_NO_THROW(ThrowFileIOError("/x", 0));
    EXPECT_NO_THROW(ThrowFileIOError("/x", 38));
    EXPECT_THROW(ThrowFileIOError(FileLocation("/x"), 2), FileNotFoundError);
    for (std::uint32_t code : {2, 6, 18, 107}) ExpectThrownAs<FileNotFoundError>(code);
    for (std::uint32_t code : {3,   15,  17,  34,  52,  53,  55,  67,  70,  85,
                               111, 123, 124, 125, 144, 154, 161, 206, 208, 267}) {
        ExpectThrownAs<DirectoryNotFoundError>(code);
    }
    for (std::uint32_t code : {5, 12, 19, 29, 54, 58, 64, 65, 71, 80, 82, 86, 170, 183, 999}) {
        ExpectThrownAs<FilePermissionError>(code);
    }
    for (std::uint32_t code : {24, 25, 27, 30, 131, 132}) ExpectThrownAs<FileSeekError>(code);
    for (std::uint32_t code : {33, 108, 167}) ExpectThrownAs<FileLockError>(code);
    for (std::uint32_t code : {39, 112}) ExpectThrownAs<DiskFullError>(code);
    for (std::uint32_t code : {1, 4, 32, 87, 145}) ExpectThrownAs<FileIOError>(code);
}

// Opens the path for reading the way the file layer does and throws what it would.
void OpenForReading(const std::string& path) {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        ThrowFileIOError(path, WindowsErrorFromErrno(errno, FileOperation::Read, path));
    }
    ::close(descriptor);
}

TEST(FileIOErrorTest, MissingFileAndMissingFolderAreTold) {
    testing_support::ScratchDirectory scratch;
    EXPECT_THROW(OpenForReading(scratch.Join("missing.txt")), FileNotFoundError);
    try {
        OpenForReading(scratch.Join("nofolder/missing.txt"));
        FAIL() << "no exception";
    } catch (const DirectoryNotFoundError& error) {
        EXPECT_EQ(error.GetErrorCode(), 3u);
    }
}

}  // namespace
