/*
 * Checks that an empty attribute counts as present and that an absent one throws with both names
 * in the message.
 */
#include "model/kinds/required_attribute.h"

#include <gtest/gtest.h>

TEST(RequiredAttributeTest, AbsenceNamesTheAttributeAndElement) {
    const XMLElement element("BaselineComponent", {{"Name", ""}});
    EXPECT_EQ(RequiredAttribute(element, "Name"), "");
    try {
        static_cast<void>(RequiredAttribute(element, "IncludeInRelevance"));
        // Reached only when nothing was thrown.
        FAIL() << "no exception";
    } catch (const NoSuchAttribute& e) {
        // Caught as the base class, so both texts must come from the overrides.
        EXPECT_EQ(e.GetMessageText(),
                  "Missing attribute \"IncludeInRelevance\" in element \"BaselineComponent\"");
        EXPECT_STREQ(e.what(),
                     "Missing attribute \"IncludeInRelevance\" in element \"BaselineComponent\"");
    }
}
