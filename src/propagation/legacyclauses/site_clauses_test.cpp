/*
 * Checks the custom-site, targeting and lock clauses for actions from three sorts of site. The
 * change factories differ in how much they set: the URL alone, the URL with a kind, or the URL
 * with source content and the script flag. The lock clause depends on such combinations, so
 * choosing the wrong factory would test another branch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "propagation/legacyclauses/legacy_action_relevance.h"
#include "propagation/legacyclauses/legacy_clause_test_support.h"

namespace {

using testing_support::ActionChange;
using testing_support::ExpectClauses;
using testing_support::MakeLegacyTestAction;

// The last path segment matters here: the expected clauses quote CustomSite_Lab exactly as it
// stands in this URL.
constexpr const char* kCustomSite = "http://srv:52311/cgi-bin/bfgather.exe/CustomSite_Lab";
constexpr const char* kExternalSite = "http://vendor.example/cgi-bin/bfgather.exe/Updates";
constexpr const char* kOperatorSite = "http://srv:52311/cgi-bin/bfgather.exe/opsitemaster";

// Leaves HasSourceContent alone, which the lock table uses to show that an external URL by itself
// does not lift the lock. The captured pointer must stay valid until the change runs; the callers
// pass string constants.
ActionChange FromSite(const char* url) {
    return [url](Action& a) { a.SourceSiteURL = url; };
}

// Sets the URL as well, because the targeting rows need a custom site and a particular kind
// together.
ActionChange OfKind(ActionKind kind, const char* url) {
    return [kind, url](Action& a) {
        a.Kind = kind;
        a.SourceSiteURL = url;
    };
}

enum class Script { AsWritten, Customised };

// Content of the given site.
ActionChange SourceContent(const char* url, Script script) {
    // Sets all the fields that the external-content exemption looks at, so that a row varies only
    // the site or the script.
    return [url, script](Action& a) {
        a.SourceSiteURL = url;
        a.HasSourceContent = true;
        a.HasCustomScript = script == Script::Customised;
    };
}

// The three kinds at the end share one site and differ in the outcome: the first two lose the
// targeting, while the computer-group action keeps it, joined with AND.
TEST(SiteClauses, CustomSiteAndTargeting) {
    ExpectClauses({
        {"no site", MakeCustomSiteRelevance, nullptr, "true"},
        {"operator site", MakeCustomSiteRelevance, FromSite(kOperatorSite), "true"},
        {"outside a custom site only the targeting", MakeSiteTargetingRelevance,
         FromSite(kExternalSite), "exists folder \"C:\\Lab\""},
        {"group sub-action", MakeSiteTargetingRelevance,
         OfKind(ActionKind::GroupSubAction, kCustomSite), "exists site \"CustomSite_Lab\""},
        {"post-group action", MakeSiteTargetingRelevance,
         OfKind(ActionKind::PostGroupAction, kCustomSite), "exists site \"CustomSite_Lab\""},
        {"computer-group action keeps its targeting", MakeSiteTargetingRelevance,
         OfKind(ActionKind::ComputerGroupAction, kCustomSite),
         "(exists site \"CustomSite_Lab\") AND (exists folder \"C:\\Lab\")"},
    });

    // Names the remaining check in failure output. It is outside the table because the action is
    // built with other targeting, not changed afterwards.
    SCOPED_TRACE("computer IDs");
    Action byIDs = MakeLegacyTestAction("SelectedComputerList", "\"|3|1|\"");
    byIDs.SourceSiteURL = kCustomSite;
    // The ID list must leave no mark on the clause, only the site remains.
    EXPECT_EQ(MakeSiteTargetingRelevance(byIDs).view(), "exists site \"CustomSite_Lab\"");
}

// Each of the first three exemptions is tried alone. The external-content one needs three
// conditions at once, so the later rows break one at a time: a customised script, no source
// content, or a site that is not external.
TEST(SiteClauses, Locking) {
    const std::string locked = "not locked of action lock state";
    ExpectClauses({
        {"no site", MakeLockRelevance, nullptr, locked},
        {"locking exempt", MakeLockRelevance, [](Action& a) { a.IsLockingExempt = true; }, "true"},
        {"lock action", MakeLockRelevance, [](Action& a) { a.IsTrivialAction = true; }, "true"},
        {"subscription", MakeLockRelevance, OfKind(ActionKind::SubscriptionAction, ""), "true"},
        {"external content as written", MakeLockRelevance,
         SourceContent(kExternalSite, Script::AsWritten), "true"},
        {"external content customised", MakeLockRelevance,
         SourceContent(kExternalSite, Script::Customised), locked},
        {"external site without source content", MakeLockRelevance, FromSite(kExternalSite),
         locked},
        {"custom-site content", MakeLockRelevance, SourceContent(kCustomSite, Script::AsWritten),
         locked},
        {"operator-site content", MakeLockRelevance,
         SourceContent(kOperatorSite, Script::AsWritten), locked},
    });
}

}  // namespace
