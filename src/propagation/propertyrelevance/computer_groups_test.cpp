/*
 * Checks group visibility, search by name and membership relevance on records that MakeGroup
 * builds from short specs. The tests are tables of rows, each traced by name, whose specs vary the
 * form of the group and the site it was issued in. The fixture sets up the XML platform and the
 * crypto library that building a record needs, which is why the setting name test, working on
 * plain text, does without it.
 */
#include "propagation/propertyrelevance/computer_groups.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "data/xml/validating_xml_parser.h"
#include "foundation/base/debuggable_exception.h"
#include "propagation/propertyrelevance/computer_group_records_test_support.h"

namespace {

using propertyrelevance_test::GroupForm;
using propertyrelevance_test::GroupSpec;
using propertyrelevance_test::IssuedIn;
using propertyrelevance_test::MakeGroup;

PropagationSite CustomSite(std::string_view name) { return PropagationSite(CustomSiteName(name)); }

class ComputerGroupsTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the XML session is open by the time crypto
    // starts.
    ComputerGroupsTest() { InitializeCrypto(CryptoMode::Normal); }

    // Held for the fixture's lifetime, since groups are built inside the test bodies.
    XMLPlatformSession session_;
};

TEST_F(ComputerGroupsTest, AutomaticGroupsStayWithinTheirSiteUnlessOthersAreAllowed) {
    const GroupSpec fromMaster{11, "G", GroupForm::Automatic, IssuedIn::MasterSite, ""};
    // "BOB" here and "team a" below differ in case from the sites they are compared with, so the
    // same-site rows pass only if case is ignored.
    const GroupSpec fromOperator{12, "G", GroupForm::Automatic, IssuedIn::OperatorSite, "BOB"};
    const GroupSpec fromCustom{13, "G", GroupForm::Automatic, IssuedIn::CustomSite, "team a"};
    // Issued in the same custom site as the group above, so only its form explains why an
    // unrelated operator site sees it.
    const GroupSpec manual{14, "G", GroupForm::Manual, IssuedIn::CustomSite, "team a"};
    const PropagationSite master;
    const PropagationSite bob = PropagationSite::ForOperator("bob");
    const PropagationSite alice = PropagationSite::ForOperator("alice");
    const PropagationSite teamA = CustomSite("Team A");
    const PropagationSite teamB = CustomSite("Team B");
    const auto hidden = OtherSiteGroups::Hidden;
    const auto allowed = OtherSiteGroups::Allowed;
    const struct {
        const char* name;
        // Refers to the specs declared above, which outlive the table.
        const GroupSpec& group;
        const PropagationSite& site;
        OtherSiteGroups otherSites;
        bool expected;
    } rows[] = {
        {"a manual group is seen everywhere", manual, alice, hidden, true},
        {"master group from the master site", fromMaster, master, hidden, true},
        {"master group from a custom site", fromMaster, teamA, hidden, false},
        {"master group from a custom site, others allowed", fromMaster, teamA, allowed, true},
        {"master group from an operator site, others allowed", fromMaster, alice, allowed, true},
        {"same custom site, case ignored", fromCustom, teamA, hidden, true},
        {"another custom site, others allowed", fromCustom, teamB, allowed, false},
        {"custom group from the master site", fromCustom, master, hidden, false},
        {"custom group from the master site, others allowed", fromCustom, master, allowed, true},
        {"same operator, case ignored", fromOperator, bob, hidden, true},
        {"another operator, others allowed", fromOperator, alice, allowed, false},
        {"operator group from a custom site, others allowed", fromOperator, teamA, allowed, false},
        {"operator group from the master site, others allowed", fromOperator, master, allowed,
         true},
    };
    // The rows pair the same group and site with both settings where the answer changes: the
    // master group is hidden from "Team A" and then allowed. Rows such as "Team B" looking at a
    // "Team A" group expect false although other sites are allowed.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsComputerGroupVisibleFromSite(MakeGroup(row.group), row.site, row.otherSites),
                  row.expected);
    }
}

TEST_F(ComputerGroupsTest, FindsOnlyVisibleGroupsByNameIgnoringCase) {
    ParsedMenduleMap groups;
    // One record for each reason a search can turn on: one that is no group, an automatic group
    // bound to "Team B" and a manual group visible from any site.
    for (const GroupSpec& spec : {
             GroupSpec{10, "Laptops", GroupForm::NotAGroup, IssuedIn::MasterSite, ""},
             GroupSpec{11, "Desktops", GroupForm::Automatic, IssuedIn::CustomSite, "Team B"},
             GroupSpec{12, "Servers", GroupForm::Manual, IssuedIn::MasterSite, ""},
         }) {
        const ParsedMendule group = MakeGroup(spec);
        // MakeGroup gives each record site ID 1, so the spec with ID 12 is stored under the key
        // {1, 12} that the rows expect.
        groups.emplace(KeyOf(group), group);
    }
    const PropagationSite master;
    const struct {
        const char* name;
        const char* groupName;
        PropagationSite site;
        OtherSiteGroups otherSites;
        GroupVisibility visibility;
        // Empty when the search should find nothing.
        std::optional<ParsedMenduleKey> expected;
    } rows[] = {
        {"not a computer group", "Laptops", master, OtherSiteGroups::Allowed,
         GroupVisibility::Ignored, std::nullopt},
        {"case ignored", "SERVERS", master, OtherSiteGroups::Hidden, GroupVisibility::Respected,
         ParsedMenduleKey{1, 12}},
        {"hidden in another site", "desktops", master, OtherSiteGroups::Hidden,
         GroupVisibility::Respected, std::nullopt},
        {"other sites allowed", "desktops", master, OtherSiteGroups::Allowed,
         GroupVisibility::Respected, ParsedMenduleKey{1, 11}},
        {"visibility ignored", "Desktops", CustomSite("Team A"), OtherSiteGroups::Hidden,
         GroupVisibility::Ignored, ParsedMenduleKey{1, 11}},
        {"whole names only", "Server", master, OtherSiteGroups::Allowed, GroupVisibility::Ignored,
         std::nullopt},
    };
    // The "Laptops" and "Server" rows ignore visibility, so only the kind check and the whole-name
    // comparison can reject them. The last "Desktops" row searches from "Team A" with other sites
    // hidden and still expects the "Team B" group, which shows that ignoring visibility skips the
    // site check altogether.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FindComputerGroupByName(row.groupName, groups, row.site, row.otherSites,
                                          row.visibility),
                  row.expected);
    }
}

TEST_F(ComputerGroupsTest, MembershipOfAutomaticGroupsIsBySiteElseByClientSetting) {
    MastheadOperatorList operators;
    // The operator is listed as "bob" while the group's issuer is "BOB", so "opsite3" appears only
    // if the list lookup ignores case. "carol" is not listed and gets sequence 0.
    operators.AddOperator(3, "Bob", "Administrator", "bob", OperatorActions::Enabled,
                          OperatorDbis::No);
    // The ID 2147483647 is the largest 32-bit signed value and must be printed in full. The custom
    // site row expects the normalised name, with the space in "Team B" turned into an underscore.
    // In the manual row the issuing site leaves no trace in the result, and the percent sign is
    // escaped like the quotation marks, so it cannot be mistaken for the start of an escape.
    const struct {
        const char* name;
        GroupSpec group;
        const char* expected;
    } rows[] = {
        {"master site",
         {11, "G", GroupForm::Automatic, IssuedIn::MasterSite, ""},
         "member of group 11 of site \"actionsite\""},
        {"custom site by its stored name",
         {2147483647, "G", GroupForm::Automatic, IssuedIn::CustomSite, "Team B"},
         "member of group 2147483647 of site \"CustomSite_Team_B\""},
        {"operator in the list",
         {12, "G", GroupForm::Automatic, IssuedIn::OperatorSite, "BOB"},
         "member of group 12 of site \"opsite3\""},
        {"operator not in the list",
         {12, "G", GroupForm::Automatic, IssuedIn::OperatorSite, "carol"},
         "member of group 12 of site \"opsite0\""},
        {"manual group, name quoted",
         {14, "Web \"A\" 100%", GroupForm::Manual, IssuedIn::CustomSite, "Team B"},
         "exists setting \"__Group_0_Web %22A%22 100%25\" whose (value of it is \"True\") of "
         "client"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ComputerGroupRelevance(MakeGroup(row.group), operators).view(), row.expected);
    }
}

// The name is joined on without escaping, even when empty; quoting is left to
// ComputerGroupRelevance.
TEST(GroupSettingNameTest, PrefixesTheNameUnchanged) {
    EXPECT_EQ(GroupSettingName("Web Servers"), "__Group_0_Web Servers");
    EXPECT_EQ(GroupSettingName(""), "__Group_0_");
}

}  // namespace
