/*
 * Checks the text of Windows::Error and the routines that throw it. The message tests compare
 * whole strings, from the system's table and from SampleModule, a small table that knows two
 * codes. The others check that copies stand on their own, that success values throw nothing, and
 * that the last error is kept per thread.
 */
#include "foundation/errors/windows_error.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/platform/last_error.h"

namespace {

class SampleModule : public Windows::MessageModule {
public:
    std::optional<std::string> FindMessage(std::uint32_t code) const override {
        // The blanks and line ends around the text are there to show that the composed message
        // trims them.
        if (code == 12007) return std::string("  The server name could not be resolved \r\n ");
        // The system has a text for 5 too, so this entry shows which table wins.
        if (code == 5) return std::string("Module's own access text.\r\n");
        return std::nullopt;
    }
};

TEST(WindowsErrorTest, MessageShowsCodeInLowerCaseHexAndSystemText) {
    struct Case {
        std::int32_t code;
        const char* message;
    };
    // Codes from 0x80000000 up do not fit a positive int32_t, hence the casts; the message still
    // shows their digits unsigned.
    const Case cases[] = {
        {5, "Windows Error 0x5: Access is denied."},
        {0x7b,
         "Windows Error 0x7b: The filename, directory name, or volume label syntax is "
         "incorrect."},
        {static_cast<std::int32_t>(0x80070005), "Windows Error 0x80070005: Access is denied."},
        {static_cast<std::int32_t>(0x80004005), "Windows Error 0x80004005: Unspecified error"},
        {static_cast<std::int32_t>(0x8123abcd),
         "Windows Error 0x8123abcd: unknown error 0x8123abcd"},
        {99999, "Windows Error 0x1869f: unknown error 0x1869f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Windows::Error error(c.code);
        EXPECT_EQ(error.GetMessageText(), c.message);
        EXPECT_STREQ(error.what(), c.message);
        EXPECT_EQ(error.GetErrorCode(), c.code);
    }
}

TEST(WindowsErrorTest, ModuleTableIsSearchedFirstAndItsTextTrimmed) {
    SampleModule module;
    // The view points into the temporary error, which lives until the comparison is done.
    EXPECT_EQ(Windows::Error(12007, &module).GetMessageText(),
              "Windows Error 0x2ee7: The server name could not be resolved");
    EXPECT_EQ(Windows::Error(5, &module).GetMessageText(),
              "Windows Error 0x5: Module's own access text.");
    EXPECT_EQ(Windows::Error(2, &module).GetMessageText(),
              "Windows Error 0x2: The system cannot find the file specified.");
    // Without the module, 12007 has no text, which proves that the wording above came from
    // SampleModule.
    EXPECT_EQ(SystemMessageText(12007), "unknown error 0x2ee7");
}

TEST(WindowsErrorTest, CopyKeepsCodeAndModule) {
    SampleModule module;
    Windows::Error original(12007, &module);
    Windows::Error copy(original);
    EXPECT_EQ(copy.GetErrorCode(), 12007);
    EXPECT_EQ(copy.GetMessageText(), original.GetMessageText());
    // Both arguments are const char*, so this compares addresses: the copy must own its text
    // rather than share the original's buffer.
    EXPECT_NE(copy.what(), original.what());
}

TEST(WindowsErrorTest, FormatWindowsErrorCodeReadsAsTheErrorMessage) {
    EXPECT_EQ(FormatWindowsErrorCode(112),
              "Windows Error 0x70: There is not enough space on the disk.");
    EXPECT_EQ(FormatWindowsErrorCode(0),
              "Windows Error 0x0: The operation completed successfully.");
}

TEST(WindowsErrorTest, CheckRoutinesThrowOnlyOnFailure) {
    EXPECT_NO_THROW(CheckWin32Result(0));
    EXPECT_NO_THROW(CheckHResult(0));
    // 1 is a positive HRESULT, thus a success, although it is not 0.
    EXPECT_NO_THROW(CheckHResult(1));
    EXPECT_NO_THROW(ThrowLastErrorIfFalse(1));

    try {
        CheckWin32Result(183);
        FAIL() << "no exception";
    } catch (const Windows::Error& error) {
        EXPECT_EQ(error.GetErrorCode(), 183);
    }
    try {
        CheckHResult(static_cast<std::int32_t>(0x80004001));
        FAIL() << "no exception";
    } catch (const Windows::Error& error) {
        EXPECT_STREQ(error.what(), "Windows Error 0x80004001: Not implemented");
    }
}

TEST(WindowsErrorTest, LastErrorBelongsToTheCallingThread) {
    WindowsPlatform::SetLastError(0);
    EXPECT_NO_THROW(ThrowLastError());
    // The result 0 says failure, but with a last error of 0 there is no code to throw.
    EXPECT_NO_THROW(ThrowLastErrorIfFalse(0));

    WindowsPlatform::SetLastError(259);
    // Starts at 1 so that the 0 expected below can only come from the other thread's read.
    std::uint32_t seenByOtherThread = 1;
    std::thread([&] { seenByOtherThread = WindowsPlatform::GetLastError(); }).join();
    EXPECT_EQ(seenByOtherThread, 0u);
    try {
        ThrowLastErrorIfFalse(0);
        FAIL() << "no exception";
    } catch (const Windows::Error& error) {
        EXPECT_EQ(error.GetMessageText(), "Windows Error 0x103: No more data is available.");
    }
    // Clears the value for later tests that run on this thread.
    WindowsPlatform::SetLastError(0);
}

}  // namespace
