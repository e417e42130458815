/*
 * Decides which computer groups a site may target, finds a group by title and writes the relevance
 * that tests membership. The main distinction is whether a group is automatic: such a group is
 * tied to its issuing site in both visibility and relevance, while other groups are visible from
 * any site and tested through a client setting. The search by name filters on kind and visibility
 * before it compares titles.
 */
#include "propagation/propertyrelevance/computer_groups.h"

#include "foundation/charset/process_encodings.h"
#include "foundation/templates/message_template.h"
#include "foundation/text/ascii_case.h"
#include "language/relevance/relevance_string.h"
#include "model/targeting/targeting_fields.h"
#include "propagation/propagationsites/site_name_on_clients.h"

namespace {

// A group without targeting counts as not automatic; the presence check must come first because
// reading an empty optional is undefined.
bool IsAutomaticGroup(const ParsedMendule& group) {
    return group.Targeting.has_value() && group.Targeting->GetKind() == TargetingKind::AutoGroup;
}

// Names match ignoring ASCII case, unlike in the ordering of propagation sites, so a group issued
// in "team a" belongs to the site "Team A".
bool IssuedInSameSite(const IssuingFields& issuing, const PropagationSite& site) {
    switch (site.GetSiteType()) {
        case PropagationSiteType::Custom:
            return issuing.IsInCustomSite && EqualIgnoringCase(issuing.CustomSite.GetName(),
                                                               site.GetCustomSiteName().GetName());
        case PropagationSiteType::Operator:
            return issuing.IsOperatorSite &&
                   EqualIgnoringCase(issuing.Issuer, site.GetOperatorName());
        case PropagationSiteType::MasterActionSite:
        case PropagationSiteType::Mailbox:
            // The caller settles groups of the master action site through IsInMasterSite, and no
            // group counts as issued in a mailbox site.
            return false;
    }
    return false;
}

}  // namespace

std::string GroupSettingName(std::string_view groupName) {
    return std::string("__Group_0_").append(groupName);
}

bool IsComputerGroupVisibleFromSite(const ParsedMendule& group, const PropagationSite& site,
                                    OtherSiteGroups otherSites) {
    if (!IsAutomaticGroup(group)) return true;
    if (IssuedInSameSite(group.Issuing, site)) return true;
    const bool fromMasterSite = site.GetSiteType() == PropagationSiteType::MasterActionSite;
    const bool othersAllowed = otherSites == OtherSiteGroups::Allowed;
    // A master site group opens to any other site once other sites are allowed.
    if (group.Issuing.IsInMasterSite()) return fromMasterSite || othersAllowed;
    // A group from an operator or custom site opens to the master action site alone, and only when
    // allowed: a "Team A" group stays hidden from "Team B" either way.
    return fromMasterSite && othersAllowed;
}

std::optional<ParsedMenduleKey> FindComputerGroupByName(std::string_view name,
                                                        const ParsedMenduleMap& computerGroups,
                                                        const PropagationSite& site,
                                                        OtherSiteGroups otherSites,
                                                        GroupVisibility visibility) {
    for (const auto& [key, group] : computerGroups) {
        // Applies even when visibility is ignored, so an ordinary record with the same title is
        // not returned.
        if (group.Kind != MenduleKind::ComputerGroup) continue;
        if (visibility == GroupVisibility::Respected &&
            !IsComputerGroupVisibleFromSite(group, site, otherSites)) {
            // Moves on instead of stopping, so a later visible group with the same title can still
            // be found.
            continue;
        }
        if (EqualIgnoringCase(group.Title, name)) return key;
    }
    return std::nullopt;
}

RelevanceText ComputerGroupRelevance(const ParsedMendule& group,
                                     const MastheadOperatorList& operators) {
    if (IsAutomaticGroup(group)) {
        // The site is the one the group was issued in, not the one targeting it: group 12 issued
        // by the operator with sequence 3 gives member of group 12 of site "opsite3".
        const std::string siteName = GetSiteName(group.Issuing.GetPropagationSite(), operators);
        return FormatText(LiteralFormatText("member of group {id} of site {tag}")
                              .Append(std::to_string(group.MenduleID))
                              .Append(QuoteRelevanceString(siteName)));
    }
    // The prefix is added before quoting, so the whole setting name is escaped together: a
    // quotation mark in the title becomes %22 and a percent sign %25.
    return FormatText(
        LiteralFormatText("exists setting {name} whose (value of it is \"True\") of client")
            .Append(
                QuoteRelevanceStringAs(GroupSettingName(group.Title), GetDeploymentEncoding())));
}
