/*
 * Checks the name table in both directions against its own copy of the names, so a changed
 * spelling or order in the converter fails here. Inputs just outside the accepted set must throw
 * InvalidSearchFilterType.
 */
#include "model/settings/search_filter_type.h"

#include <gtest/gtest.h>

#include <string>

TEST(SearchFilterTypeTest, NamesReadAndWriteExceptSiteWhichIsOnlyRead) {
    const char* const names[] = {"Computer Group",
                                 "Action",
                                 "Computer",
                                 "Mendule",
                                 "Task",
                                 "Analysis",
                                 "Baseline",
                                 "Computer Group Search",
                                 "User",
                                 "Unmanaged Asset",
                                 "Site",
                                 "Wizard",
                                 "Role"};
    // The index doubles as the expected enum number: "Mendule" at index 3 must parse to 3, and 3
    // must be written as "Mendule".
    for (int value = 0; value < 13; ++value) {
        SCOPED_TRACE(names[value]);
        EXPECT_EQ(static_cast<int>(ParseSearchFilterType(names[value])), value);
        if (value == 10) {
            EXPECT_THROW((void)SearchFilterTypeName(SearchFilterType::Site),
                         InvalidSearchFilterType);
        } else {
            EXPECT_EQ(SearchFilterTypeName(static_cast<SearchFilterType>(value)), names[value]);
        }
    }
    // Near misses of real names: wrong case, no text, a trailing blank, and the enumerator's
    // spelling without its blank.
    for (const char* text : {"computer", "", "Computer Group ", "ComputerGroup"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW((void)ParseSearchFilterType(text), InvalidSearchFilterType);
    }
    // The neighbours of the valid range 0 to 12. The enum has a fixed underlying type, so casting
    // these numbers to it is well defined.
    for (int value : {-1, 13}) {
        SCOPED_TRACE(value);
        EXPECT_THROW((void)SearchFilterTypeName(static_cast<SearchFilterType>(value)),
                     InvalidSearchFilterType);
    }
}
