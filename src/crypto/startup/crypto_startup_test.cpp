/*
 * Checks the folder rule, the exception for each failed status, and the start-up itself. OpenSSL's
 * state lasts for the whole process, so tests that need it not yet started run in a child process,
 * and the others call InitializeCrypto first, whatever ran before them. The FIPS tests expect a
 * machine where the "fips" provider cannot be loaded.
 */
#include "crypto/startup/crypto_startup.h"

#include <gtest/gtest.h>

#include <array>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/startup/crypto_load_result.h"

namespace {

// Each case goes through both functions, so the expected path shows the folder choice and the
// joining together.
TEST(CryptoLibraryPath, EnvironmentRuleAndLibraryNames) {
    struct Case {
        const char* name;
        std::vector<std::string_view> environment;
        std::string_view folder;
        CryptoMode mode;
        const char* path;
    };
    // With "/opt/x//" one slash is dropped, leaving "/opt/x/", and the join adds one, so the path
    // again has two. A trailing backslash is kept, so the joining slash follows it. In the
    // letter-case row neither entry begins with the exact prefix, so "/given/" is used and loses
    // its slash.
    const Case cases[] = {
        {"entry wins, slash dropped",
         {"A=1", "CVN_LIBPATH=C:/x/"},
         "/other",
         CryptoMode::Normal,
         "C:/x/libCVNcrypto.dll"},
        {"only a forward slash is dropped",
         {"CVN_LIBPATH=C:\\x\\"},
         "",
         CryptoMode::Normal,
         "C:\\x\\/libCVNcrypto.dll"},
        {"only one slash is dropped",
         {"CVN_LIBPATH=/opt/x//"},
         "",
         CryptoMode::FIPS,
         "/opt/x//libCVNcryptoFIPS.dll"},
        {"empty entry beats the folder",
         {"CVN_LIBPATH="},
         "/given",
         CryptoMode::Normal,
         "libCVNcrypto.dll"},
        {"first entry wins",
         {"CVN_LIBPATH=/a", "CVN_LIBPATH=/b"},
         "",
         CryptoMode::Normal,
         "/a/libCVNcrypto.dll"},
        {"letter case matters",
         {"cvn_libpath=/a", "CVN_LIBPATHX=/b"},
         "/given/",
         CryptoMode::Normal,
         "/given/libCVNcrypto.dll"},
        {"no entry, no folder", {}, "", CryptoMode::FIPS, "libCVNcryptoFIPS.dll"},
    };
    for (const Case& c : cases) {
        // Names the failing row, since all rows share one assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CryptoLibraryPath(ChooseCryptoLibraryFolder(c.environment, c.folder), c.mode),
                  c.path);
    }
}

// One result object is carried through all statuses, so later steps rely on fields set by earlier
// ones.
TEST(CryptoLoadResult, EachFailedStatusHasItsException) {
    CryptoLoadResult result;
    // A default result has status Loaded, so this must return; an exception here would fail the
    // test.
    ThrowIfCryptoLoadFailed(result);

    result.status = CryptoLoadStatus::LibraryNotLoaded;
    result.libraryPath = "libCVNcrypto.dll";
    result.errorText = "LoadLibrary failed.";
    try {
        ThrowIfCryptoLoadFailed(result);
        // Reached only when nothing was thrown; without it a missing exception would pass
        // unnoticed.
        FAIL();
    } catch (const Crypto_wrapper_load_library_Failed& error) {
        EXPECT_EQ(error.GetMessageText(),
                  "Dynamic library failed to load (libCVNcrypto.dll): LoadLibrary failed.");
    }

    result.status = CryptoLoadStatus::FunctionMissing;
    result.missingFunction = "BIO_ctrl";
    try {
        ThrowIfCryptoLoadFailed(result);
        FAIL();
    } catch (const Crypto_wrapper_load_function_Failed& error) {
        EXPECT_EQ(error.GetMessageText(),
                  "Failed to load crypto function 'BIO_ctrl' from library 'libCVNcrypto.dll'");
        EXPECT_EQ(error.GetFunctionName(), "BIO_ctrl");
    }

    // libraryPath still holds the value set for the first failure, and the unload message is built
    // from it.
    result.status = CryptoLoadStatus::UnloadFailed;
    try {
        ThrowIfCryptoLoadFailed(result);
        FAIL();
    } catch (const Crypto_wrapper_unload_library_Failed& error) {
        EXPECT_EQ(error.GetMessageText(), "Failed to unload dynamic library 'libCVNcrypto.dll'");
    }
}

// Passes in any test order, because a repeated call for the mode in force returns early.
TEST(CryptoStartup, NormalModeIsReadyAndStaysNormal) {
    InitializeCrypto(CryptoMode::Normal);
    EXPECT_TRUE(IsOpenSSLInitialized());
    EXPECT_NO_THROW(RequireOpenSSLInitialized());
    EXPECT_FALSE(IsFIPSModeActive());
    EXPECT_NO_THROW(InitializeCrypto(CryptoMode::Normal));
    // The mode in force cannot change within the process.
    EXPECT_THROW(InitializeCrypto(CryptoMode::FIPS), CVN_FIPS_mode_set_Failed);
    EXPECT_FALSE(IsFIPSModeActive());
}

// Debian ships no FIPS provider: switching FIPS on must fail loudly with OpenSSL's
// reason and leave the process in normal mode.
TEST(CryptoStartup, FIPSWithoutProviderFailsWithOpenSSLsReason) {
    // EnableFIPSMode is then called directly, because InitializeCrypto would now refuse FIPS by
    // comparing modes and never try to load the provider.
    InitializeCrypto(CryptoMode::Normal);
    try {
        EnableFIPSMode("/nonexistent-fips-folder");
        FAIL() << "FIPS mode switched on without a provider";
    } catch (const CVN_FIPS_mode_set_Failed& error) {
        const std::string text = error.what();
        // With a queued reason, what() carries the class name in parentheses; without one it would
        // be the bare class name, which the next check rules out.
        EXPECT_NE(text.find("(class CVN_FIPS_mode_set_Failed)"), std::string::npos) << text;
        EXPECT_NE(text, "class CVN_FIPS_mode_set_Failed") << "no OpenSSL reason";
    }
    EXPECT_FALSE(IsFIPSModeActive());
}

// A fresh process asked for FIPS mode by the start-up itself.
TEST(CryptoStartupDeathTest, FreshProcessAskingForFIPSFailsAndStaysNormal) {
    // The "threadsafe" style runs the test binary anew for the child, so the child starts without
    // the OpenSSL state that earlier tests left in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells the outcomes apart: 3 means OpenSSL was already started, 1 that no such
    // exception came, 2 that the state after the failure was wrong, and 0 is success.
    EXPECT_EXIT(
        {
            if (IsOpenSSLInitialized()) std::exit(3);
            try {
                InitializeCrypto(CryptoMode::FIPS);
            } catch (const CVN_FIPS_mode_set_Failed&) {
                // The exception comes from the last step of the start-up, after the initialized
                // flag is set, so OpenSSL must be ready here although the call failed.
                std::exit(IsOpenSSLInitialized() && !IsFIPSModeActive() ? 0 : 2);
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Needs a child process too, since in this one another test may already have started OpenSSL.
TEST(CryptoStartupDeathTest, RequirementFailsBeforeTheStartUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            try {
                // If this returns, the child goes on to exit with 1 and the expectation fails.
                RequireOpenSSLInitialized();
            } catch (const OpenSSLNotInitialized&) {
                std::exit(0);
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
