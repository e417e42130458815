/*
 * Checks the client-side name for each site type against a list of two operators, then an operator
 * site against an empty list.
 */
#include "propagation/propagationsites/site_name_on_clients.h"

#include <gtest/gtest.h>

#include <string>

namespace {

MastheadOperatorList TwoOperators() {
    MastheadOperatorList operators;
    // The first argument is the sequence number that ends up after "opsite". The fourth is the
    // name that operator sites are matched against, not the display name before it.
    operators.AddOperator(3, "Alice Admin", "Administrator", "alice", OperatorActions::Enabled,
                          OperatorDbis::Yes);
    // Stored as "Bob" so that the row asking for "BOB" gets 12 only if case is ignored.
    operators.AddOperator(12, "Bob Builder", "Operator", "Bob", OperatorActions::Enabled,
                          OperatorDbis::Yes);
    return operators;
}

TEST(SiteNameOnClients, NamesEachKindOfSite) {
    const struct {
        const char* name;
        PropagationSite site;
        const char* expected;
    } cases[] = {
        {"master action site", PropagationSite(), "actionsite"},
        {"operator in the list", PropagationSite::ForOperator("alice"), "opsite3"},
        {"operator name in another case", PropagationSite::ForOperator("BOB"), "opsite12"},
        {"operator not in the list", PropagationSite::ForOperator("carol"), "opsite0"},
        {"custom site", PropagationSite(CustomSiteName("Lab Machines")), "CustomSite_Lab_Machines"},
        {"mailbox site", PropagationSite::ForMailbox(1200), "mailboxsite1200"},
    };
    const MastheadOperatorList operators = TwoOperators();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GetSiteName(row.site, operators), row.expected);
    }
}

TEST(SiteNameOnClients, EmptyOperatorListGivesSequenceZero) {
    // An empty list behaves like a list without the operator: the lookup does not fail and the
    // sequence is 0.
    EXPECT_EQ(GetSiteName(PropagationSite::ForOperator("alice"), MastheadOperatorList()),
              "opsite0");
}

}  // namespace
