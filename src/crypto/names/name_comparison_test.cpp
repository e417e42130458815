/*
 * Pins down the plain name comparison and the attribute test with one table each. Rows of the
 * first table are built into two names and compared in both directions, by sign only; rows of the
 * second become a name with a single entry. Many rows differ from a shared two-entry name in one
 * respect, so a failing row points to the rule that broke.
 */
#include "crypto/names/name_comparison.h"

#include <gtest/gtest.h>

#include "testing/test_pki.h"

namespace {

using testing_support::MakeTestName;
using testing_support::NameEntries;
using testing_support::NameGroup;
using testing_support::NameStringType;
using testing_support::TestName;

constexpr auto kPrintable = NameStringType::Printable;
constexpr auto kUTF8 = NameStringType::UTF8;
constexpr auto kIA5 = NameStringType::IA5;

// The order expected of the first name relative to the second.
enum class Order { Equal, Less, Greater };

// Only the sign of a comparison is promised, so the size of a difference is dropped before the
// check.
int Sign(int value) { return (value > 0) - (value < 0); }
// Uses the same -1, 0 and 1 as Sign, so an expectation can be negated for the swapped comparison.
int SignOf(Order order) { return order == Order::Equal ? 0 : order == Order::Less ? -1 : 1; }

TEST(CompareNamesTest, Table) {
    // The common name comes last and is therefore compared first; a row that changes the
    // organization is decided only at the second step.
    const NameEntries site{{"O", "Ferrio Test"}, {"CN", "Site CA"}};
    struct Case {
        const char* name;
        NameEntries a;
        NameEntries b;
        Order expected;
    };
    // Some signs follow from byte values. "FerrioTest" against "Ferrio Test" compares "t" with a
    // space, 116 - 32 = 84. In "entry order counts" the last entries meet first, "f" against "s",
    // 102 - 115 = -13. The accented text and "Site e!" are both 7 bytes long, so length does not
    // settle it and 0xC3, 195 as unsigned, sorts after "e", 101; as a signed byte it would sort
    // before. In "attribute type counts" value and group agree, so only the object identifiers are
    // left to differ.
    const Case cases[] = {
        {"same entries", site, site, Order::Equal},
        {"attribute entries at the end differ",
         {{"O", "Ferrio Test"}, {"CN", "Site CA"}, {"OU", "CustomActions:Publish"}},
         {{"O", "Ferrio Test"}, {"CN", "Site CA"}, {"OU", "CustomActions:Retire"}},
         Order::Equal},
        {"attribute entries at the end on one side only",
         {{"O", "Ferrio Test"},
          {"CN", "Site CA"},
          {"OU", "CustomRetrievedProperties:All"},
          {"OU", "CustomActions:"}},
         site,
         Order::Equal},
        {"bare start of a prefix counts as an attribute",
         {{"O", "Ferrio Test"}, {"CN", "Site CA"}, {"OU", "Custom"}},
         site,
         Order::Equal},
        {"empty PrintableString counts as an attribute",
         {{"O", "Ferrio Test"}, {"CN", "Site CA"}, {"OU", ""}},
         site,
         Order::Equal},
        // Skipped, but the entries after it sit in later multi-valued groups.
        {"attribute between compared entries shifts the group numbers",
         {{"O", "Ferrio Test"}, {"OU", "CustomActions:x"}, {"CN", "Site CA"}},
         site,
         Order::Greater},
        {"attribute in front of every other entry is never reached and counts",
         {{"OU", "CustomActions:x"}, {"O", "Ferrio Test"}, {"CN", "Site CA"}},
         site,
         Order::Greater},
        {"as UTF8String the prefix is an ordinary value",
         {{"O", "Ferrio Test"}, {"CN", "Site CA"}, {"OU", "CustomActions:x", kUTF8}},
         site,
         Order::Less},
        {"names of attribute entries only",
         {{"OU", "CustomActions:a"}},
         {{"OU", "CustomActions:b"}, {"OU", "CustomRetrievedProperties:c"}},
         Order::Equal},
        {"attribute entries down to the first on one side",
         {{"O", "Ferrio Test"}, {"OU", "CustomActions:a"}},
         {{"OU", "CustomActions:b"}},
         Order::Greater},
        {"PrintableString ignores case and white space",
         {{"O", "  ferrio\t \tTEST "}, {"CN", "site ca"}},
         site,
         Order::Equal},
        {"PrintableString keeps a space against none",
         {{"O", "FerrioTest"}, {"CN", "Site CA"}},
         site,
         Order::Greater},
        {"UTF8String keeps case",
         {{"O", "Ferrio Test", kUTF8}, {"CN", "site ca", kUTF8}},
         {{"O", "Ferrio Test", kUTF8}, {"CN", "Site CA", kUTF8}},
         Order::Greater},
        {"UTF8String keeps white space",
         {{"CN", "Site  CA", kUTF8}},
         {{"CN", "Site CA", kUTF8}},
         Order::Greater},
        {"PrintableString against UTF8String of the same text",
         {{"CN", "Site CA", kPrintable}},
         {{"CN", "Site CA", kUTF8}},
         Order::Greater},
        {"e-mail address ignores case",
         {{"CN", "Site CA"}, {"emailAddress", "CA@Ferrio.Test", kIA5}},
         {{"CN", "Site CA"}, {"emailAddress", "ca@ferrio.test", kIA5}},
         Order::Equal},
        {"other IA5String keeps case",
         {{"DC", "Ferrio", kIA5}},
         {{"DC", "ferrio", kIA5}},
         Order::Less},
        {"shorter byte value first",
         {{"CN", "Site", kUTF8}},
         {{"CN", "Site CA", kUTF8}},
         Order::Less},
        {"first differing byte, unsigned",
         {{"CN", "Site \xC3\xA9", kUTF8}},
         {{"CN", "Site e!", kUTF8}},
         Order::Greater},
        {"entry order counts", {{"CN", "Site CA"}, {"O", "Ferrio Test"}}, site, Order::Less},
        {"attribute type counts", {{"O", "Ferrio Test"}, {"OU", "Site CA"}}, site, Order::Greater},
        {"multi-valued group counts",
         {{"O", "Ferrio Test"}, {"CN", "Site CA", kPrintable, NameGroup::WithPrevious}},
         site,
         Order::Less},
        {"one more entry",
         {{"C", "US"}, {"O", "Ferrio Test"}, {"CN", "Site CA"}},
         site,
         Order::Greater},
    };
    for (const Case& row : cases) {
        // Adds the row's name to a failure message, as all rows share the same two checks.
        SCOPED_TRACE(row.name);
        const TestName a = MakeTestName(row.a);
        const TestName b = MakeTestName(row.b);
        EXPECT_EQ(Sign(CompareNames(a.get(), b.get())), SignOf(row.expected));
        // The swapped call must give the opposite sign, which sorting and binary search rely on;
        // for equal names it must give 0 again.
        EXPECT_EQ(Sign(CompareNames(b.get(), a.get())), -SignOf(row.expected));
    }
}

// Covers the three conditions of an attribute entry: the string type, the exact letters, and the
// match over the shorter length.
TEST(IsAttributeEntryTest, Table) {
    struct Case {
        const char* value;
        NameStringType type;
        bool expected;
    };
    // "CustomRetrieved" is a mere start of the second prefix and counts. "Custom Actions:" fails
    // at its seventh byte, a space where the prefix has "A", since white space is not folded here
    // as it is in CompareNames. The last two rows repeat an accepted text in other string types.
    const Case cases[] = {
        {"CustomActions:Publish", kPrintable, true},
        {"CustomRetrievedProperties:", kPrintable, true},
        {"CustomRetrieved", kPrintable, true},
        {"", kPrintable, true},
        {"CustomActionsX", kPrintable, false},
        {"Custom Actions:", kPrintable, false},
        {"customactions:x", kPrintable, false},
        {"CustomActions:Publish", kUTF8, false},
        {"CustomActions:Publish", kIA5, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.value);
        // The entry checked below belongs to this name, which must stay alive until the check is
        // done.
        const TestName name = MakeTestName({{"OU", row.value, row.type}});
        EXPECT_EQ(IsAttributeEntry(X509_NAME_get_entry(name.get(), 0)), row.expected);
    }
}

}  // namespace
