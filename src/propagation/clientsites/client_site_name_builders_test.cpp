/*
 * Ties the functions that build site names to the predicates that recognise them. ClassOf runs all
 * four predicates on a name, and both table-driven tests compare the answers as one value, so a
 * name claimed by two classes fails just like a name claimed by none.
 */
#include "propagation/clientsites/client_site_name_builders.h"

#include <gtest/gtest.h>

#include <string>

#include "serverdb/sites/client_site_names.h"

namespace {

// Initialisers in the tables are positional: action, custom, mailbox, operator.
struct NameClass {
    bool action, custom, mailbox, operatorSite;
    friend bool operator==(const NameClass&, const NameClass&) = default;
};

NameClass ClassOf(const std::string& name) {
    return {IsActionSiteName(name), IsCustomSiteName(name), IsMailboxSiteName(name),
            IsOperatorSiteName(name)};
}

// Every built name passes its own test and no other, so that the writers and the
// classifiers agree on what they name.
TEST(ClientSiteNameBuildersTest, BuiltNamesAndTheirClass) {
    // Zero and the maximum of each width are included, so a builder that narrowed the number or
    // treated it as signed would print a different text.
    const struct {
        std::string built;
        const char* expected;
        NameClass nameClass;
    } cases[] = {
        {MakeActionSiteName(), "actionsite", {true, false, false, false}},
        {MakeMailboxSiteName(0), "mailboxsite0", {false, false, true, false}},
        {MakeMailboxSiteName(UINT64_MAX),
         "mailboxsite18446744073709551615",
         {false, false, true, false}},
        {MakeOperatorSiteName(12), "opsite12", {false, false, false, true}},
        {MakeOperatorSiteName(0), "opsite0", {false, false, false, true}},
        {MakeOperatorSiteName(UINT32_MAX), "opsite4294967295", {false, false, false, true}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(row.built, row.expected);
        EXPECT_EQ(ClassOf(row.built), row.nameClass);
    }
}

// The tests compare bytes: no case folding, no trimming, nothing checked after a prefix.
TEST(ClientSiteNameBuildersTest, NameTestsCompareBytesOnly) {
    // A bare prefix is enough for the mailbox, operator and custom tests, and "opsite-7" passes
    // although no number follows. The action site must match as a whole, so "actionsite1" belongs
    // to no class. "opsit" and "CustomSite" each stop one byte short of their prefix.
    const struct {
        const char* name;
        NameClass nameClass;
    } cases[] = {
        {"", {false, false, false, false}},
        {"opsite", {false, false, false, true}},
        {"opsit", {false, false, false, false}},
        {"CustomSite_", {false, true, false, false}},
        {"CustomSite", {false, false, false, false}},
        {"customsite_1", {false, false, false, false}},
        {"actionsite1", {false, false, false, false}},
        {"ActionSite", {false, false, false, false}},
        {" actionsite", {false, false, false, false}},
        {"mailboxsite", {false, false, true, false}},
        {"mailboxsiteX", {false, false, true, false}},
        {"opsite-7", {false, false, false, true}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ClassOf(row.name), row.nameClass);
    }
}

}  // namespace
