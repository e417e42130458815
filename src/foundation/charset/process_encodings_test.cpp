/*
 * Exercises the process-wide encodings before and after SetProcessEncodings, whose effect outlasts
 * a test because the values live in function-local statics.
 */
#include "foundation/charset/process_encodings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/charset/converter_names.h"

namespace {

// The "threadsafe" style runs the statement in a freshly started test process, so the defaults are
// seen even if another test has already set the encodings in this one.
TEST(ProcessEncodingsDeathTest, BothEncodingsReadUSAsciiUntilSet) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool initial = GetDeploymentEncoding().Name() == "US-ASCII" &&
                           GetSystemEncoding().Name() == "US-ASCII" &&
                           GetUTF8Encoding().Name() == "UTF-8";
            std::exit(initial ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ProcessEncodingsTest, DeploymentEncodingTakesTheCanonicalNameOrFallsBack) {
    SetProcessEncodings("latin1");
    EXPECT_EQ(GetDeploymentEncoding().Name(), IANAStandardName("ISO-8859-1"));
    EXPECT_TRUE(EncodingsEqual(GetDeploymentEncoding(), IANANamedTextEncoding("latin1")));
    EXPECT_EQ(GetSystemEncoding().Name(), "UTF-8");

    // The converter cannot be opened, so the exception is swallowed and the default converter's
    // name is taken instead.
    SetProcessEncodings("no-such-charset");
    EXPECT_EQ(GetDeploymentEncoding().Name(), DefaultConverterIANAName());

    SetProcessEncodings("cp1252");
    EXPECT_EQ(GetDeploymentEncoding().Name(), "windows-1252");

    // An empty name opens the system code page's converter, as the system encoding itself does, so
    // both match.
    SetProcessEncodings("");
    EXPECT_TRUE(EncodingsEqual(GetDeploymentEncoding(), GetSystemEncoding()));
    EXPECT_EQ(GetUTF8Encoding().Name(), "UTF-8");
}

}  // namespace
