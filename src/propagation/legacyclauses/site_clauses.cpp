/*
 * Makes the clauses that depend on where an action's content comes from: membership of a custom
 * site, that membership joined with the targeting, and the client's lock state. Conditions that do
 * not apply read "true".
 */
#include "foundation/templates/message_template.h"
#include "language/relevance/relevance_string.h"
#include "model/targeting/targeting_fields.h"
#include "propagation/legacyclauses/legacy_action_relevance.h"
#include "serverdb/sites/site_url.h"

// The quoted name is the last segment of the site's URL, so a URL ending in /CustomSite_Lab gives
// exists site "CustomSite_Lab".
RelevanceText MakeCustomSiteRelevance(const Action& action) {
    const SiteURL site(action.SourceSiteURL);
    if (!site.HasCustomSiteName()) return RelevanceText("true");
    return FormatText(LiteralFormatText("exists site {site}")
                          .Append(QuoteRelevanceString(site.GetLastPathSegment())));
}

// Members of a multiple action group and actions aimed at computer IDs get the site clause alone;
// their targeting text is not read.
RelevanceText MakeSiteTargetingRelevance(const Action& action) {
    RelevanceText site = MakeCustomSiteRelevance(action);
    if (IsMultipleActionGroupMember(action) ||
        action.Targeting.GetKind() == TargetingKind::ComputerIds)
        return site;
    EditableRelevance targeting = ReadEditableText(action.Targeting);
    RelevanceText result = AndRelevance(site.view(), targeting.text);
    WriteBackEditableText(targeting);
    return result;
}

// The exemptions come first; whatever passes them all must find the client unlocked.
RelevanceText MakeLockRelevance(const Action& action) {
    if (action.IsLockingExempt || action.IsTrivialAction ||
        action.Kind == ActionKind::SubscriptionAction)
        return RelevanceText("true");
    // Content of an external site runs as its author wrote it unless the operator
    // changed the script.
    if (action.HasSourceContent && SiteURL(action.SourceSiteURL).IsExternalSiteURL() &&
        !action.HasCustomScript)
        return RelevanceText("true");
    return RelevanceText("not locked of action lock state");
}
