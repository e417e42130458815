/*
 * Checks both outputs of a failed requirement, the logged line and the exception text, over
 * several path forms, and then the variant that only logs and the macro.
 */
#include "foundation/log/requirement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/base/debuggable_exception.h"
#include "testing/log_capture.h"

TEST(RequirementTest, FailureLogsOnCriticalAndThrowsWithTheFileName) {
    struct Case {
        const char* path;
        const char* expectedName;
    };
    // Covers both separators, a bare name, and a path ending in a separator, whose file name is
    // empty.
    const Case cases[] = {
        {"C:\\src\\tool\\site.cpp", "site.cpp"},
        {"/home/build/tool/site.cpp", "site.cpp"},
        {"site.cpp", "site.cpp"},
        {"tool/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new capture for each case, so that the comparison below sees this case's line alone.
        testing_support::LogCapture log{"critical"};
        try {
            FailRequirement(c.path, 97, "m_siteType == Operator");
            FAIL() << "no exception";
        } catch (const RequirementFailure& failure) {
            // The two texts differ in layout: the exception says "site.cpp: 97 (...)", the log
            // line ends in "(site.cpp:97)".
            EXPECT_EQ(failure.GetMessageText(), std::string("Requirement failure at ") +
                                                    c.expectedName +
                                                    ": 97 (m_siteType == Operator)");
        }
        EXPECT_EQ(log.Lines(), std::vector<std::string>{
                                   std::string("critical: REQUIREMENT FAILURE: m_siteType == "
                                               "Operator (") +
                                   c.expectedName + ":97)"});
    }
}

TEST(RequirementTest, LogRequirementFailureReturnsAndLogsNothingWithoutListener) {
    EXPECT_NO_THROW(LogRequirementFailure("a.cpp", 1, "x"));
}

// The macro evaluates to a void expression when the condition holds, which lets it stand inside
// EXPECT_NO_THROW.
TEST(RequirementTest, RequireMacroPassesWhenTheConditionHolds) {
    EXPECT_NO_THROW(FERRIO_REQUIRE(1 + 1 == 2));
    EXPECT_THROW(FERRIO_REQUIRE(1 + 1 == 3), RequirementFailure);
}
