/*
 * Checks the site order directly, by comparing pairs from a sorted list, and through std::set,
 * whose iteration order and dropping of duplicates both rest on it. Describe turns sites into text
 * for the failure traces and for the set's expected contents.
 */
#include "propagation/propagationsites/propagation_site_order.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

PropagationSite Operator(const char* name) { return PropagationSite::ForOperator(name); }
PropagationSite Custom(const char* name) { return PropagationSite(CustomSiteName(name)); }
PropagationSite Mailbox(std::uint32_t id) { return PropagationSite::ForMailbox(id); }

std::string Describe(const PropagationSite& site) {
    switch (site.GetSiteType()) {
        case PropagationSiteType::MasterActionSite:
            return "master";
        case PropagationSiteType::Operator:
            return "operator '" + site.GetOperatorName() + "'";
        case PropagationSiteType::Custom:
            return "custom '" + site.GetCustomSiteName().GetName() + "'";
        case PropagationSiteType::Mailbox:
            return "mailbox " + std::to_string(site.GetMailboxID());
    }
    return "?";
}

// Within a type the empty name comes first and upper case precedes lower case. The accented name
// starts with byte 0xC3, so it follows the ASCII names only if bytes compare as unsigned. Mailbox
// 9 precedes 1200 because numbers compare by value; as text "1200" would come first.
TEST(PropagationSiteOrder, SortsByTypeThenByteWiseByName) {
    // Strictly ascending.
    const std::vector<PropagationSite> ascending = {
        PropagationSite(), Operator(""),      Operator("Zed"),
        Operator("al"),    Operator("alice"), Operator("\xC3\xA9mile"),
        Custom(""),        Custom("Beta"),    Custom("alpha"),
        Custom("alpha 2"), Mailbox(9),        Mailbox(1200),
    };
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        // Comparing every pair, not just neighbours, also covers a site against itself and the
        // reversed order, where the result must be false.
        for (std::size_t j = 0; j < ascending.size(); ++j) {
            SCOPED_TRACE(Describe(ascending[i]) + " vs " + Describe(ascending[j]));
            EXPECT_EQ(ascending[i] < ascending[j], i < j);
        }
    }
}

TEST(PropagationSiteOrder, EqualSitesShareOneKey) {
    // Nine sites go in and five remain; "Bob" and "bob" stay apart because the order respects
    // case.
    const std::set<PropagationSite> sites = {
        PropagationSite(), PropagationSite(), Operator("bob"), Operator("bob"), Custom("Lab"),
        Custom("Lab"),     Operator("Bob"),   Mailbox(7),      Mailbox(7),
    };
    std::vector<std::string> described;
    for (const PropagationSite& site : sites) described.push_back(Describe(site));
    EXPECT_EQ(described, (std::vector<std::string>{"master", "operator 'Bob'", "operator 'bob'",
                                                   "custom 'Lab'", "mailbox 7"}));
}

}  // namespace
