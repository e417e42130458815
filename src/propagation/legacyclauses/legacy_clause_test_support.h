#pragma once
// Test support for the legacy clause builders: an action record read from a small
// content object, and a table of (builder, change to the record, expected clause).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "propagation/legacyclauses/legacy_action_relevance.h"

namespace testing_support {

// Action 12, issued Tuesday 3 March 2015 08:05:09 UTC, relevant when the patch file
// exists, targeted by the given field, with the default settings except for the end
// time, which is cleared.
inline Action MakeLegacyTestAction(std::string_view targetingField = "TargetRelevance",
                                   std::string_view targeting = "exists folder \"C:\\Lab\"") {
    constexpr TimeInterval kIssueTime = 1425369909LL * 1'000'000;
    DatabaseObject object;
    object.ID = 12;
    object.ContentType = 7;
    object.Name = "Patch";
    object.CreationTime = kIssueTime;
    object.AddField(targetingField, targeting);
    object.AddField("Relevance", "exists file \"C:\\patch.dll\"");
    Action action(object, kIssueTime);
    action.Settings.HasEndTime = false;
    return action;
}

using ActionChange = std::function<void(Action&)>;

struct ClauseCase {
    const char* name;
    std::function<RelevanceText(const Action&)> build;
    // Applied to the test action before the clause is built; may be empty.
    ActionChange change;
    std::string expected;
};

inline void ExpectClauses(const std::vector<ClauseCase>& cases) {
    for (const ClauseCase& row : cases) {
        SCOPED_TRACE(row.name);
        Action action = MakeLegacyTestAction();
        if (row.change) row.change(action);
        EXPECT_EQ(row.build(action).view(), row.expected);
    }
}

}  // namespace testing_support
