/*
 * Checks the exact bytes of the value list and of a whole site block. Both functions write to a
 * receiver that records what reaches it, so order, indentation and line ends are compared in one
 * go.
 */
#include "history/filters/site_filter_values.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/pipeline_doubles.h"

namespace {

std::string ValueListText(const std::vector<std::string>& values) {
    testing_support::RecordingReceiver receiver;
    WriteReportValueList(values, receiver);
    return receiver.bytes;
}

// Byte 0xC3 is 195 unsigned but -61 as a signed char, so a signed comparison would put the
// accented word before Zulu.
TEST(SiteFilterValues, ValueListIsSortedByUnsignedBytes) {
    struct Case {
        const char* name;
        std::vector<std::string> values;
        std::string expected;
    };
    const Case cases[] = {
        {"empty", {}, "   <<empty>>\r\n"},
        {"upper case before lower case",
         {"beta", "Beta", "alpha"},
         "   Beta\r\n   alpha\r\n   beta\r\n"},
        {"a prefix before its extensions",
         {"Office Suite", "Office", "Office 2"},
         "   Office\r\n   Office 2\r\n   Office Suite\r\n"},
        {"bytes above 127 after ASCII",
         {"\xC3\xA9t\xC3\xA9", "zulu", "Zulu"},
         "   Zulu\r\n   zulu\r\n   \xC3\xA9t\xC3\xA9\r\n"},
        {"repeats once", {"x", "y", "x"}, "   x\r\n   y\r\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ValueListText(row.values), row.expected);
    }
}

TEST(SiteFilterValues, SiteBlockListsEachFieldUnderItsHeading) {
    MenduleFieldValues values;
    // Collected as Vendor, Community; the block turns them round because the list is sorted on
    // writing.
    values.AddSources("Vendor; Community");
    // The blank splits a category in two, while the product Office Suite below keeps its own.
    values.AddCategories("Security Update");
    values.AddProducts("Office Suite | Reader");
    // Has no heading in the block, so no line with Office alone may appear.
    values.AddProductFamily("Office");
    values.AddCveIds("CVE-2024-0002, CVE-2024-0001");

    testing_support::RecordingReceiver receiver;
    WriteSiteFilterValues(values, receiver, "Enterprise Patches");

    EXPECT_EQ(receiver.bytes,
              "Site: Enterprise Patches\r\n"
              "Source-----------\r\n"
              "   Community\r\n"
              "   Vendor\r\n"
              "Category---------\r\n"
              "   Security\r\n"
              "   Update\r\n"
              "Severity---------\r\n"
              "   <<empty>>\r\n"
              "Product----------\r\n"
              "   Office Suite\r\n"
              "   Reader\r\n"
              "SourceId---------\r\n"
              "   <<empty>>\r\n"
              "CVE--------------\r\n"
              "   CVE-2024-0001\r\n"
              "   CVE-2024-0002\r\n"
              "\r\n");
}

}  // namespace
